#pragma once
// The program's start-up: the display arrays, the main window, the settings
// and the command line, and the reading of the display settings that the
// main window's load runs.
#include <cstdint>
#include <string>

#include "InteractionMode.h"

namespace DirectXMod {

// Modes only the main window writes: the mode whose value 4 makes the render
// windows skip their hover pick (kind 2, value 2 from the main window's
// load), and the modes kept for model space and camera space while the
// other is shown. All (0, 0) at start.
extern InteractionMode HoverPickMode;
extern InteractionMode ModelSpaceMode;
extern InteractionMode CameraSpaceMode;

// What the start-up asks of the main window, which is built above the
// display: showing it (its load runs then) and opening a model file as
// File > Open does with a given name.
class StartupHost {
public:
    virtual ~StartupHost() = default;
    virtual void showMainWindow() = 0;
    // Opens a model into the current display (display 1 is made first when
    // there is none); the model's full name, or empty text when none was added.
    virtual std::string file_Open(int16_t lastFileNum, const std::string& fileName) = 0;
};

// Sizes the display arrays (no display), shows the main window, reads the
// program settings (or, after "KVR" and a folder, that job's settings), and
// then opens every file named after "QUORVEL" in order; each named file that
// does not exist is reported by name and passed over.
void Main(const std::string& commandLine, StartupHost& host);

// The display settings: the support folder as ProgramFolder; the surface
// defaults (fixed ones, then "kvr.ini" [DTM_VOLUMES] over them); from
// "render.ini" the screen colour (applied), the last path and the four
// recent files. Missing files and keys give the defaults without a message.
void loadRenderSettings();

}  // namespace DirectXMod
