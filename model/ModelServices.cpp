#include "ModelServices.h"

#include "GlobalState.h"
#include "KVRModel.h"
#include "RtError.h"

namespace ModelServices {

namespace {
FeatureLoader featureLoader;
void ownGrid(KVRModel& model) { model.calcGrid(); }
GridBuilder gridBuilder = ownGrid;
BoreholeLoader boreholeLoader;
const bool registered = kvr::rt::registerStateReset([] {
    featureLoader = nullptr;
    gridBuilder = ownGrid;
    boreholeLoader = nullptr;
});
}  // namespace

void setFeatureLoader(FeatureLoader loader) { featureLoader = std::move(loader); }
bool hasFeatureLoader() { return static_cast<bool>(featureLoader); }
void loadFeatures(KVRModel& model, kvr::PointCodesView labels, ModelProgressWindow* progress) {
    if (featureLoader) featureLoader(model, labels, progress);
}

void setGridBuilder(GridBuilder builder) { gridBuilder = builder ? std::move(builder) : GridBuilder(ownGrid); }
bool hasGridBuilder() { return static_cast<bool>(gridBuilder); }
void buildGrid(KVRModel& model) {
    if (gridBuilder) gridBuilder(model);
}

void setBoreholeLoader(BoreholeLoader loader) { boreholeLoader = std::move(loader); }
std::vector<std::shared_ptr<KVRBorehole>> loadBoreholes3D(const std::string& fileName, const SurveyVector& centre) {
    if (!boreholeLoader) kvr::rt::raise(kvr::rt::InvalidCall, "No borehole reader is available.");
    return boreholeLoader(fileName, centre);
}

}  // namespace ModelServices
