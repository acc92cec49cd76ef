#include "DisplayModelServices.h"

#include "GlobalState.h"
#include "KVRModel.h"

namespace DisplayModelServices {

namespace {

struct Services {
    Picker picker;
    FeatureSorter sorter;
    LineBuilder lineBuilder;
};

Services& services() {
    static Services s;
    return s;
}

const bool registered = kvr::rt::registerStateReset([] { services() = Services{}; });

}  // namespace

void setPicker(Picker picker) {
    (void)registered;
    services().picker = std::move(picker);
}

PickResult PickPoint(KVRModel& model, const D3DMATRIX& modelMatrix, const D3DMATRIX& panMatrix, float x, float y,
                     bool useRotation, bool showTriangle) {
    if (services().picker) return services().picker(model, modelMatrix, panMatrix, x, y, useRotation, showTriangle);
    PickResult r;
    r.point = model.PickPoint(modelMatrix, panMatrix, x, y, r.triangle, r.originalTriangle, useRotation, showTriangle,
                              false, r.distance);
    return r;
}

void setFeatureSorter(FeatureSorter sorter) { services().sorter = std::move(sorter); }

void sortFeatures(KVRModel& model, const D3DVECTOR& eye) {
    if (services().sorter) services().sorter(model, eye);
}

void setLineBuilder(LineBuilder builder) { services().lineBuilder = std::move(builder); }

std::shared_ptr<MeasurementLine> buildLine(std::shared_ptr<Direct3DDevice8> device, const D3DVECTOR& from,
                                           const D3DVECTOR& to) {
    if (!services().lineBuilder) return nullptr;
    return services().lineBuilder(std::move(device), from, to);
}

}  // namespace DisplayModelServices
