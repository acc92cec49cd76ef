#include "BackgroundLevelLookup.h"

#include "GlobalState.h"
#include "RtError.h"

namespace BackgroundLevelLookup {

namespace {
Holds currentHolds;
CalcLevel currentLevel;
const bool registered = kvr::rt::registerStateReset([] {
    currentHolds = nullptr;
    currentLevel = nullptr;
});
}  // namespace

void install(Holds holds, CalcLevel calcLevel) {
    currentHolds = std::move(holds);
    currentLevel = std::move(calcLevel);
}

bool holds(int32_t model) { return currentHolds && currentLevel && currentHolds(model); }

double levelAt(int32_t model, double x, double y, bool dipit) {
    if (!holds(model)) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return currentLevel(model, x, y, dipit);
}

}  // namespace BackgroundLevelLookup
