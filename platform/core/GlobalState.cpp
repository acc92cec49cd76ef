#include "GlobalState.h"

#include <vector>

namespace kvr::rt {

namespace {
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

bool registerStateReset(std::function<void()> reset) {
    resets().push_back(std::move(reset));
    return true;
}

void resetAllState() {
    for (auto& r : resets()) r();
}

}  // namespace kvr::rt
