#pragma once
// The line syntax of a presentation file: fields separated by commas, spaces
// around each field removed, empty fields kept. A field that begins with a
// double quote runs to the closing quote and keeps its content as it stands
// (spaces and commas included); two quotes inside it stand for one. What
// follows the closing quote up to the next comma is dropped. A quote that is
// never closed stays part of its field.
#include <string>
#include <string_view>
#include <vector>

namespace PRESENT {

// Splits `line` into fields[0..count-1] and returns count (0 for an empty
// line). The vector grows as needed and is never shrunk, so that its strings
// keep their storage from one line to the next.
size_t splitLine(std::string_view line, std::vector<std::string>& fields);

// A text field as the writer puts it: as it stands, or in double quotes (its
// own quotes doubled) when it holds a comma, begins with a quote or has
// spaces at either end, so that it reads back the same.
std::string textField(std::string_view text);

}  // namespace PRESENT
