#include "BackgroundModelServices.h"

#include "GlobalState.h"
#include "RtError.h"

namespace kvr::BackgroundModelServices {

namespace {
std::vector<std::shared_ptr<KVRBackgroundModelInterface>> models;
[[maybe_unused]] const bool registered = rt::registerStateReset([] { models.clear(); });
}  // namespace

std::vector<std::shared_ptr<KVRBackgroundModelInterface>>& backgroundModelList() { return models; }

int16_t BackgroundModelCount() { return static_cast<int16_t>(models.size()); }

KVRBackgroundModelInterface& BackgroundModels(int32_t n) {
    if (n < 1 || n > static_cast<int32_t>(models.size()) || !models[static_cast<size_t>(n - 1)])
        rt::raise(rt::SubscriptOutOfRange);
    return *models[static_cast<size_t>(n - 1)];
}

}  // namespace kvr::BackgroundModelServices
