/*
 * Holds the program-wide table of placed raster images and the results the Raster Manager leaves
 * behind, and computes the geometry that ties a picture to world coordinates. resetState,
 * registered with the runtime's state reset, puts that state back to its start. AngleFromPositiveX
 * underlies most of the rest: CheckRotationParameters turns two picture-to-world pairs into a
 * rotation, and DrawRasterFromFile applies it to a freshly loaded picture and records it in
 * LastRasterRotation. ImageMappingPoints derives such pairs from an already placed image, and the
 * corner procedures turn rotations and box sizes into corner points. Most bodies run as
 * Errors::StepRunner steps and report success through a flag set as the step's last act.
 */
#include "Raster.h"

#include <cmath>
#include <limits>

#include "Errors.h"
#include "GlobalState.h"
#include "Interaction.h"
#include "MFreeImage.h"
#include "Progometer.h"
#include "RtError.h"
#include "RtNumber.h"

namespace Raster {

std::vector<std::unique_ptr<raster::KVRImage>> RasterImages(1);
std::vector<int16_t> RasterImageMarks(1);
raster::KVRImage* CurrentRasterImage = nullptr;
double LastRasterRotation = 0;
std::string RasterFileName, RasterOpenFileName;
double RasterImageX1 = 0, RasterImageY1 = 0, RasterImageX2 = 0, RasterImageY2 = 0;
double RasterEasting1 = 0, RasterNorthing1 = 0, RasterEasting2 = 0, RasterNorthing2 = 0;
double RasterMinEasting = 0, RasterMinNorthing = 0, RasterMaxEasting = 0, RasterMaxNorthing = 0;
std::function<kvr::ui::StatusLine*()> HostStatusLine;

// CurrentRasterImage is cleared before the table, so the raw pointer never outlives the images the
// clear destroys; the table and marks return to slot 0 alone.
void resetState() {
    CurrentRasterImage = nullptr;
    RasterImages.clear();
    RasterImages.resize(1);
    RasterImageMarks.assign(1, 0);
    LastRasterRotation = 0;
    RasterFileName.clear();
    RasterOpenFileName.clear();
    RasterImageX1 = RasterImageY1 = RasterImageX2 = RasterImageY2 = 0;
    RasterEasting1 = RasterNorthing1 = RasterEasting2 = RasterNorthing2 = 0;
    RasterMinEasting = RasterMinNorthing = RasterMaxEasting = RasterMaxNorthing = 0;
    HostStatusLine = nullptr;
}

namespace {
// The constant exists only so the registration runs during static initialisation.
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset(&resetState);
}  // namespace

std::string rotationMessage() {
    return "Invalid rotation parameters stored on file. Please\r\ndo mapping in Raster Manager again and save.";
}

namespace {

// std::hypot keeps the sum of squares from overflowing for very large coordinates.
double pictureDistance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

template <class T>
bool maxMin(std::span<const T> values, T& maximum, T& minimum, const char* title) {
    Errors::StepRunner run(title);
    bool found = false;
    run.step([&] {
        if (values.size() == 1) return;
        // Leading not-a-number values are skipped so that the maximum and minimum start from a
        // real number; for {NaN, 3, 7, 1} both start at 3 and end as 7 and 1.
        size_t i = 0;
        while (i < values.size() && std::isnan(values[i])) ++i;
        if (i == values.size()) return;
        T mx = values[i], mn = values[i];
        for (; i < values.size(); ++i) {
            if (std::isnan(values[i])) continue;
            // The else is sound because the minimum never exceeds the maximum, so one value cannot
            // be both a new maximum and a new minimum.
            if (values[i] > mx) mx = values[i];
            else if (values[i] < mn) mn = values[i];
        }
        maximum = mx, minimum = mn;
        found = true;
    });
    return found;
}

// Shows a status text on the host's status line for as long as it lives,
// and puts the text it found back.
class StatusText {
public:
    // With no host line the object does nothing; otherwise the current text is kept, so that the
    // destructor can restore it on every return path.
    explicit StatusText(const std::string& text) : line_(HostStatusLine ? HostStatusLine() : nullptr) {
        if (!line_) return;
        kept_ = line_->SimpleText();
        line_->setSimpleText(text);
        line_->Refresh();
    }
    ~StatusText() {
        if (!line_) return;
        line_->Refresh();
        line_->setSimpleText(kept_);
        line_->Refresh();
    }

private:
    kvr::ui::StatusLine* line_;
    std::string kept_;
};

}  // namespace

// Within the tolerance dx counts as zero and the angle is a right angle up or down; otherwise atan
// gives (-π/2, π/2), the left half adds π and the lower right quarter adds 2π. Example: (0,0) to
// (1,-1) gives atan(-1) + 2 × 3.1415926 ≈ 5.498.
bool AngleFromPositiveX(double x1, double y1, double x2, double y2, double& angle, double tolerance) {
    const double dx = x2 - x1, dy = y2 - y1, t = tolerance;
    if (-t <= dx && dx <= t) {
        if (dy > t) angle = ShortPi / 2;
        else if (dy < -t) angle = 3 * ShortPi / 2;
        else return false;
        return true;
    }
    // Not-a-number fails every tolerance comparison above and is rejected here, as are infinities.
    if (!std::isfinite(dx) || !std::isfinite(dy)) return false;
    double a = std::atan(dy / dx);
    if (dx < -t) a += ShortPi;
    else if (dy < 0) a += 2 * ShortPi;
    angle = a;
    return true;
}

// Example: (1, 0) about (0, 0) by π/2 gives c = 0, s = 1, so (0, -1): a quarter turn clockwise
// with Y up.
void RotatePoints(double x, double y, double angle, double cx, double cy, double& newX, double& newY) {
    const double c = std::cos(angle), s = std::sin(angle);
    newX = cx + (x - cx) * c + (y - cy) * s;
    newY = cy + (y - cy) * c - (x - cx) * s;
}

void RotationOffsets(raster::RasterPictureBox& box, double h, double w, double angle, Corners& cornerX,
                     Corners& cornerY, double& offsetX, double& offsetY, int32_t& scaleWidth, int32_t& scaleHeight) {
    using Box = raster::RasterPictureBox;
    Errors::StepRunner run("Calculating Rotation Offsets");
    run.step([&] {
        // The border: the outer height (twips, the form's scale) in the box's
        // scale, less the inside.
        const int16_t b = kvr::rt::CInt(box.convert(box.Height(), Box::Twips, box.ScaleMode()) - box.ScaleHeight());
        // Element 0 is padding; corners 1 to 4 are top-left, top-right, bottom-left and
        // bottom-right, turned about the picture's centre.
        const double px[5] = {0, 0, w, 0, w}, py[5] = {0, 0, 0, h, h};
        for (int i = 1; i <= 4; ++i) RotatePoints(px[i], py[i], angle, w / 2, h / 2, cornerX[size_t(i)], cornerY[size_t(i)]);
        double maxX = 0, minX = 0, maxY = 0, minY = 0;
        maxMin<double>(std::span<const double>(cornerX).subspan(1), maxX, minX, "Getting Maximum and Minimum Doubles");
        maxMin<double>(std::span<const double>(cornerY).subspan(1), maxY, minY, "Getting Maximum and Minimum Doubles");
        // Example: w 100, h 50, angle π/2 about (50, 25) gives corners (25, 75), (25, -25), (75,
        // 75), (75, -25): ranges 50 by 100, offsets -25 and 25.
        const double widthRange = maxX - minX, heightRange = maxY - minY;
        // The scale size is read before the resize below changes it.
        scaleWidth = kvr::rt::CLng(box.ScaleWidth());
        scaleHeight = kvr::rt::CLng(box.ScaleHeight());
        // The border is added back so that the inside of the resized box equals the turned ranges.
        box.setHeight(box.convert(heightRange + b, box.ScaleMode(), Box::Twips));
        box.setWidth(box.convert(widthRange + b, box.ScaleMode(), Box::Twips));
        offsetX = -minX, offsetY = -minY;
        for (int i = 1; i <= 4; ++i) cornerX[size_t(i)] += offsetX, cornerY[size_t(i)] += offsetY;
    });
}

void CornerCoordinates(double, double x1, double y1, double x2, double y2, double e1, double n1, double e2, double n2,
                       Corners& cornerX, Corners& cornerY, double pointAngle, double& minE, double& maxE,
                       double& minN, double& maxN, double& eRange, double& nRange) {
    Errors::StepRunner run("Determining Coordinates of Corners");
    run.step([&] {
        const double picture = pictureDistance(x1, y1, x2, y2);
        // Coinciding picture points have no scale; the raised error is handled by the step.
        if (picture == 0) kvr::rt::raise(kvr::rt::DivisionByZero);
        // Example: picture points 100 pixels apart and world points 250 apart give s = 2.5 world
        // units per pixel.
        const double s = pictureDistance(e1, n1, e2, n2) / picture;
        double a1 = 0;
        // A failed angle leaves a1 at 0.
        AngleFromPositiveX(cornerX[1], -cornerY[1], cornerX[2], -cornerY[2], a1, ZeroTolerance);
        a1 += pointAngle;
        const double r1 = std::sqrt(x1 * x1 + y1 * y1);
        Corners e{}, n{};
        e[1] = e1 - r1 * s * std::cos(a1);
        n[1] = n1 - r1 * s * std::sin(a1);
        for (size_t i = 2; i <= 4; ++i) {
            double ai = 0;
            AngleFromPositiveX(cornerX[1], -cornerY[1], cornerX[i], -cornerY[i], ai, ZeroTolerance);
            const double di = pictureDistance(cornerX[1], cornerY[1], cornerX[i], cornerY[i]);
            e[i] = e[1] + di * s * std::cos(ai);
            n[i] = n[1] + di * s * std::sin(ai);
        }
        maxMin<double>(std::span<const double>(e).subspan(1), maxE, minE, "Getting Maximum and Minimum Doubles");
        maxMin<double>(std::span<const double>(n).subspan(1), maxN, minN, "Getting Maximum and Minimum Doubles");
        eRange = maxE - minE;
        nRange = maxN - minN;
    });
}

bool HeightWidthRatio(const std::string& fileName, double& ratio, raster::RasterPictureBox& box) {
    Errors::StepRunner run("Getting the Aspect Ratio of Raster Image");
    bool ok = false;
    run.step([&] {
        // Auto size is on only while the file loads, so the box's scale takes the picture's size.
        box.setAutoSize(true);
        box.setPicture(MFreeImage::LoadImageFile(fileName));
        box.setAutoSize(false);
        if (box.ScaleWidth() == 0) return;
        ratio = box.ScaleHeight() / box.ScaleWidth();
        ok = true;
    });
    // Done outside the step, so the box is left empty even when loading failed.
    box.setAutoSize(false);
    box.clearPicture();
    return ok;
}

bool ImageMappingPoints(raster::KVRImage& image, double& centreX, double& centreY, double& positionE,
                        double& positionN, double& pixelWidth, double& pixelHeight, double& farE, double& farN,
                        raster::RasterPictureBox& box) {
    Errors::StepRunner run("Getting Mapping Points for Raster Image");
    bool ok = false;
    run.step([&] {
        // Pixel scale mode makes ScaleWidth and ScaleHeight the picture's pixel counts.
        box.setScaleMode(raster::RasterPictureBox::Pixels);
        box.setAutoSize(true);
        box.setPicture(MFreeImage::LoadImageFile(image.PicturePath()));
        box.setAutoSize(false);
        pixelWidth = box.ScaleWidth();
        pixelHeight = box.ScaleHeight();
        box.clearPicture();
        centreX = pixelWidth / 2;
        centreY = pixelHeight / 2;
        positionE = image.XPosition();
        positionN = image.YPosition();
        double a = 0;
        // Example: 200 × 100 pixels, centre (100, 50): from (100, -50) to (200, -100) the angle is
        // atan(-0.5) + 2π ≈ 5.820; a 30 × 40 display size gives d = 50, so the far point lies 25
        // from the position along that angle plus the rotation.
        if (!AngleFromPositiveX(centreX, -centreY, pixelWidth, -pixelHeight, a, ZeroTolerance)) return;
        a += image.Rotation();
        const double d = std::sqrt(image.DisplayWidth() * image.DisplayWidth() +
                                   image.DisplayHeight() * image.DisplayHeight());
        farE = positionE + d * 0.5 * std::cos(a);
        farN = positionN + d * 0.5 * std::sin(a);
        ok = true;
    });
    box.setAutoSize(false);
    box.clearPicture();
    return ok;
}

int16_t NewImageIndex(std::vector<std::unique_ptr<raster::RasterPictureBox>>& hiddenBoxes) {
    Errors::StepRunner run("Getting New Raster Image Index");
    int16_t index = 0;
    run.step([&] {
        if (RasterImages.empty()) RasterImages.resize(1);
        size_t i = 1;
        while (i < RasterImages.size() && RasterImages[i]) ++i;
        if (i > size_t(INT16_MAX)) kvr::rt::raise(kvr::rt::Overflow);
        // A box already held at that index is kept; a new one is made only when the vector is too
        // short.
        if (hiddenBoxes.empty() || i > hiddenBoxes.size() - 1) {
            hiddenBoxes.resize(i + 1);
            hiddenBoxes[i] = std::make_unique<raster::RasterPictureBox>();
        }
        if (i > RasterImages.size() - 1) {
            RasterImages.resize(i + 1);
            RasterImageMarks.resize(i + 1, 0);
        }
        index = int16_t(i);
    });
    return index;
}

bool MaxMinDoubles(std::span<const double> values, double& maximum, double& minimum) {
    return maxMin(values, maximum, minimum, "Getting Maximum and Minimum Doubles");
}

bool MaxMinSingles(std::span<const float> values, float& maximum, float& minimum) {
    return maxMin(values, maximum, minimum, "Getting Maximum and Minimum");
}

void InscribedCorners(double left, double right, double top, double bottom, double rotation, Corners& cornerX,
                      Corners& cornerY) {
    // g is π/2 less the rotation, wrapped above zero, with exactly zero taken as a full turn.
    constexpr double FullTurn = 6.28318530717958;
    double g = LongPi - rotation - LongPi / 2;
    if (g == 0) g = FullTurn;
    while (g < 0) g += FullTurn;
    const double W = right - left, H = top - bottom;
    const double c = std::cos(g), s = std::sin(g);
    const double divisor = c * c - s * s;
    // At 45 degrees the divisor vanishes (to rounding): the box does not fix the rectangle.
    if (std::abs(divisor) < 1e-12 || s == 0) kvr::rt::raise(kvr::rt::DivisionByZero);
    // Solves W = m·c + n·s and H = m·s + n·c for the two side lengths. Example: rotation 0 gives c
    // ≈ 0, s ≈ 1, so m = H and n = W: top-left, top-right, bottom-right, bottom-left.
    const double m = (W * c - H * s) / divisor;
    const double n = (W - m * c) / s;
    cornerX[1] = left, cornerY[1] = bottom + m * s;
    cornerX[2] = left + n * s, cornerY[2] = top;
    cornerX[3] = right, cornerY[3] = top - m * s;
    cornerX[4] = left + m * c, cornerY[4] = bottom;
}

void ImageInscribedCorners(raster::KVRImage& image, double left, double right, double top, double bottom,
                           double rotation, Corners& cornerX, Corners& cornerY) {
    constexpr double FullTurn = 6.28318530717958;
    double g = LongPi - rotation - LongPi / 2;
    if (g == 0) g = FullTurn;
    while (g < 0) g += FullTurn;
    // Near an odd multiple of 45 degrees the box no longer fixes the rectangle.
    if (std::abs(std::cos(2 * g)) > 1e-6) {
        InscribedCorners(left, right, top, bottom, rotation, cornerX, cornerY);
        return;
    }
    // The image's own corners, each on the side of the box it lies nearest:
    // 1 the leftmost, 2 the highest, 3 the rightmost, 4 the lowest.
    std::array<std::array<double, 2>, 4> p = {image.handleCentre(0), image.handleCentre(2), image.handleCentre(8),
                                               image.handleCentre(6)};
    const auto pick = [&](size_t slot, auto better) {
        size_t best = 0;
        // Comparisons are strict, so on a tie the point earlier in p keeps the slot.
        for (size_t i = 1; i < 4; ++i)
            if (better(p[i], p[best])) best = i;
        cornerX[slot] = p[best][0], cornerY[slot] = p[best][1];
    };
    pick(1, [](const auto& a, const auto& b) { return a[0] < b[0]; });
    pick(2, [](const auto& a, const auto& b) { return a[1] > b[1]; });
    pick(3, [](const auto& a, const auto& b) { return a[0] > b[0]; });
    pick(4, [](const auto& a, const auto& b) { return a[1] < b[1]; });
}

bool CheckRotationParameters(double x1, double y1, double x2, double y2, double e1, double n1, double e2, double n2,
                             double& rotation) {
    double a1 = 0, a2 = 0;
    if (!AngleFromPositiveX(x1, -y1, x2, -y2, a1, ZeroTolerance) ||
        !AngleFromPositiveX(e1, n1, e2, n2, a2, ZeroTolerance)) {
        kvr::ui::msgBox(rotationMessage(), kvr::ui::vbOKOnly, kvr::ui::ProgramTitle);
        return false;
    }
    // Example: picture points along +X (angle 0) and world points due north (about π/2) give about
    // π/2. The difference is not wrapped, so it can be negative.
    rotation = a2 - a1;
    return true;
}

bool DrawRasterFromFile(raster::RasterPictureBox& box, const std::string& fileName, double x1, double y1, double x2,
                        double y2, double e1, double n1, double e2, double n2, bool forPrinter) {
    Errors::StepRunner run("Drawing Raster Image from file");
    double rotation = 0;
    bool checked = false;
    // A failed step and a rejected placement both return before any status text is shown.
    if (!run.step([&] { checked = CheckRotationParameters(x1, y1, x2, y2, e1, n1, e2, n2, rotation); }) || !checked)
        return false;
    // Recorded before loading, so it holds even when the load or the turn fails.
    LastRasterRotation = rotation;
    const StatusText status(forPrinter ? "Preparing Raster Image For Printer" : "Rotating Raster Image");
    if (!run.step([&] {
            box.setAutoSize(true);
            box.setPicture(MFreeImage::LoadImageFile(fileName));
        }))
        return false;
    // RotatePicture takes degrees, hence the factor.
    if (!run.step([&] { box.setPicture(MFreeImage::RotatePicture(box.Picture(), rotation * DegreesPerRadian)); }))
        return false;
    box.Refresh();
    return true;
}

}  // namespace Raster
