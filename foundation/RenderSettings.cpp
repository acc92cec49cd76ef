#include "RenderSettings.h"

#include "GlobalState.h"

namespace kvr {

SurfaceDefaultTable SurfaceDefaults;

int32_t standardColour(int n) {
    static constexpr int32_t palette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                            0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                            0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    return palette[n & 15];
}

namespace {
[[maybe_unused]] const bool registered = rt::registerStateReset([] {
    SurfaceDefaults = SurfaceDefaultTable{};
});
}  // namespace

}  // namespace kvr
