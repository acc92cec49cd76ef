/*
 * Keeps a raster image's placement valid and derives points from it. Names, paths and sizes are
 * checked in loops that ask ValueWarning for a replacement until the value passes or the answer is
 * not 1, with each check running inside an Errors::StepRunner step. Nothing is stored until every
 * check in Setup passes, and most setters do nothing before Setup. Every change to position, size
 * or rotation clears handlesValid_, and CalcHandleCentres then rebuilds the nine cached handle
 * points on the next read. The extents, the insertion point and the text form read those points.
 */
#include "KVRImage.h"

#include <FreeImage.h>

#include <cmath>
#include <filesystem>

#include "Errors.h"
#include "Interaction.h"
#include "KVRImageSupport.h"
#include "MATHSLIB.h"
#include "PathLayer.h"
#include "RtError.h"
#include "RtNumber.h"
#include "ShortestNumber.h"

namespace raster {

// An empty path or one with a wildcard never counts. Otherwise the resolved path must be an
// existing regular file, so a directory fails, and the error_code overload turns filesystem errors
// into false instead of an exception.
bool exactFileExists(const std::string& path) {
    if (path.empty() || kvr::path::hasWildcard(path)) return false;
    const auto found = kvr::path::resolveExisting(path);
    std::error_code ec;
    return found && std::filesystem::is_regular_file(*found, ec);
}

namespace {

// Rotations further than this many turns out are brought back in one step
// (repeated subtraction would take for ever).
constexpr double FarTurns = 1024;

std::string yesNo(bool b) { return b ? "True" : "False"; }

// A world value to the millimetre, in its shortest form.
std::string worldText(double v) { return kvr::num::shortest(kvr::rt::roundDecimal(v, 3)); }

}  // namespace

double KVRImage::handleOffset(int i, int column) {
    return column == 0 ? ((i % 3) - 1) * 0.5 : ((i / 3) - 1) * -0.5;
}

KVRImage::KVRImage() : imaging_(std::make_unique<Imaging>()) {}

// The reservation ends with the image. No call into the interaction
// services: an image left in the image table is destroyed at exit, after them.
KVRImage::~KVRImage() = default;

// A far value is first reduced by fmod, which keeps its sign, and the loops then bring it into 0
// to FullTurn inclusive. For example, -1 becomes about 5.283, while FullTurn itself stays because
// the test is > rather than >=.
double KVRImage::normalised(double rotation) {
    if (std::abs(rotation) > FarTurns * FullTurn) rotation = std::fmod(rotation, FullTurn);
    while (rotation > FullTurn) rotation -= FullTurn;
    while (rotation < 0) rotation += FullTurn;
    return rotation;
}

int32_t KVRImage::warn(const std::string& source, const std::string& message, int32_t warningNo,
                       kvr::rt::Variant& returnParam) {
    // The answer starts at 0, so a missing handler, or one that leaves the answer alone, counts as
    // declining.
    int32_t action = 0;
    if (ValueWarning) ValueWarning(source, message, warningNo, action, returnParam);
    return action;
}

bool KVRImage::ValidateName(std::string& value, const std::string& source) {
    Errors::StepRunner run("Ensuring Name for Raster Image Valid");
    bool valid = false;
    run.step([&] {
        while (value.empty()) {
            kvr::rt::Variant replacement;
            // Any answer other than 1 abandons the check, leaving `valid` false so that the caller
            // discards the value.
            if (warn(source, "The name can't be blank.", 0, replacement) != 1) return;
            value = replacement.toText();
        }
        valid = true;
    });
    return valid;
}

bool KVRImage::validateSize(double& value, const std::string& source, int32_t warningNo, const std::string& message,
                            const std::string& title) {
    Errors::StepRunner run(title);
    bool valid = false;
    run.step([&] {
        // The negated comparison also catches NaN, for which value > 0 is false, and isfinite
        // rejects infinities.
        while (!(value > 0) || !std::isfinite(value)) {
            kvr::rt::Variant replacement;
            if (warn(source, message, warningNo, replacement) != 1) return;
            value = replacement.toNumber();
        }
        valid = true;
    });
    return valid;
}

bool KVRImage::ValidateDisplayWidth(double& value, const std::string& source) {
    return validateSize(value, source, 2,
                        "Display Width is less than or equal to 0. Please re-enter a positive non-zero value.",
                        "Ensuring Display Width for Raster Image Valid");
}

bool KVRImage::ValidateDisplayHeight(double& value, const std::string& source) {
    return validateSize(value, source, 3,
                        "Display height is less than or equal to 0. Please re-enter a positive non-zero value.",
                        "Ensuring Display Height For Raster Image Valid");
}

void KVRImage::Setup(bool, std::string name, std::string picturePath, double xPosition, double yPosition,
                     kvr::ui::DrawingSurface* destination, double displayWidth, double displayHeight, double rotation,
                     bool visible, bool active, bool useHandles, bool lockBitmap, const std::string& rectifyData) {
    // A second call returns at once, so placement can change only through the setters.
    if (isSetup_) return;
    Errors::StepRunner run("Setting Up Raster Image Object");
    run.step([&] {
        // The checks run in order, and the first one declined returns from the step before any
        // field has been assigned, so a failed Setup leaves the image unplaced.
        if (!ValidateName(name, "Setup")) return;
        // Only that exact file counts: a pattern names no file.
        while (!exactFileExists(picturePath)) {
            kvr::rt::Variant replacement;
            if (warn("Setup", picturePath + " doesn't appear to be a valid directory.", 1, replacement) != 1) return;
            picturePath = replacement.toText();
        }
        if (!ValidateDisplayWidth(displayWidth, "Setup")) return;
        // A null destination fails without any warning being offered.
        if (!ValidateDisplayHeight(displayHeight, "Setup") || !destination) return;
        // A placement that is not a number places nothing.
        if (!std::isfinite(xPosition) || !std::isfinite(yPosition) || !std::isfinite(rotation)) return;
        name_ = name;
        picturePath_ = picturePath;
        xPosition_ = xPosition;
        yPosition_ = yPosition;
        destination_ = destination;
        displayWidth_ = displayWidth;
        displayHeight_ = displayHeight;
        handlesValid_ = false;
        rotation_ = normalised(rotation);
        visible_ = visible;
        lockBitmap_ = lockBitmap;
        useHandles_ = useHandles;
        extraInfo_ = rectifyData;
        isSetup_ = true;
        // This runs after isSetup_ is set, because ReserveMemory does nothing before then.
        if (active) ReserveMemory();
    });
}

void KVRImage::setName(std::string value) {
    if (!isSetup_) return;
    // The copy is validated, possibly replaced through the warning, and stored only when it
    // passes.
    if (ValidateName(value, "Setting the Name Directly")) name_ = value;
}

void KVRImage::setVisible(bool value) {
    if (isSetup_) visible_ = value;
}

void KVRImage::setXPosition(double value) {
    // Non-finite positions are ignored without a warning, and the same holds for rotation.
    if (!isSetup_ || !std::isfinite(value)) return;
    handlesValid_ = false;
    xPosition_ = value;
}

void KVRImage::setYPosition(double value) {
    if (!isSetup_ || !std::isfinite(value)) return;
    handlesValid_ = false;
    yPosition_ = value;
}

void KVRImage::setRotation(double value) {
    if (!isSetup_ || !std::isfinite(value)) return;
    rotation_ = normalised(value);
    handlesValid_ = false;
}

void KVRImage::setDisplayWidth(double value) {
    if (!isSetup_) return;
    if (!ValidateDisplayWidth(value, "Setting Display Width Directly")) return;
    handlesValid_ = false;
    displayWidth_ = value;
}

void KVRImage::setDisplayHeight(double value) {
    if (!isSetup_) return;
    if (!ValidateDisplayHeight(value, "Setting Display Height Directly")) return;
    handlesValid_ = false;
    displayHeight_ = value;
}

// The atan of the slope is moved into 0 to 2 pi by quadrant: from (0,0) to (-1,1) gives -pi/4 + pi
// = 3pi/4, and to (1,-1) gives -pi/4 + 2pi = 7pi/4. A vertical vector gives a quarter turn upward
// and 1.5 pi downward.
bool KVRImage::AngleFromPositiveXAxis(double p, double q, double r, double s, double& angle) {
    const double dx = r - p, dy = s - q;
    if (std::abs(dx) <= 0.0001) {
        if (std::abs(dy) <= 0.0001) return false;
        angle = dy > 0.0001 ? 1.570796326794895 : 1.5 * Pi;
        return true;
    }
    const double a = std::atan(dy / dx);
    if (dx < 0) angle = a + Pi;
    else if (dy < 0) angle = a + 2 * Pi;
    else angle = a;
    return true;
}

void KVRImage::CalcHandleCentres() {
    if (handlesValid_) return;
    // Each off-centre handle's offset along the picture's axes is turned into a distance and an
    // angle, rotated and added to the centre. With width 10, height 4 and rotation 0, handle 6 has
    // offset (-5,-2) and lands at the centre plus (-5,-2).
    for (int i = 0; i <= 8; ++i) {
        if (i == 4) {
            handleCentres_[4] = {xPosition_, yPosition_};
            continue;
        }
        const double ox = handleOffset(i, 0) * displayWidth_, oy = handleOffset(i, 1) * displayHeight_;
        double a = 0;
        // The result is ignored. An offset can be zero only when the sizes are zero, and then d is
        // 0, so the angle has no effect.
        AngleFromPositiveXAxis(0, 0, ox, oy, a);
        a += rotation_;
        const double d = std::sqrt(ox * ox + oy * oy);
        handleCentres_[size_t(i)] = {xPosition_ + d * std::cos(a), yPosition_ + d * std::sin(a)};
    }
    handlesValid_ = true;
}

std::array<double, 2> KVRImage::handleCentre(int i) {
    CalcHandleCentres();
    // at() throws for an index outside 0 to 8.
    return handleCentres_.at(size_t(i));
}

double KVRImage::InsertionPointEasting() { return handleCentre(6)[0]; }

double KVRImage::InsertionPointNorthing() { return handleCentre(6)[1]; }

void KVRImage::InsertionPoint(double x, double y) {
    const auto corner = handleCentre(6);
    // d is half the diagonal, and atan(h/w) plus the rotation points from the bottom-left corner
    // to the centre. With w = 10, h = 4 and no rotation, the centre lands at (x+5, y+2).
    const double d = MATHSLIB::calcPlanDistance(xPosition_, yPosition_, corner[0], corner[1]);
    if (displayWidth_ == 0) kvr::rt::raise(kvr::rt::DivisionByZero);
    const double a = std::atan(displayHeight_ / displayWidth_) + rotation_;
    xPosition_ = x + d * std::cos(a);
    yPosition_ = y + d * std::sin(a);
    handlesValid_ = false;
}

void KVRImage::Extents(double& minEasting, double& minNorthing, double& maxEasting, double& maxNorthing) {
    CalcHandleCentres();
    double minX = handleCentres_[0][0], maxX = minX, minY = handleCentres_[0][1], maxY = minY;
    for (int i = 1; i <= 8; ++i) {
        minX = std::min(minX, handleCentres_[size_t(i)][0]);
        maxX = std::max(maxX, handleCentres_[size_t(i)][0]);
        minY = std::min(minY, handleCentres_[size_t(i)][1]);
        maxY = std::max(maxY, handleCentres_[size_t(i)][1]);
    }
    minEasting = minX, minNorthing = minY, maxEasting = maxX, maxNorthing = maxY;
}

bool KVRImage::GetImageLimits(double& minX, double& maxX, double& maxY, double& minY) {
    CalcHandleCentres();
    minX = maxX = handleCentres_[0][0];
    maxY = minY = handleCentres_[0][1];
    // The comparisons start from point 0, so the else-if chains cannot skip a limit. The output
    // order is minX, maxX, maxY, minY.
    for (int i : {0, 2, 6, 8}) {
        const auto& p = handleCentres_[size_t(i)];
        if (p[0] > maxX) maxX = p[0];
        else if (p[0] < minX) minX = p[0];
        if (p[1] > maxY) maxY = p[1];
        else if (p[1] < minY) minY = p[1];
    }
    return true;
}

void KVRImage::ReserveMemory() {
    if (isSetup_ && !memoryReserved_) memoryReserved_ = true;
}

void KVRImage::ReleaseMemory() {
    // The imaging object stays: the drawing, printing and text members use it
    // for the image's whole life.
    if (memoryReserved_) memoryReserved_ = false;
    // Pending UI events are processed on every call, even when nothing was reserved.
    kvr::ui::interaction().processEvents();
}

std::string KVRImage::ToString() {
    Errors::StepRunner run("ToString Method");
    std::string text;
    run.step([&] {
        // The picture is loaded only to read its pixel size and is unloaded straight away. A
        // failed load leaves the text empty.
        FIBITMAP* bitmap = nullptr;
        if (!imaging_->LoadFromFile(picturePath_, bitmap, -1, 0)) {
            // After a failed load the handle is still null, so this unload does nothing.
            imaging_->Unload(bitmap);
            return;
        }
        int32_t width = 0, height = 0;
        imaging_->GetWidth(bitmap, width);
        imaging_->GetHeight(bitmap, height);
        imaging_->Unload(bitmap);
        // Lines end with "\n\r" in that order.
        const std::string end = "\n\r";
        text = "Name:" + name_ + end;
        text += "Full Picture Height (in pixels): " + std::to_string(height) + end;
        text += "Full Picture Width (in pixels): " + std::to_string(width) + end;
        text += "Setup: " + yesNo(isSetup_) + end;
        text += "Visible: " + yesNo(visible_) + end;
        // World values are rounded to three decimals, so 123.45678 prints as 123.457. The rotation
        // is printed unrounded.
        text += "X Position: " + worldText(xPosition_) + ";   Y Position: " + worldText(yPosition_) + end;
        text += "Rotation: " + kvr::num::shortest(rotation_) + end;
        text += "Display Width: " + worldText(displayWidth_) + ";   Display Height: " + worldText(displayHeight_) + end;
    });
    return text;
}

}  // namespace raster
