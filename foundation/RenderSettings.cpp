#include "RenderSettings.h"

#include "GlobalState.h"

namespace kvr {

std::string LastPath;
std::array<std::string, 5> LastFiles;
SurfaceDefaultTable SurfaceDefaults;

int32_t standardColour(int n) {
    static constexpr int32_t palette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                            0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                            0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    return palette[n & 15];
}

namespace {
[[maybe_unused]] const bool registered = rt::registerStateReset([] {
    LastPath.clear();
    LastFiles = {};
    SurfaceDefaults = SurfaceDefaultTable{};
});
}  // namespace

}  // namespace kvr
