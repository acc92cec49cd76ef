#pragma once
// The model data and the two pictures of the dialog "Point Beyond Model
// Boundary": a plan snapshot of the model's triangles around a point that
// has no level on it, with window zoom, real-time zoom and pan, and a section
// from the model's nearest boundary point to the point. Pictures only, no
// window: the dialog shows them and hands them the mouse.
#include <cstdint>
#include <memory>
#include <string>

#include "FlatTriangleModelArrays.h"
#include "PictureBox.h"

namespace kvr::volumes {

class BoundaryViews {
public:
    // The toolbar's mode: the button that is down, or none.
    enum class Mode { None, Window, Realtime, Pan };

    // Pictures of that many pixels each.
    BoundaryViews(int snapWidth, int snapHeight, int sectionWidth, int sectionHeight);

    // Copies the model (flat layout, points 1 to numcoords, triangles 1 to
    // NumTris), the point (tx, ty, tz) and the two other corners of its
    // triangle, and the colour of the model's edges; draws both pictures.
    void PassInModel(const kvr::FlatArray<double>& X, const kvr::FlatArray<double>& Y,
                     const kvr::FlatArray<double>& z, int32_t numcoords, const kvr::FlatArray3<int32_t>& tri,
                     const kvr::FlatArray3<int32_t>& adj, const kvr::FlatArray<int16_t>& Con, int32_t NumTris,
                     double tx, double ty, double tz, double TX2, double TY2, double TX3, double TY3, uint32_t col);

    // The initial view: the box of the point's triangle, widened on each
    // side by the point's distance from the box's middle.
    void calcViewExtent(double& minX, double& minY, double& maxX, double& maxY) const;
    // Redraws the snapshot for the window (x1..x2, y1..y2) shifted by (dx,
    // dy), or for the model's extent when the window is under 0.001 across,
    // then the section.
    void drawSnapShot(double x1, double x2, double y1, double y2, double dx, double dy);
    // The same with the margin (metres) the window is fitted with: 1 for a
    // window asked for, 0 when the visible area is zoomed or panned, so that
    // each step scales the visible area by its factor or moves it by the
    // pointer's way and no more.
    void drawSnapShot(double x1, double x2, double y1, double y2, double dx, double dy, double margin);
    void drawSection();

    // Mouse on the snapshot, in its user scale. press: the number of the
    // point picked (1 to numcoords), 0 when none. release: true when a window
    // zoom ended (the caller releases the "window" button). move: the labels'
    // texts follow the pointer.
    int32_t press(Mode mode, double x, double y);
    bool release(Mode mode, double x, double y);
    void move(Mode mode, bool leftHeld, double x, double y);
    // The whole model extent (the toolbar's fourth button).
    void zoomAll() { drawSnapShot(0, 0, 0, 0, 0, 0); }

    const std::string& xText() const { return xText_; }
    const std::string& yText() const { return yText_; }
    const std::string& zText() const { return zText_; }

    kvr::plan::PictureBox& snapShot() { return *snap_; }
    kvr::plan::PictureBox& sectionPic() { return *section_; }
    const kvr::FlatTriangleModelArrays& model() const { return m_; }

    // The point beyond the boundary (activation re-reads tx, ty).
    double tx = 0, ty = 0, tz = 0;
    double TX2 = 0, TY2 = 0, TX3 = 0, TY3 = 0;
    uint32_t col = 0;
    // The fallback view: the extent of the model's points.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    // View state of the mouse.
    double anchorX = 0, anchorY = 0, bandX = 0, bandY = 0;
    bool windowArmed = false;
    int skipMoves = 0;

private:
    void rubberBox(double x1, double y1, double x2, double y2);

    std::unique_ptr<kvr::plan::PictureBox> snap_;
    std::unique_ptr<kvr::plan::PictureBox> section_;
    kvr::FlatTriangleModelArrays m_;
    std::string xText_ = "X:", yText_ = "Y:", zText_ = "Z:";
};

}  // namespace kvr::volumes
