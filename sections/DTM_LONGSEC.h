#pragma once
// A long section: the points where a design string held in a slot crosses
// the sides of a triangulated model, each with the model's level, element by
// element in order of chainage, with the string's start and end points where
// they lie on flagged triangles. Straights go through the section walk of the
// triangle network; arcs and transitions are followed from triangle to
// triangle with the curve geometry, or scanned when both their ends lie
// outside the model. The string and the model share their coordinates: the
// network's offset and scale are not applied.
#include <cstdint>
#include <vector>

#include "DTM_TRIANGLESection.h"
#include "DTM_TRIANGLEWalkSteps.h"
#include "Progometer.h"

namespace DTM_LONGSEC {

// Fills hits with the long section of the string in the slot (hits are
// cleared first; a negative slot or a string of fewer than two rows gives
// none). The progress indicator, when given, is shown the share of the
// string's chainage done and asked for a cancel between hits and elements;
// cancelled tells whether it stopped the section. Consecutive hits within
// 0.0005 in X, Y and level (a crossing on an element's end, a start point on
// a side) are kept once.
void longSection(int slot, const DTM_TRIANGLE::Network& net, kvr::ui::KVR_Progometer* progress,
                 std::vector<DTM_TRIANGLE::SectionPoint>& hits, bool& cancelled);

// Appends the hits of one element in order of chainage: its start point when
// isFirst and its end point when isLast, each when it lies on a flagged
// triangle. An element starting outside the model and ending inside it is
// walked back from its end and still keeps its end point. A curve that leaves
// the model is walked back from its end as well, and the stretch that neither
// walk reached is scanned, so that every stretch inside gives its crossings. Returns false when
// the progress indicator asked to stop. Failures go to the error reporter
// ("Taking Sections").
bool sectionElement(int slot, int32_t element, const DTM_TRIANGLE::Network& net, bool isFirst, bool isLast,
                    kvr::ui::KVR_Progometer* progress, std::vector<DTM_TRIANGLE::SectionPoint>& hits);

}  // namespace DTM_LONGSEC
