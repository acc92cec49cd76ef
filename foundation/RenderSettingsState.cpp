#include "RenderSettingsState.h"

#include "GlobalState.h"

namespace kvr {

std::string LastPath;
std::array<std::string, 21> LastFiles;

namespace {
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] {
    LastPath.clear();
    for (auto& f : LastFiles) f.clear();
});
}  // namespace

}  // namespace kvr
