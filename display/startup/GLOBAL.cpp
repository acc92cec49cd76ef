#include "GLOBAL.h"

#include <utility>

namespace GLOBAL {

namespace {
DesignStringTableSizer& sizer() {
    static DesignStringTableSizer s;
    return s;
}
}  // namespace

DesignStringTableSizer setDesignStringTableSizer(DesignStringTableSizer s) { return std::exchange(sizer(), std::move(s)); }

void initGlobals() {
    if (sizer()) sizer()();
}

}  // namespace GLOBAL
