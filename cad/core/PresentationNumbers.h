#pragma once
// The leading number of a presentation file's field (the presentation reader
// and the "[Layers]" lines of the CAD layer table): a plain decimal number
// (the writer's own forms) is read straight; anything else goes through the
// general leading-number reader (Val).
#include <string>

namespace PRESENT {
double leadingNumber(const std::string& field);
}  // namespace PRESENT
