#pragma once
// What a mouse click or drag in a render window means: a pair (kind, value).
// Kind 0: no tool (0, 0). Kind 1, navigation: 0 off, 1 pick the rotation
// centre (camera view: fly), 2 orbit (camera view: walk), 3 pan, 4 zoom
// window, 5 real-time zoom, 7 track. Kind 2, calculation: 2 cross sections,
// 3 point to point. Kind 3, camera editing: 1 camera position, 2 centre of
// view, 3 set views. Kind 4, triangle surface editing: 1 along a line,
// 2 picked triangles.
#include <cstdint>

struct InteractionMode {
    int16_t kind = 0;
    int16_t value = 0;
    friend bool operator==(const InteractionMode&, const InteractionMode&) = default;
};
