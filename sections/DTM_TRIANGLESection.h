#pragma once
// A straight section through a triangulated model: every point between the
// two ends where the line crosses a triangle side, with the model's level
// there, in order from the second end toward the first and without repeats.
#include <cstdint>
#include <vector>

#include "DTM_TRIANGLEWalkSteps.h"

namespace DTM_TRIANGLE {

struct SectionPoint {
    double x = 0, y = 0, level = 0;
};

// A boundary triangle and side kept by the caller from one section to the
// next; resetStart clears it. The walk finds where a line whose midpoint lies
// outside the model meets it without it.
struct BoundaryStart {
    int32_t triangle = 0;
    int16_t side = 0;
};

// Appends to result the crossings of the line (x1, y1)-(x2, y2) with the
// network, ordered from (x2, y2) toward (x1, y1); a point within 0.0005 in X,
// Y and level of one already in result is left out. The walk starts at the
// midpoint (startTriangle: a guess in, the triangle holding the midpoint
// out, 0 when none does) or, when the midpoint lies outside, where the line
// first meets the model; every part of the model the line crosses gives its
// crossings (see walkLine). resetStart clears startTriangle and boundaryStart
// first. Failures go to the error reporter ("Taking Sections") and end the
// section with the hits gathered so far.
void sectionThroughTriangles(const Network& net, double x1, double y1, double x2, double y2,
                             std::vector<SectionPoint>& result, int32_t& startTriangle, bool resetStart,
                             BoundaryStart& boundaryStart);

}  // namespace DTM_TRIANGLE
