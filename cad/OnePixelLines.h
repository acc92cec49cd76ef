#pragma once
// Solid one-pixel lines written straight into a 32-bit picture's pixels,
// the pixels the painter's aliased one-pixel pen (no clip, no
// transform, opaque colour, copying over) draws for the same open
// polyline on its own, without the painter's per-call and per-step work.
//
// The rules, as the painter's stroke keeps them: each point is taken to
// 1/64 pixel (truncated); a line runs along its longer axis (x when the two
// are equal), one pixel per row or column whose centre it crosses, the
// other coordinate stepped in 1/65536 pixel; with square or round pen ends
// the polyline's first line is lengthened by half a pixel at its start and
// its last at its end, and so is a line that turns back along the axis of
// the line before, where it starts. Where a line starts on the pixel the
// line before ended on, that pixel is not drawn again; where it starts
// more than a pixel away (or diagonally off an axis-aligned line after an
// axis-aligned line) in another direction, one pixel more closes the gap;
// going on in the same direction from a pixel more than a pixel off along
// y, it moves half a step across. Points are first cut to the picture
// widened by a pixel on each side, as the painter cuts them (the pixel
// the line before ended on is then forgotten).
#include <cstddef>
#include <cstdint>

#include <QPointF>

class QPainter;
class QPen;

namespace Lib_DWGImport {

class OnePixelLines {
public:
    // The picture the painter draws on, when its lines in the pen can be
    // drawn here: a picture of 32-bit pixels, no clip, no transform, no
    // antialiasing, copying over at full opacity, a solid one-pixel pen of
    // an opaque colour. Otherwise an object that draws nothing (valid()
    // false).
    OnePixelLines(QPainter& painter, const QPen& pen);

    bool valid() const { return pixels_ != nullptr; }
    // The picture's size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    // The open polyline through the points as the painter's drawPolyline
    // draws it (a step that draws nothing and is under a pixel long leaves
    // the next step starting where it started), or, with asPath, as its
    // drawPath draws a path of those lines (every step starts where the last
    // ended).
    void polyline(const QPointF* points, size_t count, bool asPath = false);
    // The same for points the caller has found all inside the picture at
    // least a pixel off its edges (so none is cut or is not a number).
    void polylineInside(const QPointF* points, size_t count, bool asPath = false);

private:
    enum Direction : uint8_t { None = 0, Down = 1, Up = 2, Right = 4, Left = 8, Vertical = 3, Horizontal = 12 };
    enum Ends : uint8_t { NoEnds = 0, AtStart = 1, AtEnd = 2 };
    struct Pixel {
        int x, y;
    };
    template <bool Inside>
    void walk(const QPointF* points, size_t count, bool asPath);
    // One line; false when it drew no pixel and is under a pixel long.
    template <bool Inside>
    bool line(double x1, double y1, double x2, double y2, int ends);
    // Cuts the line to the widened picture; true when nothing is left.
    bool cut(double& x1, double& y1, double& x2, double& y2);

    uint32_t* pixels_ = nullptr;
    qsizetype stride_ = 0;
    int width_ = 0, height_ = 0;
    uint32_t colour_ = 0;
    bool ends_ = true;  // half a pixel more at the polyline's ends
    double xmin_ = 0, xmax_ = 0, ymin_ = 0, ymax_ = 0;
    Direction lastDir_ = None;
    Pixel lastPixel_{};
    bool lastAxisAligned_ = false;
};

}  // namespace Lib_DWGImport
