#include "BackgroundModelLevels.h"

#include "GlobalState.h"

namespace BackgroundModelLevels {

std::vector<std::shared_ptr<BackgroundLevelModel>> BackgroundModels;
int16_t BackgroundModelCount = 0;

namespace {
const bool registered = kvr::rt::registerStateReset([] {
    BackgroundModels.clear();
    BackgroundModelCount = 0;
});
}

BackgroundLevelModel* find(int32_t n) {
    if (n < 1 || n > BackgroundModelCount || n >= static_cast<int32_t>(BackgroundModels.size())) return nullptr;
    return BackgroundModels[static_cast<size_t>(n)].get();
}

}  // namespace BackgroundModelLevels
