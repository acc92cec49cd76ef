#pragma once
// Surfaces for the plan-drawing tests: a recording surface that keeps the
// lines and texts drawn in scale units and measures text in a fixed width,
// and pixel helpers for pictures.
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "DrawingSurface.h"
#include "GdiDeviceContext.h"

namespace kvr::plan::test {

// A device context that remembers the font selected when text is written.
class RecordingDC final : public kvr::gdi::DeviceContext {
public:
    int GetDeviceCaps(int index) const override { return index == kvr::gdi::LOGPIXELSY ? 96 : 0; }
    struct TextOutCall {
        int x, y;
        std::string text;
        kvr::gdi::LogFont font;
    };
    std::vector<TextOutCall> texts;

protected:
    void drawText(int x, int y, const std::string& text) override { texts.push_back({x, y, text, fontDescription()}); }
};

// widthPx by heightPx pixels at 15 twips per pixel; a character is
// charWidth scale units wide and a line lineHeight high (signed as the scale).
class RecordingSurface final : public kvr::ui::DrawingSurface {
public:
    RecordingSurface(int widthPx = 1000, int heightPx = 1000) : w_(widthPx), h_(heightPx) {}
    double Width() const override { return w_ * 15.0; }
    double Height() const override { return h_ * 15.0; }
    int ClientWidth() const override { return w_; }
    int ClientHeight() const override { return h_; }
    double TwipsPerPixelX() const override { return 15; }
    double TwipsPerPixelY() const override { return 15; }
    kvr::gdi::DeviceContext& hDC() override { return dc; }

    struct LineCall {
        double x1, y1, x2, y2;
        uint32_t colour;
        int width;
        bool box;
    };
    struct TextCall {
        double x, y;
        std::string text;
    };
    using DrawingSurface::Line;
    void Line(double x1, double y1, double x2, double y2, uint32_t colour, bool box = false,
              bool boxFilled = false) override {
        lines.push_back({x1, y1, x2, y2, colour, DrawWidth(), box});
        DrawingSurface::Line(x1, y1, x2, y2, colour, box, boxFilled);
    }
    void Print(const std::string& text) override { texts.push_back({CurrentX(), CurrentY(), text}); }
    double TextWidth(const std::string& text) override { return double(text.size()) * charWidth; }
    double TextHeight(const std::string&) override { return ScaleHeight() < 0 ? -lineHeight : lineHeight; }

    double charWidth = 1;
    double lineHeight = 2;
    std::vector<LineCall> lines;
    std::vector<TextCall> texts;
    RecordingDC dc;

private:
    int w_, h_;
};

inline uint32_t bgr(const QImage& img, int x, int y) {
    const QRgb c = img.pixel(x, y);
    return uint32_t(qRed(c)) | uint32_t(qGreen(c)) << 8 | uint32_t(qBlue(c)) << 16;
}

inline int countColour(const QImage& img, uint32_t colour) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += bgr(img, x, y) == colour;
    return n;
}

inline constexpr uint32_t White = 0xFFFFFF, Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, Black = 0;

}  // namespace kvr::plan::test
