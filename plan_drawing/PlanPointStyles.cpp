#include "PlanPointStyles.h"

#include "GlobalState.h"

std::array<PlanPointStyle, 5> PlanPointStyles{};
std::array<float, 5> PlanPointSizes{};
std::array<PlanPointStyle, 3> PlanMarkerStyles{};
std::array<int16_t, 3> PlanMarkerLayers{};

namespace {
const bool registered = kvr::rt::registerStateReset([] {
    PlanPointStyles = {};
    PlanPointSizes = {};
    PlanMarkerStyles = {};
    PlanMarkerLayers = {};
});
}  // namespace
