#pragma once
// The owner of placed raster images as a plan view would be one: a window
// holding a picture box with a Northing-up world scale, the images in
// Raster::RasterImages, drawn on every redraw, and the pointer forwarded to
// their handle members (SetMousePointer while no button is down, Grab on a
// press, Update while dragging, Ungrab and a redraw on release).
#include <QImage>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "KVRImage.h"
#include "PictureBox.h"
#include "RasterManager.h"
#include "RasterPictureBox.h"

namespace raster_test {

class RasterHost final : public QWidget, public raster::RasterImageOwner {
public:
    // A surface of width x height pixels showing the world window (minX..maxX,
    // minY..maxY) fitted, Northing up.
    RasterHost(int width, int height, double minX, double maxX, double minY, double maxY);
    ~RasterHost() override;

    kvr::plan::PictureBox& surface() { return surface_; }
    // Places an image in a new slot of RasterImages; 0 when it was not set up.
    int place(const std::string& name, const std::string& picture, double x, double y, double width, double height,
              double rotation);
    raster::KVRImage& image(int index);
    // After the Raster Manager's OK: places its picture (Raster::RasterFileName)
    // where its results put it, in the slot whose hidden box OK filled; 0
    // when the results place nothing.
    int placeRectified(const std::string& name);
    // After re-rectifying image `index`: gives it the results' placement.
    bool applyRectified(int index);
    // The hidden picture boxes, one per slot (the Raster Manager's OK fills one).
    std::vector<std::unique_ptr<raster::RasterPictureBox>>& picEditObsInvisible() override { return hiddenBoxes_; }
    // Removes an image from the surface and from its slot.
    void removeImage(int index);
    // Clears the surface and draws every image (Draw with the host's
    // reduction), then the handles of the current image.
    void redraw();
    // The world point at a surface pixel, and the pixel of a world point.
    QPointF worldAt(QPointF pixel) const;
    QPoint pixelOf(double x, double y);

    // Reduction the host passes to Draw.
    double divFactor = 1, maxWidth = 1e9, maxHeight = 1e9;
    // The image whose handles are shown and which receives the pointer.
    int current = 0;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    static int16_t buttonsOf(Qt::MouseButtons b);
    kvr::plan::PictureBox surface_;
    std::vector<std::unique_ptr<raster::RasterPictureBox>> hiddenBoxes_;
    bool dragging_ = false;
};

// A picture file of w x h pixels: four coloured quadrants (red top-left,
// green top-right, blue bottom-left, white bottom-right) as a 24-bit PNG.
std::string quadrantPicture(const std::string& path, int w, int h);

}  // namespace raster_test
