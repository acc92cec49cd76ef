#include "BackgroundDifferences.h"

#include "GlobalState.h"

std::array<std::vector<double>, BackgroundDifferenceKinds> BackgroundDifferences{};

namespace {
const bool registered = kvr::rt::registerStateReset([] { BackgroundDifferences = {}; });
}  // namespace
