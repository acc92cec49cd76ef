#pragma once
// The main window's File commands that remove, save and close: Remove takes
// the selected model out of the current display (and closes a display that
// is left empty, or, after asking, one whose models are all to go); Save and
// Save As save the selected model; closing the main window, by its close box
// or by File > Exit, runs one orderly close.
#include <functional>
#include <string>

namespace FileMenuCommands {

// What the commands ask of the main window.
class MainWindowView {
public:
    virtual ~MainWindowView() = default;
    // Lists the current display's models and selects CurrentModel.
    virtual void populateModelList() = 0;
};

// File > Remove.
void removeModel(MainWindowView& view);

// File > Save (saveAs false) and File > Save As: the selected model of the
// current display. Returns the saved coordinate file's path, empty when
// nothing was saved. Nothing happens without a display holding models.
std::string saveModel(bool saveAs, MainWindowView& view);

// Closes display n: its window's unload (which removes the display) and the
// window itself. The main window registers how its render windows unload;
// by default the display is removed and its window asked to close.
using WindowCloser = std::function<void(int displayNumber)>;
void setWindowCloser(WindowCloser closer);
void closeDisplay(int displayNumber);

// The orderly close of the main window, up to the unloading of the other
// windows: the texture folder (when one is known) goes to "render.ini",
// every display is closed, and "render.ini" gets the screen colour, the
// last path and the recent files.
void closeMainWindow(const std::string& texturePath);

// Writes "render.ini" sections "Displays" (screen colour) and "Files" (last
// path, File1 to File4) in the support folder.
void saveRenderSettings();

}  // namespace FileMenuCommands
