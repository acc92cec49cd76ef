#pragma once
// CAD polylines, arcs and hatches drawn on a picture in one painter call
// each: world points mapped to the picture's pixels, a polyline through all
// vertices, an arc of the entity's circle, and hatch boundary loops filled
// with their pattern (alternate fill). Pictures only, never the printer.
#include <cstdint>
#include <optional>
#include <vector>

#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include "CadInsertTransforms.h"
#include "DrawingSurface.h"
#include "Errors.h"
#include "Mod_DWG.h"
#include "OnePixelLines.h"

namespace Lib_DWGImport {

struct PixelPoint {
    int32_t x = 0, y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// Line-like entities drawn on a picture in a run: consecutive polylines and
// arcs in the same solid one-pixel pen are handed to the painter as one
// path. Only shapes the painter draws pixel for pixel as it draws them on
// their own are gathered: open, wholly inside the picture (2 pixels off its
// edges), polylines whose every step is at least a pixel across, arcs at
// least 8 pixels across and short of a whole turn. Any other shape, pen or
// painter state draws what is gathered first and then draws at once; the
// owner flushes before it draws anything else on the picture (and the
// batch flushes when it ends). On a plain picture (no clip: see
// OnePixelLines) what it takes is drawn at once, straight into the
// picture's pixels, each shape as the painter draws it alone.
class PreviewStrokeBatch {
public:
    // The picture keeps its size while a run draws on it.
    explicit PreviewStrokeBatch(kvr::ui::DrawingSurface& surface)
        : surface_(surface), right_(surface.ClientWidth() - 3.0), bottom_(surface.ClientHeight() - 3.0) {
        path_.reserve(MostElements + 1024);
    }
    ~PreviewStrokeBatch() { flush(); }
    PreviewStrokeBatch(const PreviewStrokeBatch&) = delete;
    PreviewStrokeBatch& operator=(const PreviewStrokeBatch&) = delete;

    kvr::ui::DrawingSurface& surface() const { return surface_; }
    // The steps of the polylines drawn in the run, reported as each
    // polyline's own would be (a runner keeps nothing from one step that
    // another reads): one runner made for them all.
    Errors::StepRunner& polylineSteps() { return polylineSteps_; }
    // Draws what is gathered.
    void flush();
    // Takes the polyline of pixel points in the picture's pen of the colour,
    // or draws what is gathered and answers false (the caller draws it).
    bool takePolyline(QPainter& painter, uint32_t colour, const QPointF* points, size_t count);
    // The same for the arc in its box from a0 through span degrees.
    bool takeArc(QPainter& painter, uint32_t colour, const QRectF& box, double a0, double span);

private:
    struct PenKey {
        uint32_t colour;
        int width, style;
        bool operator==(const PenKey&) const = default;
    };
    bool open(QPainter& painter, uint32_t colour);
    // Draws the path gathered so far and starts another in the same pen.
    void drawGathered();
    // Counts elements added to the path, drawing it when it is long: a
    // path of some thousands of steps is drawn as it is, as one of a whole
    // drawing would be copied as it grows and again to be drawn, and would
    // push the records out of the caches.
    static constexpr size_t MostElements = 4096;
    void gathered(size_t elements);
    // The subpath through the points.
    void addSteps(const QPointF* pts, size_t n);
    bool inside(double x, double y) const { return x >= 2 && y >= 2 && x <= right_ && y <= bottom_; }
    // Draws what was taken straight into the picture's pixels.
    void drawDirect(const QPointF* pts, size_t n, bool asPath) {
        if (directInside_) direct_->polylineInside(pts, n, asPath);
        else direct_->polyline(pts, n, asPath);
    }

    kvr::ui::DrawingSurface& surface_;
    QPainter* painter_ = nullptr;
    std::optional<OnePixelLines> direct_;
    bool directInside_ = false;
    Errors::StepRunner polylineSteps_{"DrawPolyLineAPI"};
    PenKey key_{};
    QPen pen_;
    QPainterPath path_;
    std::vector<QPointF> steps_;
    QPolygonF poly_;
    size_t elements_ = 0;
    double right_, bottom_;  // the largest coordinates taken: 3 off the right and bottom edges
};

// The pixel of world point (x, y) on the picture: its scale mapped onto the
// client area (y up when ScaleHeight is negative), each value held to
// -2147483647..2147483647 and rounded half to even; a value that is not a
// number gives 0.
PixelPoint ImageToPixel(const kvr::ui::DrawingSurface& surface, double x, double y);

// The pixels of an entity's vertices 1 to NoPoints, through the insert stack
// when count is 1 or more (with p_Radius), held as ImageToPixel holds them.
std::vector<PixelPoint> PolyLinePixels(const kvr::ui::DrawingSurface& surface, const Mod_DWG& entity,
                                       InsertStack& transforms, int32_t count);

// The entity's vertices as one polyline in the picture's pen (ForeColor,
// DrawWidth, DrawStyle). Segments are clipped to the picture (a vertex far
// outside draws the part of its segments that shows, not a jump to an
// edge); a vertex that is not a number breaks the line. False, and nothing
// drawn, for fewer than 2 vertices or a picture that cannot be drawn on.
bool DrawPolyLineAPI(kvr::ui::DrawingSurface& surface, const Mod_DWG& entity, InsertStack& transforms,
                     int32_t count);
// The same, gathering into the batch what it can take.
bool DrawPolyLineAPI(PreviewStrokeBatch& batch, const Mod_DWG& entity, InsertStack& transforms, int32_t count);

// The arc of the entity from its start to its end point about its centre,
// anticlockwise, or clockwise when p_ClockWise is set (the other way under a
// mirrored insert, whose transformed radius is negative), in the colour
// (which becomes ForeColor). Nothing for a box too large for 32-bit pixels
// or for an arc whose corners, start and end share one pixel column or row.
void DrawArcAPI(kvr::ui::DrawingSurface& surface, const Mod_DWG& entity, InsertStack& transforms, int32_t count,
                int32_t colour);
// The same, gathering into the batch what it can take.
void DrawArcAPI(PreviewStrokeBatch& batch, const Mod_DWG& entity, InsertStack& transforms, int32_t count,
                int32_t colour);

// The hatch's boundary loops, each filled (alternate rule) with its pattern
// (0 to 5 the hatch styles, 8 solid, any other nothing) in the entity's
// colour (black when negative), through the insert stack. A loop without
// points ends the hatch.
void DrawHatch(kvr::ui::DrawingSurface& surface, const Mod_DWG& entity, InsertStack& transforms, int32_t count);

// A segment between two world points in the picture's pen in the colour,
// clipped to the picture in pixels (far or huge coordinates draw what
// shows); nothing for a point that is not a number.
void drawClippedLine(kvr::ui::DrawingSurface& surface, double x1, double y1, double x2, double y2,
                     uint32_t colour);

}  // namespace Lib_DWGImport
