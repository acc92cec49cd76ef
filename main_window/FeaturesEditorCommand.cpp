#include "FeaturesEditorCommand.h"

#include <QApplication>
#include <QPointer>

#include "DXDisplay.h"
#include "DefaultFeatureAttributes.h"
#include "DirectXMod.h"
#include "FeaturesEditor.h"
#include "Interaction.h"
#include "KVRModel.h"
#include "LIB_STRG.h"
#include "Lib_Browse.h"
#include "RenderEngineFeatureFiles.h"
#include "RenderEngineMain.h"

namespace FeaturesEditorCommand {

namespace {
QPointer<FeaturesEditor> editor;

// The current model's presentation file and the features file it uses.
bool featureFiles(DXDisplay& display, std::string& features, std::string& presentation) {
    auto model = display.ModelDetails(DirectXMod::CurrentModel);
    if (!model) model = display.ModelDetails(display.numModels());
    if (!model) return false;
    presentation = model->modelname();
    if (presentation.size() >= 3) presentation = presentation.substr(0, presentation.size() - 3) + "prs";
    std::string symbols, dos;
    RenderEngine::FindFeatureFiles(presentation, symbols, features, dos);
    return true;
}

std::string trimmedCode(const QString& code) {
    QString c = code;
    c.replace(QChar(0), QChar(' '));
    return c.trimmed().toStdString();
}

void connectRefresh(FeaturesEditor* e, bool save) {
    QObject::connect(e, &FeaturesEditor::PointFeatureChanged, e,
                     [save](const QString& code, const QString& texture, int style, double height, double size) {
                         refreshPointFeatures(code, texture, style, height, size, save);
                     });
    QObject::connect(e, &FeaturesEditor::LineFeatureChanged, e,
                     [save](const QString& code, const QString& texture, double height, double, bool scaleToNext) {
                         refreshLineFeatures(code, texture, height, scaleToNext, save);
                     });
}
}  // namespace

void refreshPointFeatures(const QString& code, const QString& texture, int style, double height, double size,
                          bool save) {
    DXDisplay* display = DirectXMod::currentDisplay();
    if (!display) return;
    for (int m = 1; m <= display->numModels(); ++m) {
        auto model = display->GetModelDetails(m);
        std::string tex = texture.toStdString();
        if (model && model->refreshPointFeatures(trimmedCode(code), tex, style, float(height), float(size)) && save)
            model->SaveFeatureFile();
    }
    display->RenderDisplay();
}

void refreshLineFeatures(const QString& code, const QString& texture, double height, bool scaleToNext, bool save) {
    DXDisplay* display = DirectXMod::currentDisplay();
    if (!display) return;
    for (int m = 1; m <= display->numModels(); ++m) {
        auto model = display->GetModelDetails(m);
        if (model && model->refreshLineFeatures(trimmedCode(code), texture.toStdString(), float(height), scaleToNext) &&
            save)
            model->SaveFeatureFile();
    }
    display->RenderDisplay();
}

void showProperties(RenderEngineMain& window, const std::string& code) {
    DXDisplay* display = DirectXMod::currentDisplay();
    std::string features, presentation;
    if (!display || !featureFiles(*display, features, presentation)) return;
    QPointer<FeaturesEditor> hidden = new FeaturesEditor(&window);
    hidden->setWindowFlag(Qt::Window, true);
    hidden->setLoadRequest({features, presentation});
    hidden->Form_Activate();
    // The models' definitions are refreshed here; the editor writes the file.
    connectRefresh(hidden, false);
    auto closeAfter = [hidden] {
        if (hidden) hidden->Mnu_File_Save_Click();
    };
    QObject::connect(hidden, &FeaturesEditor::PointFeatureChanged, hidden, closeAfter);
    QObject::connect(hidden, &FeaturesEditor::LineFeatureChanged, hidden, closeAfter);
    const auto at = hidden->indexOf(code);
    hidden->showDefaultAttributes(at.number, at.isPoint);
    // After OK the file is saved; Cancel, or a code without definition, saves nothing.
    if (hidden) hidden->deleteLater();
}

FeaturesEditor* featEditor() { return editor.data(); }

void closeAttributes() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<DefaultFeatureAttributes*>(w); dialog && dialog->isVisible()) dialog->reject();
}

const feature_Render::FeatureItemTables* loadedFeatureItems() {
    DXDisplay* display = DirectXMod::currentDisplay();
    if (!display) return nullptr;
    auto model = display->ModelDetails(DirectXMod::CurrentModel);
    if (!model) model = display->ModelDetails(display->numModels());
    return model ? &model->featureItems : nullptr;
}

void openFeaturesEditor(RenderEngineMain& window) {
    using namespace kvr::ui;
    DXDisplay* display = DirectXMod::currentDisplay();
    if (!display || display->numModels() < 1) return;
    if (!Lib_Browse::doesFolderExist(window.texturePath)) {
        const int answer = msgBox("Texture Path is not valid" + LIB_STRG::LineBreak + LIB_STRG::LineBreak +
                                      "Specify Texture Path ?",
                                  vbYesNo | vbCritical, "Specify Texture Path");
        if (answer == vbYes) window.MNU_Texture_Click();
    }
    std::string features, presentation;
    if (!featureFiles(*display, features, presentation)) return;
    if (!editor) {
        editor = new FeaturesEditor(&window);
        connectRefresh(editor, true);
        // A dialog-type window of the main window: window managers keep it
        // above the main window, so a click in a 3D view does not hide it.
        editor->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    }
    editor->setLoadRequest({features, presentation});
    editor->show();
    editor->Form_Activate();
    editor->raise();
    editor->activateWindow();
}

}  // namespace FeaturesEditorCommand
