#pragma once
// A surface the drawing code draws on with its own scale: a picture box, the
// printer. It has an extent in twips, a client area in device pixels, a scale
// (ScaleLeft, ScaleTop at the top-left corner, ScaleWidth and ScaleHeight
// across the client area, twips unless set otherwise), a current font and a
// device context for the drawing calls that work in pixels.
#include <string>

#include "GdiDeviceContext.h"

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

    // Scale units to device pixels (unrounded).
    double toPixelX(double x) const { return (x - ScaleLeft()) * ClientWidth() / ScaleWidth(); }
    double toPixelY(double y) const { return (y - ScaleTop()) * ClientHeight() / ScaleHeight(); }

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

    bool userScale_ = false;
    double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::string fontName_ = "DejaVu Sans";
    double fontSize_ = 10;
    bool fontBold_ = false;
    bool fontItalic_ = false;
};

}  // namespace kvr::ui
