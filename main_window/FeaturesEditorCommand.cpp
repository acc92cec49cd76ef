#include "FeaturesEditorCommand.h"

#include <QPointer>

#include "DXDisplay.h"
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
}

FeaturesEditor* featEditor() { return editor.data(); }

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
    auto model = display->ModelDetails(DirectXMod::CurrentModel);
    if (!model) model = display->ModelDetails(display->numModels());
    if (!model) return;
    std::string presentation = model->modelname();
    if (presentation.size() >= 3) presentation = presentation.substr(0, presentation.size() - 3) + "prs";
    std::string symbols, features, dos;
    RenderEngine::FindFeatureFiles(presentation, symbols, features, dos);
    if (!editor) editor = new FeaturesEditor(&window);
    editor->setWindowFlag(Qt::Window, true);
    editor->setLoadRequest({features, presentation});
    editor->show();
    editor->Form_Activate();
    editor->raise();
    editor->activateWindow();
}

}  // namespace FeaturesEditorCommand
