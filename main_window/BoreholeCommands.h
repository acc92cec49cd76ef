#pragma once
// The main window's borehole commands: File > Load Boreholes reads a borehole
// file into the current model's 3D columns and into the borehole table; Edit >
// Boreholes opens the borehole editor (or brings the open one forward, with
// its edits); the editor's Save and Save As write the borehole files and
// reload the columns.
#include <string>

class RenderEngineMain;
class BoreholeEditor;

namespace BoreholeCommands {

// Asks for a borehole file (while a display is open) and loads it.
void loadBoreholes(RenderEngineMain& window);
// Loads a named borehole file as Load Boreholes does after its dialog.
void loadBoreholeFile(RenderEngineMain& window, const std::string& fileName);
// Opens the borehole editor, or shows the one already open.
BoreholeEditor* editBoreholes(RenderEngineMain& window);
// The editor open now (none when closed).
BoreholeEditor* openEditor();
// The editor's save and save-as.
void dataChanged(RenderEngineMain& window);
void saveAs(RenderEngineMain& window);

}  // namespace BoreholeCommands
