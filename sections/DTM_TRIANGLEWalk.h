#pragma once
// Carrying a section line through the triangle network in one direction, from
// a crossing into a triangle to where the line leaves the model, passes the
// end of the section, or meets a defect in the network.
#include <cstdint>
#include <string>

#include "DTM_TRIANGLEWalkSteps.h"

namespace DTM_TRIANGLE {

// Walks from the entry point on side entrySide of entryTriangle (entered from
// fromTriangle, 0 from outside the model) in direction perpendicular - pi/2,
// adding every side crossing to the section's hit list (see walkLine).
// Returns true after a hand-over to the crossing of every flagged triangle:
// the whole line is then done.
bool walkFromCrossing(const Network& net, SectionState& section, double px, double py, double perpendicular,
                      int32_t entryTriangle, int16_t entrySide, double entryX, double entryY, double entryDistance,
                      int32_t fromTriangle);

// Walks the line through (px, py) in the direction (a bearing) from the
// triangle start, which holds the start point, to the end of the section,
// adding every crossing of a side with a flagged triangle on either hand
// (distances measured along the direction). With start 0 (the start point
// lies outside the model) the walk begins where the line first meets the
// model, half the section's length behind the start point.
// In each triangle the line leaves by the place where it meets the triangle
// farthest along: a side whose ends lie on either hand of the line, or a
// vertex within 1e-7 of it, from which the walk goes on into the triangle
// about the vertex that the line runs into. The exit always lies ahead of the
// entry. Where the line leaves the model (a gap between two parts, a hole, a
// bay of the boundary), or a triangle does not hold the line where its
// neighbour says, the walk goes on from the next triangle the line meets
// (found once a section by asking every triangle). A neighbour that does not
// link back asks the user whether to go on: Yes hands the section over to
// the crossing of every flagged triangle, No ends this direction (the
// crossing into that neighbour counts only when the line left through the
// third side from its entry, the question then listing both triangles). A walk
// longer than the step bound hands over as well. Returns true after a
// hand-over.
bool walkLine(const Network& net, SectionState& section, double px, double py, double direction, int32_t start);

// The question a broken neighbour link asks; withCorners adds the corners
// of the triangle entered and then of the triangle left, each in its own
// order (vertex slots 1, 2, 3).
std::string brokenNetworkQuestion(const Network& net, int32_t entered, int32_t left, bool withCorners);

}  // namespace DTM_TRIANGLE
