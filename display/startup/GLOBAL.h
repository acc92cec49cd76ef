#pragma once
// Sizing the program-wide arrays at start-up: the design-string table, whose
// arrays belong to the design strings, which register their sizer. Until
// then the start-up sizes nothing.
#include <functional>

namespace GLOBAL {

using DesignStringTableSizer = std::function<void()>;
DesignStringTableSizer setDesignStringTableSizer(DesignStringTableSizer sizer);

// Re-creates every array of the design-string table at its starting size.
void initGlobals();

}  // namespace GLOBAL
