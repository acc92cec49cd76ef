#include "FeatureLineServices.h"

#include "DisplayModelServices.h"
#include "KVRModel.h"
#include "KVRPolyLine.h"

namespace FeatureLineServices {

namespace {

// A two-point feature line drawn flat every frame while it exists.
class FlatLine : public DisplayModelServices::MeasurementLine {
public:
    FlatLine(std::shared_ptr<Direct3DDevice8> device, const D3DVECTOR& from, const D3DVECTOR& to) {
        const std::vector<double> x{0, from.x, to.x}, y{0, from.y, to.y}, z{0, from.z, to.z};
        line_.BuildPolyLine(std::move(device), nullptr, 0, nullptr, x, y, z, 0, 2, true);
        line_.renderp2D = true;
    }
    ~FlatLine() override { line_.killMe(); }
    void renderLine() override { line_.renderLine(); }

private:
    KVRPolyLine line_;
};

}  // namespace

void registerWithDisplay() {
    DisplayModelServices::setFeatureSorter([](KVRModel& model, const D3DVECTOR& eye) { model.sortFeatures(eye); });
    DisplayModelServices::setLineBuilder([](std::shared_ptr<Direct3DDevice8> device, const D3DVECTOR& from,
                                            const D3DVECTOR& to) -> std::shared_ptr<DisplayModelServices::MeasurementLine> {
        return std::make_shared<FlatLine>(std::move(device), from, to);
    });
}

}  // namespace FeatureLineServices
