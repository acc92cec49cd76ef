#include "PresetViews.h"

#include <array>

namespace PresetViews {

namespace {
const std::array<const char*, Count> captions{"NE Isometric", "SE Isometric", "NW Isometric", "SW Isometric"};
const std::array<const char*, Count> descriptions{"North east isometric view", "South east isometric view",
                                                  "North west isometric view", "South west isometric view"};
}  // namespace

std::string description(int view) {
    if (view < 0 || view >= Count) return {};
    return descriptions[size_t(view)];
}

std::string caption(int view) {
    if (view < 0 || view >= Count) return {};
    return captions[size_t(view)];
}

int viewOf(const std::string& text) {
    for (int v = 0; v < Count; ++v)
        if (text == captions[size_t(v)]) return v;
    return -1;
}

}  // namespace PresetViews
