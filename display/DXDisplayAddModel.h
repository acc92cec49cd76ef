#pragma once
// Adding a model to a display from a file of one of six kinds: "gpf" and
// "pdf" (coordinate and field-data files with the triangle file beside
// them), "dxf" and "landxml" (triangulated surfaces), "rep" (RAW triangles)
// and "point cloud" (delimited point text). Every model, first or later,
// goes the same road: choose the file, read it, read its presentation file,
// build it; the first model of a display also fixes the display's frame and
// start view, and a later one is built into that frame.
#include <cstdint>
#include <string>

#include "DirectXModImport.h"
#include "Progometer.h"

class DXDisplay;
class KVRModel;
class ModelProgressWindow;

// How a call of AddModel ended, for the caller's report: a model was added;
// nothing was chosen (the file or the column question was cancelled); the
// user was told why nothing was added; or nothing was added and nothing said.
enum class AddModelOutcome { added, nothingChosen, reported, unreported };

struct AddModelArgs {
    // "gpf", "pdf", "dxf", "rep", "point cloud" or "landxml"; becomes "gpf"
    // when a recent file is opened.
    std::string import = "gpf";
    // Recent file (LastFiles) to open, 0 for none.
    int16_t LastFileNum = 0;
    // The progress window and the line its steps are written to (none: nothing is shown).
    ModelProgressWindow* progressForm = nullptr;
    kvr::ui::StatusLine* progressSteps = nullptr;
    // The file to open; empty to ask (the chosen name is written back).
    std::string filetoOpen;
    // Shading by value for the display's first model.
    int32_t shademode = 0;
    int32_t maxcol = 0, mincol = 0;
    double maxcoord = 0, mincoord = 0;
    float maxSize = 1, minSize = 0;
    // Written by AddModel: how it ended.
    AddModelOutcome outcome = AddModelOutcome::unreported;
};

namespace DXDisplayModels {

// Adds the model; the caller tells success from numModels growing (or from
// args.outcome). A cancelled choice adds nothing and draws one frame; a file
// that cannot be opened is reported once, naming it, and adds nothing. A file
// chosen in the dialog that does not become a model leaves the recent files
// as they were. The first model of a display is built under the device
// error title "Initialising Geometry", a later one under "Add New Model";
// every model is built with the display's device and D3DX object.
bool AddModel(DXDisplay& display, AddModelArgs& args);

// How a point-cloud model's points were read, so that it can be read again
// without asking; none for other models.
const DirectXMod::PointCloudSource* pointCloudSource(const KVRModel& model);
// Drops what is kept of a model that leaves its display.
void forgetModel(const KVRModel& model);

}  // namespace DXDisplayModels
