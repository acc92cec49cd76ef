#include "BoreholeCommands.h"

#include <QPointer>
#include <QStatusBar>

#include "BoreholeEditor.h"
#include "BoreholeFiles.h"
#include "BoreholeTable.h"
#include "DXDisplay.h"
#include "DirectXMod.h"
#include "Editobservations.h"
#include "FILEOPS_Dialogs.h"
#include "Interaction.h"
#include "KVRModel.h"
#include "Lib_Browse.h"
#include "ProgressDlg.h"
#include "RenderEngineMain.h"
#include "boreholes3D.h"

namespace BoreholeCommands {

namespace {

QPointer<BoreholeEditor> editor;

constexpr const char* Filter = "Borehole Files|*.bhf";

// Reloads the current model's columns from the file, telling the user what
// kept them from showing as they should.
void reloadColumns(const std::string& fileName) {
    DXDisplay* display = DirectXMod::currentDisplay();
    if (!display) return;
    auto model = display->ModelDetails(DirectXMod::CurrentModel);
    if (!model) model = display->ModelDetails(display->numModels());
    if (!model) return;
    model->readBoreholes(fileName);
    std::string report;
    for (const auto& line : boreholes3D::lastLoadProblems()) report += line + "\r\n";
    if (!model->boreholesLoaded())
        report = "The boreholes of " + fileName + " cannot be drawn: the file is damaged or cannot be read.";
    if (!report.empty()) kvr::ui::msgBox(report, kvr::ui::vbExclamation, "Load Boreholes");
    display->RenderDisplay();
}

void save(RenderEngineMain& window) {
    auto& progress = window.progressDlg();
    progress.setCaption("Save Boreholes");
    progress.showModeless();
    StatusBarLine status(window.statusBar());
    const bool saved = boreholes::saveBoreholeFiles(window.boreholeFileName, boreholes::table(),
                                                    boreholes::materialList(), progress.prog(), &status);
    progress.unload();
    if (saved) reloadColumns(boreholes::fileNames(window.boreholeFileName).bhf);
}

}  // namespace

void loadBoreholes(RenderEngineMain& window) {
    if (DirectXMod::DisplayCount <= 0) return;
    const std::string chosen = FILEOPS::Open_File_DLL(Filter, "", "Load Boreholes", window.boreholeFileName);
    if (chosen.empty()) return;
    loadBoreholeFile(window, chosen);
}

void loadBoreholeFile(RenderEngineMain& window, const std::string& fileName) {
    window.boreholeFileName = fileName;
    if (fileName.empty() || !Lib_Browse::doesFileExist(fileName)) return;
    reloadColumns(fileName);
    boreholes::initBoreholeArrays();
    auto& progress = window.progressDlg();
    progress.setCaption("Load Boreholes");
    progress.showModeless();
    StatusBarLine status(window.statusBar());
    boreholes::readBoreholeFiles(fileName, boreholes::table(), boreholes::materialList(), progress.prog(), status);
    progress.unload();
    if (editor) editor->fillBoreholeList();
}

BoreholeEditor* editBoreholes(RenderEngineMain& window) {
    if (!editor) {
        editor = new BoreholeEditor(&window);
        QObject::connect(editor, &BoreholeEditor::dataChanged, &window, [&window] { dataChanged(window); });
        QObject::connect(editor, &BoreholeEditor::SaveAs, &window, [&window] { saveAs(window); });
        editor->fillBoreholeList();
    }
    editor->show();
    editor->raise();
    editor->activateWindow();
    return editor;
}

BoreholeEditor* openEditor() { return editor; }

void dataChanged(RenderEngineMain& window) {
    // Without a file name yet, saving asks for one.
    if (window.boreholeFileName.empty()) {
        saveAs(window);
        return;
    }
    save(window);
}

void saveAs(RenderEngineMain& window) {
    int16_t existing = 0;
    const std::string chosen =
        FILEOPS::SaveFileAs("bhf", window.boreholeFileName, Filter, false, existing, 0, "", "Save Boreholes", true);
    if (chosen.empty()) return;  // cancelled: nothing is written
    window.boreholeFileName = chosen;
    save(window);
}

}  // namespace BoreholeCommands
