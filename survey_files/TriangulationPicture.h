#pragma once
// The drawing surface the triangulation may draw its progress on: straight
// lines in a colour, and the surface's own foreground and background colours.
// The caller's window supplies it; the loader passes none.
#include <cstdint>

namespace kvr {

class TriangulationPicture {
public:
    virtual ~TriangulationPicture() = default;
    virtual void line(double x1, double y1, double x2, double y2, int32_t colour) = 0;
    virtual int32_t ForeColor() const = 0;
    virtual int32_t BackColor() const = 0;
};

}  // namespace kvr
