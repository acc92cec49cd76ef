#pragma once
// A surface the drawing code draws on with its own scale: a picture box, the
// printer. It has an extent in twips, a client area in device pixels, a scale
// (ScaleLeft, ScaleTop at the top-left corner, ScaleWidth and ScaleHeight
// across the client area, twips unless set otherwise), a current font and a
// device context for the drawing calls that work in pixels. It also keeps the
// drawing state of its scale-unit methods (ForeColor, DrawWidth, DrawStyle,
// DrawMode, FillStyle, FillColor, CurrentX and CurrentY) and draws lines,
// boxes, circles, points and text in scale units through the painter its
// subclass provides (none: those methods draw nothing).
#include <cstdint>
#include <optional>
#include <string>

#include <QPen>
#include <QRect>

#include "GdiDeviceContext.h"

class QPainter;
class QPen;
class QBrush;

namespace kvr::ui {

class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    // Outer extent in twips.
    virtual double Width() const = 0;
    virtual double Height() const = 0;
    // Client area in device pixels.
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    // Twips per device pixel.
    virtual double TwipsPerPixelX() const = 0;
    virtual double TwipsPerPixelY() const = 0;
    virtual gdi::DeviceContext& hDC() = 0;

    // The scale. Until Scale is called it is twips from the client area's
    // top-left corner.
    double ScaleLeft() const { return userScale_ ? left_ : 0.0; }
    double ScaleTop() const { return userScale_ ? top_ : 0.0; }
    double ScaleWidth() const { return userScale_ ? width_ : ClientWidth() * TwipsPerPixelX(); }
    double ScaleHeight() const { return userScale_ ? height_ : ClientHeight() * TwipsPerPixelY(); }
    void setScaleLeft(double v) { fixScale(); left_ = v; }
    void setScaleTop(double v) { fixScale(); top_ = v; }
    void setScaleWidth(double v) { fixScale(); width_ = v; }
    void setScaleHeight(double v) { fixScale(); height_ = v; }
    // User coordinates: (x1, y1) at the top-left corner, (x2, y2) at the bottom-right.
    void Scale(double x1, double y1, double x2, double y2) {
        userScale_ = true;
        left_ = x1;
        top_ = y1;
        width_ = x2 - x1;
        height_ = y2 - y1;
    }
    // Back to twips.
    void resetScale() { userScale_ = false; }
    // True once Scale or a scale member has been set since the last reset.
    bool hasUserScale() const { return userScale_; }

    // Scale units to device pixels (unrounded).
    double toPixelX(double x) const { return (x - ScaleLeft()) * ClientWidth() / ScaleWidth(); }
    double toPixelY(double y) const { return (y - ScaleTop()) * ClientHeight() / ScaleHeight(); }

    // Drawing state. Colours are 0x00BBGGRR.
    uint32_t ForeColor() const { return foreColor_; }
    void setForeColor(uint32_t c) { foreColor_ = c; }
    uint32_t BackColor() const { return backColor_; }
    void setBackColor(uint32_t c) { backColor_ = c; }
    // Pen width in pixels (at least 1).
    int DrawWidth() const { return drawWidth_; }
    void setDrawWidth(int pixels) { drawWidth_ = pixels < 1 ? 1 : pixels; }
    // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none, 6 inside
    // solid; the broken styles only at DrawWidth 1.
    int DrawStyle() const { return drawStyle_; }
    void setDrawStyle(int style) { drawStyle_ = style; }
    // 13 copy pen; 6 invert, 7 xor pen and 10 not-xor pen where the device
    // can combine pixels (pictures); anything else draws as copy pen.
    int DrawMode() const { return drawMode_; }
    void setDrawMode(int mode) { drawMode_ = mode; }
    // 0 solid, 1 transparent, 2 to 7 hatches (horizontal, vertical, upward
    // diagonal, downward diagonal, cross, diagonal cross).
    int FillStyle() const { return fillStyle_; }
    void setFillStyle(int style) { fillStyle_ = style; }
    uint32_t FillColor() const { return fillColor_; }
    void setFillColor(uint32_t c) { fillColor_ = c; }
    double CurrentX() const { return currentX_; }
    void setCurrentX(double x) { currentX_ = x; }
    double CurrentY() const { return currentY_; }
    void setCurrentY(double y) { currentY_ = y; }
    // The pointer shape the surface's owner shows over it: 0 default, 6
    // north-east to south-west arrows, 7 north-south, 8 north-west to
    // south-east, 9 west-east, 15 four-way. The surface only keeps it.
    int MousePointer() const { return mousePointer_; }
    void setMousePointer(int shape) { mousePointer_ = shape; }

