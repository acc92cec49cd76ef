#pragma once
// The point styles of the plan drawings by role: 0 survey points (and the
// plain marker of a highlighted point), 1 the highlight marker, 2 the
// background model's points, 3 points flagged by the differences to the
// background model; and the feature-marker styles (entry 2 for circle
// markers) with their layers. The point styles start with a look of their
// own for each role, sized in millimetres so that every marker shows at
// screen and printer size: survey points a black circle of 1.5 mm, the
// highlight a red diagonal cross of 3 mm drawn 0.5 mm wide, the background
// model's points a plus of 1.5 mm, flagged points a magenta disc of 2 mm.
// The feature-marker styles start at 0. Each test starts from these values.
#include <array>
#include <cstdint>

struct PlanPointStyle {
    float penWidth = 0;   // millimetres
    uint32_t colour = 0;  // 0x00BBGGRR
    // 0 circle, 1 to 5 filled square, 6 circle with a centre dot, 7 plus,
    // 8 diagonal cross, 9 disc, 10 square outline; others nothing.
    int16_t symbolKind = 0;
};

extern std::array<PlanPointStyle, 5> PlanPointStyles;
extern std::array<float, 5> PlanPointSizes;  // millimetres, by style entry
extern std::array<PlanPointStyle, 3> PlanMarkerStyles;
extern std::array<int16_t, 3> PlanMarkerLayers;
