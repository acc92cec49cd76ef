#pragma once
// The leading number of a presentation file's field (the presentation reader
// and the "[Layers]" lines of the CAD layer table): a plain decimal number
// (the writer's own forms) is read straight; anything else goes through the
// general leading-number reader (Val).
#include <string>
#include <string_view>

namespace PRESENT {
double leadingNumber(const std::string& field);
// The plain decimal forms alone: true, with `value` what leadingNumber
// gives, when the whole field is one; false (value untouched) otherwise.
bool plainNumber(std::string_view field, double& value);
}  // namespace PRESENT
