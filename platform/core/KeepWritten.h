#pragma once
// A file comes back as it went. A writer that forms a whole file from what
// it holds passes its text through keepWrittenLines together with the bytes
// the file held before; every line whose values are unchanged then keeps the
// text it had, so that a save without an edit writes the same bytes and an
// edit changes only the lines of what was edited.
//
// Lines are matched in order (a longest common run, as a line diff finds it)
// by their values: the line split at commas and equals signs outside double
// quotes, each field trimmed and unquoted, a field that is wholly a number
// compared as a double ("531205.000" matches "531205", ".6" matches "0.6").
// A matched line keeps its old text (its blanks, quotes and number forms); a
// new or changed line comes as the writer formed it. An old line that the
// writer no longer forms is dropped, except blank lines and comment lines
// (";" first), which stay where they were; a blank line the writer forms
// before a line the old file already had is left out. The line ends follow
// the old file (CR LF or LF, and whether its last line had one).
#include <string>
#include <string_view>

namespace kvr::io {

std::string keepWrittenLines(std::string_view before, std::string_view after);

// The same, with `before` read from `file` when it exists (nothing kept
// when it does not or cannot be read).
std::string keepWrittenLinesOf(const std::string& file, std::string_view after);

// The value key two lines are matched by (exposed for tests).
std::string lineValueKey(std::string_view line);

}  // namespace kvr::io
