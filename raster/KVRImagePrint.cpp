// Printing a placed raster picture on the page its caller began: turned with
// the plan, stretched to the plan's print scale, the corners the turn adds
// white, and kept within the printed window of the plan.
#include <FreeImage.h>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

#include "Errors.h"
#include "Interaction.h"
#include "KVRImage.h"
#include "KVRImageSupport.h"
#include "MATHSLIB.h"
#include "PlanDrawContext.h"
#include "PrinterObject.h"
#include "Raster.h"
#include "RenderEngineDrawScale.h"
#include "geomcalc.h"

namespace raster {

namespace {

constexpr double HalfPi = KVRImage::Pi / 2;
constexpr double ThreeHalfPi = 3 * KVRImage::Pi / 2;

}  // namespace

void KVRImage::PrintMe(double screenRotation, double rotateAboutX, double rotateAboutY, double originX, double originY,
                       double extremeX, double extremeY, int16_t&, RasterPictureBox*& hiddenPicBox) {
    if (!isSetup_ || !visible_) return;
    if (!hiddenPicBox) hiddenPicBox = invisible_;
    // Working boxes of our own stand in for boxes the caller and the object lack.
    RasterPictureBox ownWork, ownInvisible;
    RasterPictureBox& work = hiddenPicBox ? *hiddenPicBox : ownWork;
    RasterPictureBox& invisible = invisible_ ? *invisible_ : ownInvisible;

    // A picture file that is gone is said once and left out.
    if (!exactFileExists(picturePath_)) {
        reportUnreadable();
        return;
    }
    double cx = 0, cy = 0, e0 = 0, n0 = 0, w = 0, h = 0, e2 = 0, n2 = 0;
    if (!Raster::ImageMappingPoints(*this, cx, cy, e0, n0, w, h, e2, n2, work)) {
        reportUnreadable();
        return;
    }
    reportedUnreadable_.clear();
    if (!Raster::DrawRasterFromFile(invisible, picturePath_, cx, cy, w, h, e0, n0, e2, n2, true)) return;

    Errors::StepRunner run("Printing Raster Image");
    FIBITMAP* turned = nullptr;
    run.step([&] {
        double minX = 0, maxX = 0, maxY = 0, minY = 0;
        if (!GetImageLimits(minX, maxX, maxY, minY)) return;
        double r = rotation_;
        if (r > HalfPi && r < Pi) r -= HalfPi;
        else if (r > ThreeHalfPi) r -= ThreeHalfPi;
        Raster::Corners x{}, y{};
        Raster::ImageInscribedCorners(*this, minX, maxX, maxY, minY, r, x, y);
        double boxMinX = 1e20, boxMinY = 1e20, boxMaxX = -1e20, boxMaxY = -1e20;
        for (size_t i = 1; i <= 4; ++i) {
            geomcalc::ROTATEXYCLOCKWISEAROUNDAB(x[i], y[i], screenRotation, rotateAboutX, rotateAboutY, x[i], y[i]);
            if (x[i] < boxMinX) boxMinX = x[i];
            if (x[i] > boxMaxX) boxMaxX = x[i];
            if (y[i] < boxMinY) boxMinY = y[i];
            if (y[i] > boxMaxY) boxMaxY = y[i];
        }
        geomcalc::ROTATEXYCLOCKWISEAROUNDAB(e0, n0, screenRotation, rotateAboutX, rotateAboutY, e0, n0);
        geomcalc::ROTATEXYCLOCKWISEAROUNDAB(e2, n2, screenRotation, rotateAboutX, rotateAboutY, e2, n2);
        const double left = RenderEngine::WorldToScreenX(boxMinX), top = RenderEngine::WorldToScreenY(boxMaxY);
        const double width = RenderEngine::WorldToScreenX(boxMaxX) - left;
        const double height = RenderEngine::WorldToScreenY(boxMinY) - top;

        // The picture turned by its own rotation and the plan's together.
        Raster::DrawRasterFromFile(invisible, picturePath_, cx, cy, w, h, e0, n0, e2, n2, false);
        int32_t w0 = 0, h0 = 0;
        FIBITMAP* file = nullptr;
        if (imaging_->LoadFromFile(picturePath_, file, -1, 0)) {
            imaging_->GetWidth(file, w0);
            imaging_->GetHeight(file, h0);
        }
        imaging_->Unload(file);
        if (invisible.Picture().isNull() || !imaging_->ImageFromPicture(invisible.Picture(), turned, 0)) return;
        int32_t turnedWidth = 0, turnedHeight = 0;
        imaging_->GetWidth(turned, turnedWidth);
        imaging_->GetHeight(turned, turnedHeight);
        // Where the unturned picture lies in the turned bitmap: its exact
        // turned box, centred in the library's slightly larger canvas.
        std::array<float, 5> ix{}, iy{};
        RotatedImageCorners(w0, h0, Raster::LastRasterRotation, ix, iy);
        const double exactWidth = std::max({ix[1], ix[2], ix[3], ix[4]});
        const double exactHeight = std::max({iy[1], iy[2], iy[3], iy[4]});
        const double dx = (turnedWidth - exactWidth) / 2, dy = (turnedHeight - exactHeight) / 2;
        std::vector<uint8_t> red, green, blue;
        int32_t pw = 0, ph = 0;
        if (imaging_->GetPixelPlanes(turned, red, green, blue, pw, ph)) {
            const auto at = [&](size_t i) { return QPointF(ix[i] + dx, iy[i] + dy); };
            whitenOutside(red, green, blue, pw, ph, {at(1), at(3), at(4), at(2)});
            if (!imaging_->SetPixelPlanes(turned, red, green, blue))
                kvr::ui::msgBox("Failed Replacing Image", kvr::ui::vbOKOnly, "Error");
        }
        int32_t sx = 0, sy = 0, sw = turnedWidth, sh = turnedHeight;
        if (w0 > 0 && h0 > 0 && roundToPixel(dx, sx) && roundToPixel(dy, sy) && roundToPixel(exactWidth, sw) &&
            roundToPixel(exactHeight, sh)) {
            sw = std::clamp(sw, 1, turnedWidth), sh = std::clamp(sh, 1, turnedHeight);
            sx = std::clamp(sx, 0, turnedWidth - sw), sy = std::clamp(sy, 0, turnedHeight - sh);
        } else {
            sx = sy = 0, sw = turnedWidth, sh = turnedHeight;
        }

        // Page pixels.
        const double tx = PlanDrawContext.twipsPerPixelX, ty = PlanDrawContext.twipsPerPixelY;
        if (!(tx > 0) || !(ty > 0)) return;
        int32_t px = 0, py = 0, pw2 = 0, ph2 = 0, wx1 = 0, wy1 = 0, wx2 = 0, wy2 = 0;
        if (!roundToPixel(left / tx, px) || !roundToPixel(top / ty, py) || !roundToPixel(width / tx, pw2) ||
            !roundToPixel(height / ty, ph2) || !roundToPixel(RenderEngine::WorldToScreenX(originX) / tx, wx1) ||
            !roundToPixel(RenderEngine::WorldToScreenY(originY) / ty, wy1) ||
            !roundToPixel(RenderEngine::WorldToScreenX(extremeX) / tx, wx2) ||
            !roundToPixel(RenderEngine::WorldToScreenY(extremeY) / ty, wy2))
            return;
        if (pw2 <= 0 || ph2 <= 0) return;
        const bool inside = geomcalc::FNINBOX(wx1, wy2, wx2, wy1, px, py) != 0 &&
                            geomcalc::FNINBOX(wx1, wy2, wx2, wy1, double(px) + pw2, double(py) + ph2) != 0;
        // Crossing the window's edge: clipped to the window, the page around
        // it and what was printed before left as they were. Outside it:
        // nothing is printed.
        const QRect window(std::min(wx1, wx2), std::min(wy1, wy2), std::abs(wx2 - wx1), std::abs(wy1 - wy2));
        if (!inside && !window.intersects(QRect(px, py, pw2, ph2))) return;
        // Only the picture's own quadrilateral is painted, so the corners the
        // turn adds never cover what was printed before beside it.
        QPolygonF outline;
        for (size_t i = 1; i <= 4; ++i)
            outline << QPointF(RenderEngine::WorldToScreenX(x[i]) / tx, RenderEngine::WorldToScreenY(y[i]) / ty);
        QPainterPath clip;
        clip.addPolygon(outline);
        clip.closeSubpath();
        QPainter& page = kvr::ui::Printer().painter();
        page.save();
        page.setClipPath(clip);
        if (!inside) page.setClipRect(window, Qt::IntersectClip);
        const bool painted = imaging_->PaintToDC(turned, &page, px, py, pw2, ph2, sx, sy, sw, sh, SRCCOPY);
        page.restore();
        if (!painted) kvr::ui::msgBox("Failed Rendering Image", kvr::ui::vbOKOnly, "Error");
    });
    imaging_->Unload(turned);
    // The working box again holds the picture turned by its own rotation only.
    if (Raster::ImageMappingPoints(*this, cx, cy, e0, n0, w, h, e2, n2, work))
        Raster::DrawRasterFromFile(invisible, picturePath_, cx, cy, w, h, e0, n0, e2, n2, true);
}

}  // namespace raster
