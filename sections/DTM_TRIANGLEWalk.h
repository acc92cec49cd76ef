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
// adding every side crossing to the section's hit list. A neighbour that does
// not link back asks the user whether to go on; Yes, a triangle the line
// leaves by no side, and a walk longer than the step bound all hand the
// section over to the crossing of every flagged triangle. Returns true after
// such a hand-over: the whole line is then done.
bool walkFromCrossing(const Network& net, SectionState& section, double px, double py, double perpendicular,
                      int32_t entryTriangle, int16_t entrySide, double entryX, double entryY, double entryDistance,
                      int32_t fromTriangle);

// The question a broken neighbour link asks; with both triangles' corners
// (slot order from the entry side of the triangle left) when given.
std::string brokenNetworkQuestion(const Network& net, int32_t entered, int32_t left, int16_t leftEntrySide);

}  // namespace DTM_TRIANGLE
