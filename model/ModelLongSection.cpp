/*
 * Keeps the single registered cut in a function-local static; setCutter replaces it, cutter reads
 * it, and a program state reset empties it.
 */
#include "ModelLongSection.h"

#include "GlobalState.h"

namespace ModelLongSection {
namespace {

Cutter& registered() {
    static Cutter c;
    return c;
}
// After a reset, cutter() returns an empty function, so callers must check it before calling.
const bool resetRegistered = kvr::rt::registerStateReset([] { registered() = nullptr; });

}  // namespace

void setCutter(Cutter cutter) {
    (void)resetRegistered;
    registered() = std::move(cutter);
}

const Cutter& cutter() { return registered(); }

}  // namespace ModelLongSection
