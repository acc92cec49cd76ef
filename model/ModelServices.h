#pragma once
// The model's calls into work that lives beside it and registers itself at
// start-up: the feature loading that ends a build, the grid lines, and the
// borehole reader with its 3D boreholes. Each is empty until registered
// (the grid has the model's own builder); program state resets go back to that.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ModelFrame.h"
#include "PagedArray.h"
#include "PointCodes.h"

class Direct3DDevice8;
class KVRModel;
class ModelProgressWindow;

// A borehole placed in a model's frame, drawn with its layers; it restores
// the device's material as it found it.
class KVRBorehole {
public:
    virtual ~KVRBorehole() = default;
    virtual void render(Direct3DDevice8& device) = 0;
};

namespace ModelServices {

// Loads the model's feature files, runs the feature coding over the labels
// and builds the model's line and point features (the last step of a build),
// showing its progress in the build's progress window when one is given.
using FeatureLoader = std::function<void(KVRModel& model, kvr::PointCodesView labels,
                                         ModelProgressWindow* progress)>;
void setFeatureLoader(FeatureLoader loader);
bool hasFeatureLoader();
void loadFeatures(KVRModel& model, kvr::PointCodesView labels, ModelProgressWindow* progress);

// Calculates the model's grid lines (gridVertices, gridStripLengths) and its
// grid buffer, at the current GridSpacing: the model's own calcGrid unless
// another is set (setting none goes back to it).
using GridBuilder = std::function<void(KVRModel& model)>;
void setGridBuilder(GridBuilder builder);
bool hasGridBuilder();
void buildGrid(KVRModel& model);

// Reads a borehole file and places its boreholes in the frame of a model with
// the given centre; raises an error for a file it cannot read. With no reader
// registered, reading raises "not available".
using BoreholeLoader =
    std::function<std::vector<std::shared_ptr<KVRBorehole>>(const std::string& fileName, const SurveyVector& centre)>;
void setBoreholeLoader(BoreholeLoader loader);
std::vector<std::shared_ptr<KVRBorehole>> loadBoreholes3D(const std::string& fileName, const SurveyVector& centre);

}  // namespace ModelServices
