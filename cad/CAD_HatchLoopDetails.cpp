/*
 * Keeps a hatch loop's vertices in a zero-based vector behind one-based indexes, along with the
 * hatch pattern name and angle. Setting either the name or the angle recomputes the brush style
 * and fill code from a table of known patterns and their angle pairs.
 */
#include "CAD_HatchLoopDetails.h"

#include <cmath>

#include "RtText.h"
#include "geomcalc.h"

namespace {

// With no points, every index is out of range.
bool inRange(int32_t index, int32_t count) { return index >= 1 && index <= count; }

}  // namespace

void CAD_HatchLoopDetails::EditBulge(int32_t index, double bulge) {
    if (inRange(index, PointCount())) points_[size_t(index - 1)].bulge = bulge;
}

std::optional<double> CAD_HatchLoopDetails::Bulge(int32_t index) const {
    if (!inRange(index, PointCount())) return std::nullopt;
    return points_[size_t(index - 1)].bulge;
}

void CAD_HatchLoopDetails::addPoint(double X, double Y, double z) { points_.push_back({X, Y, z, 0}); }

void CAD_HatchLoopDetails::GetPoint(int32_t index, double& X, double& Y, double& z) const {
    if (!inRange(index, PointCount())) return;
    const Vertex& v = points_[size_t(index - 1)];
    X = v.x;
    Y = v.y;
    z = v.z;
}

void CAD_HatchLoopDetails::EditPoint(int32_t index, double X, double Y, double z) {
    if (!inRange(index, PointCount())) return;
    Vertex& v = points_[size_t(index - 1)];
    v.x = X;
    v.y = Y;
    v.z = z;
}

void CAD_HatchLoopDetails::DeletePoint(int32_t index) {
    // A one-point loop empties whatever the index, even 0 or 99.
    if (PointCount() == 1) {
        points_.clear();
        return;
    }
    if (!inRange(index, PointCount())) return;
    // Later points move down one index.
    points_.erase(points_.begin() + (index - 1));
}

void CAD_HatchLoopDetails::DeleteAllPoints() {
    points_.clear();
    // DeletePoint leaves hasBulges as it is; only this call clears it.
    hasBulges = false;
}

void CAD_HatchLoopDetails::setHatchPatternAngle(double radians) {
    angle_ = radians;
    UpdatePatternIndexes();
}

void CAD_HatchLoopDetails::setHatchPatternName(const std::string& name) {
    name_ = name;
    UpdatePatternIndexes();
}

double CAD_HatchLoopDetails::DegreesToRadians(double degrees) { return degrees / 180 * 3.14159265358979; }

void CAD_HatchLoopDetails::UpdatePatternIndexes() {
    hatchPatternApiIndex = 0;
    // An empty or unknown name keeps style 0 with code 2.
    hatchPatternVbIndex = 2;
    if (name_.empty()) return;
    // The brush style of each pattern at the four pairs of angles, and the
    // style before any angle is tested; the fill code is the style plus 2
    // (1 for a solid fill).
    struct Row {
        const char* name;
        int16_t start;
        int16_t at[4];  // 0 or 180, 45 or 225, 90 or 270, 135 or 315; -1 not tested
    };
    static const Row rows[] = {
        {"_USER", 0, {0, 3, 1, 2}},
        {"SOLID", 8, {-1, -1, -1, -1}},
        {"ANSI31", 3, {3, 1, 2, 0}},
        {"ANSI37", 5, {5, 4, -1, 4}},
        {"NET", 4, {4, 5, -1, 5}},
    };
    // Upper-casing makes the match ignore case, so "ansi31" finds its row.
    const std::string name = kvr::rt::UCase(name_);
    const Row* row = nullptr;
    for (const Row& r : rows)
        if (name == r.name) row = &r;
    if (!row) return;
    auto set = [&](int16_t style) {
        hatchPatternApiIndex = style;
        // Solid style 8 gives code 1; others give style + 2, so ANSI31 at 90° gives style 2 and
        // code 4.
        hatchPatternVbIndex = style == 8 ? 1 : int16_t(style + 2);
    };
    set(row->start);
    // The absolute angle is used, so -45° matches the 45° pair. Angles are not reduced to one
    // turn, so 360° matches no pair and keeps the start style.
    const double a = std::abs(angle_);
    auto equals = [&](double degrees) { return geomcalc::FNEQUALS2(a, DegreesToRadians(degrees), 1e-7) != 0; };
    static const double pairs[4][2] = {{0, 180}, {45, 225}, {90, 270}, {135, 315}};
    for (int i = 0; i < 4; ++i) {
        // An untested angle keeps the start style: ANSI37 at 90° stays 5, and SOLID is always 8.
        // The first matching pair wins.
        if (row->at[i] < 0) continue;
        if (equals(pairs[i][0]) || equals(pairs[i][1])) {
            set(row->at[i]);
            return;
        }
    }
}
