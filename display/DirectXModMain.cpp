#include "DirectXModMain.h"

#include <filesystem>
#include <vector>

#include "CommandLine.h"
#include "DirectXMod.h"
#include "GlobalState.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "LIB_STRG.h"
#include "Lib_BrowseFolders.h"
#include "PathLayer.h"
#include "ProgramSettings.h"
#include "RenderSettingsReader.h"

namespace DirectXMod {

InteractionMode HoverPickMode;
InteractionMode ModelSpaceMode;
InteractionMode CameraSpaceMode;

namespace {

[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] {
    HoverPickMode = {};
    ModelSpaceMode = {};
    CameraSpaceMode = {};
});

bool isFile(const std::string& name) {
    auto found = kvr::path::resolveExisting(name);
    std::error_code ec;
    return found && std::filesystem::is_regular_file(*found, ec);
}

}  // namespace

void loadRenderSettings() {
    kvr::ProgramFolder = Lib_Browse::Return_SysPath();
    readSurfaceDefaults(kvr::ProgramFolder + "kvr.ini");
    const std::string renderIni = kvr::ProgramFolder + "render.ini";
    ScreenColour = readScreenColour(renderIni);
    applyScreenColour();
    readRecentFiles(renderIni, Lib_Browse::Return_SupportPath());
}

void Main(const std::string& commandLine, StartupHost& host) {
    DisplayList.assign(2, nullptr);
    DisplayWindows.assign(2, nullptr);
    DisplayCount = 0;

    host.showMainWindow();

    const CommandLine command = parseCommandLine(commandLine);
    // The settings come first, so that the files named on the command line
    // open in their job with its scale factors and feature files.
    if (command.mode == CommandLine::Mode::Kvr && !command.jobFolder.empty())
        kvr::openCommandLineJob(command.jobFolder);
    else
        LIB_API::readProgramSettings();

    if (command.mode != CommandLine::Mode::Quorvel) return;
    std::vector<std::string> missing;
    for (const std::string& file : command.files) {
        if (isFile(file))
            host.file_Open(0, file);
        else
            missing.push_back(file);
    }
    if (missing.empty()) return;
    std::string text = missing.size() == 1 ? "This file named on the command line was not found:"
                                           : "These files named on the command line were not found:";
    for (const std::string& file : missing) text += LIB_STRG::LineBreak + file;
    kvr::ui::msgBox(text, kvr::ui::vbOKOnly | kvr::ui::vbExclamation, kvr::ui::ProgramTitle);
}

}  // namespace DirectXMod
