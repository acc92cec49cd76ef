#pragma once
// A picture to draw plans on, over a QImage: the drawing surface of the plan
// drawings when they do not go to the printer. Its outer size is its client
// size (no border), at the screen's twips per pixel unless told otherwise.
// Lines in pixels are gathered and drawn together while the pen stays the
// same, so that a plan of millions of edges is drawn in few painter calls,
// and so are the dots of small ellipses while their colour stays the same;
// any other drawing, and reading the image, draws what is gathered first.
#include <QImage>
#include <QLine>
#include <QRect>
#include <QPainter>
#include <memory>
#include <vector>

#include "DrawingSurface.h"

namespace kvr::plan {

class PictureBox final : public kvr::ui::DrawingSurface {
public:
    // A picture of that many pixels, filled with BackColor (white). A
    // twips-per-pixel of 0 or less takes the screen's.
    PictureBox(int widthPixels, int heightPixels, double twipsPerPixel = 0);
    ~PictureBox() override;
    PictureBox(const PictureBox&) = delete;
    PictureBox& operator=(const PictureBox&) = delete;

    double Width() const override { return image_.width() * tpp_; }
    double Height() const override { return image_.height() * tpp_; }
    int ClientWidth() const override { return image_.width(); }
    int ClientHeight() const override { return image_.height(); }
    double TwipsPerPixelX() const override { return tpp_; }
    double TwipsPerPixelY() const override { return tpp_; }
    kvr::gdi::DeviceContext& hDC() override;
    QPainter* activePainter() override;

    // A line between two pixels in the pen of ForeColor, DrawWidth,
    // DrawStyle and DrawMode.
    void pixelLine(int x1, int y1, int x2, int y2) override;
    void pixelEllipse(int left, int top, int right, int bottom) override;
    // Fills the picture with BackColor.
    void Cls();
    // The picture as drawn so far.
    const QImage& image();

private:
    struct PenKey {
        uint32_t colour;
        int width, style, mode;
        bool operator==(const PenKey&) const = default;
    };
    void flushLines();
    void flushDots();
    QPainter* painterOrNull();

    QImage image_;
    double tpp_;
    QPainter painter_;
    std::unique_ptr<kvr::gdi::PainterDeviceContext> dc_;
    std::vector<QLine> pending_;
    PenKey pendingPen_{};
    std::vector<QRect> dots_;
    uint32_t dotColour_ = 0;
};

}  // namespace kvr::plan