    // The painter that draws on the surface, active; none when the surface
    // cannot be drawn on (a zero-size picture).
    virtual QPainter* activePainter() { return nullptr; }

    // A line between two device pixels in the pen of ForeColor, DrawWidth,
    // DrawStyle and DrawMode (a device context's two-point polyline).
    virtual void pixelLine(int x1, int y1, int x2, int y2);
    // An ellipse in the box of device pixels from (left, top) to (right,
    // bottom), the right and bottom edges outside it (a device context's
    // ellipse): outlined in that pen, filled with FillColor in FillStyle. A
    // box of at most 2 pixels each way is a dot (see ellipseDot).
    virtual void pixelEllipse(int left, int top, int right, int bottom);
    // The dot that an ellipse box of at most 2 pixels each way draws: a
    // square as wide as the larger of the box and the pen, centred on the
    // box; an empty rectangle for a larger box.
    static QRect ellipseDot(int left, int top, int right, int bottom, int drawWidth);

    // A line in ForeColor, or in `colour`; with `box` the rectangle with
    // those corners, filled with FillColor in FillStyle, or with `boxFilled`
    // filled in the line's colour. The end point becomes the current point.
    void Line(double x1, double y1, double x2, double y2);
    virtual void Line(double x1, double y1, double x2, double y2, uint32_t colour, bool box = false,
                      bool boxFilled = false);
    // A circle of the radius (horizontal scale units) in ForeColor or
    // `colour`, filled with FillColor in FillStyle; the centre becomes the
    // current point.
    void Circle(double x, double y, double radius, std::optional<uint32_t> colour = {});
    // The arc of that circle from the angle `startAngle` anticlockwise to
    // `endAngle` (radians, anticlockwise from east as seen on the surface),
    // in ForeColor or `colour`, unfilled; the centre becomes the current point.
    void Arc(double x, double y, double radius, double startAngle, double endAngle,
             std::optional<uint32_t> colour = {});
    // One dot DrawWidth pixels across; the point becomes the current point.
    void PSet(double x, double y, std::optional<uint32_t> colour = {});
    // Text in ForeColor with its top-left corner at the current point; the
    // current point moves to the start of the next line.
    virtual void Print(const std::string& text);
    // Size of the text in the current font, in scale units (signed as the scale).
    virtual double TextWidth(const std::string& text);
    virtual double TextHeight(const std::string& text);

    // The pen of the drawing state in a colour, and the fill brush.
    QPen statePen(uint32_t colour) const { return penOf(colour, drawWidth_, drawStyle_); }
    static QPen penOf(uint32_t colour, int drawWidth, int drawStyle);
    QBrush stateFillBrush() const;

    const std::string& FontName() const { return fontName_; }
    void setFontName(const std::string& name) { fontName_ = name; }
    double FontSize() const { return fontSize_; }
    void setFontSize(double points) { fontSize_ = points; }
    bool FontBold() const { return fontBold_; }
    void setFontBold(bool on) { fontBold_ = on; }
    bool FontItalic() const { return fontItalic_; }
    void setFontItalic(bool on) { fontItalic_ = on; }

private:
    void fixScale() {
        if (userScale_) return;
        left_ = ScaleLeft();
        top_ = ScaleTop();
        width_ = ScaleWidth();
        height_ = ScaleHeight();
        userScale_ = true;
    }

    uint32_t foreColor_ = 0;
    uint32_t backColor_ = 0xFFFFFF;
    int drawWidth_ = 1;
    int drawStyle_ = 0;
    int drawMode_ = 13;
    int fillStyle_ = 1;
    uint32_t fillColor_ = 0;
    double currentX_ = 0;
    double currentY_ = 0;
    int mousePointer_ = 0;
    bool userScale_ = false;
    double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::string fontName_ = "DejaVu Sans";
    double fontSize_ = 10;
    bool fontBold_ = false;
    bool fontItalic_ = false;
};

}  // namespace kvr::ui
