#pragma once
// Curved elements of a design string against straight lines and triangle
// sides: the crossings of a line with a transition element, with their
// chainages, and the crossings of an arc or transition that lies outside a
// model at both ends with every flagged triangle side.
#include <array>
#include <cstdint>
#include <vector>

#include "DTM_TRIANGLESection.h"
#include "DTM_TRIANGLEWalkSteps.h"

namespace DTM_LONGSEC {

// A crossing of a line with an element: plan point and chainage.
struct CurveCandidate {
    double x = 0, y = 0, chainage = 0;
};

// One branch of a transition: the chainages from `from` (the end nearer the
// spiral's origin) to `to` of element `element` in the slot, all on one side
// of the origin (where the curvature is 0), so that its tangent turns one way
// only.
struct SpiralBranch {
    int slot = 0;
    int32_t element = 0;
    double from = 0, to = 0;
};

// The crossings of the infinite line through (px, py) with bearing pb and
// the branch, in order along the branch; at most two (a crossing within 0.002
// of the first along the branch is the same touch). Each point lies on the
// line; its distance from (px, py) is the plan distance. Returns the count.
struct BranchCrossing {
    double x = 0, y = 0, distance = 0, chainage = 0;
};
int spiralBranchCrossings(const SpiralBranch& branch, double px, double py, double pb,
                          std::array<BranchCrossing, 2>& out);

// The crossings of the infinite line through (px, py) with bearing pb and
// transition element `element` of the slot, each with its chainage, in order
// of chainage: up to two on either side of the origin when the origin lies
// inside the element. 0 for a negative slot, an element that is not a
// transition or has no length.
int transitionCrossings(int slot, int32_t element, double px, double py, double pb,
                        std::array<CurveCandidate, 4>& out);

// Appends the crossings of arc or transition element `element` with every
// side of every flagged triangle: those within the element, in order of
// chainage, each with its level along the side, and without repeats (within
// 0.0005 in X, Y and level of the previous one). A straight appends nothing.
void sectionCurveByScan(int slot, int32_t element, const DTM_TRIANGLE::Network& net,
                        std::vector<DTM_TRIANGLE::SectionPoint>& hits);
// The same for the stretch of the element strictly between two chainages.
void sectionCurveByScan(int slot, int32_t element, const DTM_TRIANGLE::Network& net,
                        std::vector<DTM_TRIANGLE::SectionPoint>& hits, double fromChainage, double toChainage);

// The arc crossings of the infinite line through (px, py) with bearing pb and
// arc element `element` of the slot, each with its chainage, in order along
// the line, none beyond the arc's end: 0 to 2. Worked relative to the arc's start so that survey
// coordinates keep their precision.
int arcCrossings(int slot, int32_t element, double px, double py, double pb, std::array<CurveCandidate, 2>& out);

// The crossings of the infinite line with the arc or transition element, by
// arcCrossings or transitionCrossings.
int curveCrossings(int slot, int32_t element, double px, double py, double pb, std::array<CurveCandidate, 4>& out);

// The arc element's centre (the start point turned a quarter towards the
// centre side, at the radius times the string scale factor).
void arcCentre(int slot, int32_t element, double& cx, double& cy);

}  // namespace DTM_LONGSEC
