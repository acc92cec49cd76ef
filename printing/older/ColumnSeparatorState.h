#pragma once
// The column separator of print directed to a text file (one character: Tab,
// comma, blank or another character), set by the older print dialogs. Reset
// for tests to a Tab.
#include <string>

namespace kvr {

extern std::string ColumnSeparator;

// The Tab separator: the tab character itself.
inline constexpr char TabSeparator = '\t';

}  // namespace kvr
