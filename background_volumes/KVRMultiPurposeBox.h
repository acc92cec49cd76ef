#pragma once
// The corridor box: a four-cornered figure in plan with a centre line, drawn
// on a plan picture and edited with the mouse. A first press creates it and a
// left drag stretches it as a rectangle; afterwards a left drag moves its
// start or end edge, either long side, a corner or the whole box, and a right
// drag turns it about corner 1. The centre line runs from the middle of the
// start edge (S) to the middle of the end edge (E), drawn straight or, given
// a radius, as a circular arc. The background model's section along a box
// keeps the survey points inside the corners and orders them by DistanceAlong.
//
// Corners 1 and 2 bound the start edge, 3 and 4 the end edge; 1-3 and 2-4 are
// the long sides; the outline runs 1, 2, 4, 3. Every change keeps the box a
// trapezoid symmetric about its centre line. Bearings are whole-circle
// bearings in radians clockwise from north; lengths are plan lengths in the
// surface's units (only DistanceAlong divides by the string scale factor).
//
// The box owns no picture: each drawing call is given the surface and the
// centre line's radius. Every drawing is a toggle in the not-XOR pen, so a
// change is drawn as erase, change, draw; the caller keeps the picture and
// the box in step (draws it again after a repaint, tearDown before dropping it).
#include <cstdint>

#include "BackgroundModelServices.h"
#include "DrawingSurface.h"

class KVRMultiPurposeBox final : public kvr::KVRMultiPurposeBoxInterface {
public:
    // What a press grabbed (dragMode).
    enum DragMode : int32_t {
        NoDrag = 0,
        StartEdge = 1,
        EndEdge = 2,
        Side13 = 3,
        Side24 = 4,
        Corner1 = 5,
        Corner2 = 6,
        Corner3 = 7,
        Corner4 = 8,
        MoveBox = 9,
        Rotate = 10,
        Create = 11,
    };
    // The pointer shapes the hover asks of the surface.
    enum Pointer : int {
        DefaultPointer = 0,
        NorthEastSouthWest = 6,
        NorthSouth = 7,
        NorthWestSouthEast = 8,
        WestEast = 9,
        FourWay = 15,
    };

    // Corners (X easting, Y northing) and the pointer at the last press or
    // drag step; read and written freely by callers.
    double X1 = 0, X2 = 0, X3 = 0, X4 = 0;
    double Y1 = 0, Y2 = 0, Y3 = 0, Y4 = 0;
    double moveX = 0, moveY = 0;

    // The bearing from S to E (pi/2 when they coincide).
    double Rotation() const;
    // Turns corners 2, 3 and 4 clockwise about corner 1 by the current
    // rotation less v (plus 2 pi when negative): the rotation then reads the
    // old one plus that angle, which is how the right drag follows the
    // pointer. Setting the current rotation leaves the box in place. Draws
    // nothing: a caller showing the box draws it before and after.
    void setRotation(double v);

    // Toggles the box on the surface: outline in the surface's ForeColor,
    // with handles blue squares three screen pixels wide at the corners, the
    // centre line dotted red (an arc for a radius other than 0). The
    // surface's DrawMode, DrawStyle and FillStyle are put back.
    void DrawMe(kvr::ui::DrawingSurface& surface, bool handles, double radius) const;
    // Button 0 (none): sets the surface's MousePointer for what lies under
    // (x, y). Button 1 (left): one step of the drag the press started, drawn
    // as erase, change, draw; a step after which the long sides would cross
    // is undone. Button 2 (right) while turning: turns the box with the
    // pointer about corner 1. Anything else does nothing.
    void mouseMove(kvr::ui::DrawingSurface& surface, int16_t button, double x, double y, double radius);
    // Button 1 or 2: the first press of the box's life creates it at (x, y)
    // (nothing drawn yet); later presses start the drag of what lies under
    // the pointer (a right press on the box turns it). Other buttons do nothing.
    void mouseDown(kvr::ui::DrawingSurface& surface, int16_t button, double x, double y);
    // Ends the drag; the box stays drawn.
    void mouseUp(kvr::ui::DrawingSurface& surface, int16_t button, double x, double y);
    // Draws the box once with handles: erases a shown box. Changes nothing.
    void tearDown(kvr::ui::DrawingSurface& surface, double radius) const;

    // The point at `distance` from S along the centre line (the arc for a
    // radius other than 0; centreX, centreY then its centre), and the box's
    // full width there measured square to the straight centre line. The
    // width stays as passed when it cannot be found; the centre outputs stay
    // as passed for radius 0.
    void WidthAndCoordsAlongCentreLine(double distance, double& width, double& x, double& y, double radius,
                                       double& centreX, double& centreY) const;
    // The centre line's length: the chord for radius 0, else the arc of that
    // radius over the chord, half a circle when the radius is too small for it.
    double length(double radius) const;
    double startX() const;
    double startY() const;
    double EndX() const;
    double EndY() const;
    // Move S (the start setters) or E (the end setters) to the new
    // coordinate and rebuild the box square to the new centre line with its
    // edge lengths: corners 1 and 3 on the left after a start setter, on the
    // right after an end setter. Drawn as erase, change, draw.
    void setStartX(kvr::ui::DrawingSurface& surface, double radius, double value);
    void setStartY(kvr::ui::DrawingSurface& surface, double radius, double value);
    void setEndX(kvr::ui::DrawingSurface& surface, double radius, double value);
    void setEndY(kvr::ui::DrawingSurface& surface, double radius, double value);

    // The signed distance from S along the line towards E to the foot of
    // (x, y), divided by the job's string scale factor; 0 within 0.001 of S.
    double DistanceAlong(double x, double y) const;
    void DistanceAlong(double x, double y, double& distance) override { distance = DistanceAlong(x, y); }

    int32_t dragMode() const { return dragMode_; }
    bool boxDefined() const { return boxDefined_; }

private:
    struct Corners {
        double x1, y1, x2, y2, x3, y3, x4, y4;
    };
    Corners corners() const { return {X1, Y1, X2, Y2, X3, Y3, X4, Y4}; }
    void setCorners(const Corners& c);
    // S and E.
    void CentreLineEnds(double& sx, double& sy, double& ex, double& ey) const;
    int16_t classify(const kvr::ui::DrawingSurface& surface, double x, double y) const;
    void dragEdge(bool start, double x, double y);
    void dragSide(bool side13, double x, double y);
    void dragCorner(int32_t mode, double x, double y);
    void setEnd(kvr::ui::DrawingSurface& surface, double radius, bool start, bool isX, double value);
    bool sidesCross() const;

    int32_t dragMode_ = NoDrag;
    bool boxDefined_ = false;
    // Whether the creating drag has drawn its rectangle, so that its next
    // step erases it (also when the rectangle has shrunk to a point).
    bool createDrawn_ = false;
};
