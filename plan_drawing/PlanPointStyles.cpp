#include "PlanPointStyles.h"

#include "GlobalState.h"

namespace {

// Colours are 0x00BBGGRR.
constexpr std::array<PlanPointStyle, 5> StartingStyles{{
    {0.18f, 0x000000, 0},  // survey points: a black circle
    {0.5f, 0x0000FF, 8},   // highlight: a red diagonal cross
    {0.18f, 0x808080, 7},  // background model points: a plus (their drawing sets the colour)
    {0.18f, 0xFF00FF, 9},  // points flagged by the differences test: a magenta disc
    {0.18f, 0x000000, 0},  // no role: as survey points
}};
constexpr std::array<float, 5> StartingSizes{1.5f, 3.0f, 1.5f, 2.0f, 1.5f};

}  // namespace

std::array<PlanPointStyle, 5> PlanPointStyles = StartingStyles;
std::array<float, 5> PlanPointSizes = StartingSizes;
std::array<PlanPointStyle, 3> PlanMarkerStyles{};
std::array<int16_t, 3> PlanMarkerLayers{};

namespace {
const bool registered = kvr::rt::registerStateReset([] {
    PlanPointStyles = StartingStyles;
    PlanPointSizes = StartingSizes;
    PlanMarkerStyles = {};
    PlanMarkerLayers = {};
});
}  // namespace
