/*
 * Defines the shared column separator, which starts as a Tab, and registers a test reset that sets
 * it back to a Tab.
 */
#include "ColumnSeparatorState.h"

#include "GlobalState.h"

namespace kvr {

std::string ColumnSeparator = "\t";

namespace {
[[maybe_unused]] const bool registered = rt::registerStateReset([] { ColumnSeparator = "\t"; });
}  // namespace

}  // namespace kvr
