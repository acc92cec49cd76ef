#pragma once
// Turning a transition given by its start (chainage, point, bearing, radius)
// and the radius after it into the origin form the alignment geometry
// evaluates: the point where its radius would be infinite and the
// transition parameter (radius times length).
#include <cstdint>

namespace NEWSTRNG {

// Record e-1 of the slot is the transition, record e the element after it.
// Equal radii change nothing. With reverseCheck, a transition between arcs of
// opposite hand is tried both from a straight and from the next radius, and
// the origin that meets record e (or e-1) best is kept.
void calcTransitionGeometry(int slot, int32_t element, bool reverseCheck);

}  // namespace NEWSTRNG
