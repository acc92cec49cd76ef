// The background model's queries (positions, triangles, levels, nearest
// point, offset from the nearest line) and its point selection.
#include <algorithm>
#include <cmath>

#include "BoxesAndLines.h"
#include "DTM_TRIANGLE.h"
#include "Interaction.h"
#include "KVRBackgroundModel.h"
#include "MATHLIB3.h"
#include "MATHSLIB.h"
#include "ModelUtils.h"
#include "RenderEngineModelArrays.h"
#include "STRINGsGeometry.h"

// Answers position, layer, triangle, level, nearest-point and nearest-line queries on the
// background model, and keeps its point selection. Index queries check against pointCount_ or
// triangleCount_ and give 0 outside that range. The selection is a 1-based list selected_ (entry 0
// unused) counted by numSelected_, with an upper bound selectionUpper_ as callers count it and a
// per-point flag array isSelected_ that must agree with the list. appendSelected is where list and
// flags grow; addIfNew and addToSelection decide when to call it, and drawSelectedPoint draws or
// erases each change as it is made.
double KVRBackgroundModel::GetX(int32_t idx) const {
    return idx >= 1 && idx <= pointCount_ ? m_.X[idx] : 0.0;
}

double KVRBackgroundModel::GetY(int32_t idx) const {
    return idx >= 1 && idx <= pointCount_ ? m_.Y[idx] : 0.0;
}

int16_t KVRBackgroundModel::getTriangleLayer(int32_t triIdx) const {
    return triIdx >= 1 && triIdx <= triangleCount_ ? m_.EdLayers[triIdx] : int16_t{0};
}

int32_t KVRBackgroundModel::GetTriangle(double x, double y) const {
    int32_t t = 0;
    DTM_TRIANGLE::findTri2(x, y, m_.X, m_.Y, m_.EdTri, m_.EdAdj, triangleCount_, t);
    return t;
}

double KVRBackgroundModel::CalcLevel(double x, double y, bool Dipit) {
    // With no triangles there is no surface, so the level is NoLevel whatever the point.
    if (triangleCount_ <= 0) return kvr::NoLevel;
    int32_t t = 0;
    double level = RenderEngine::GetLevelAtPoint(x, y, m_.EdTri, m_.EdAdj, m_.EdCon, triangleCount_, m_.X, m_.Y,
                                                 m_.Z, t);
    // The dip is taken off only for a point that found a triangle in range and a real level, so a
    // point off the model keeps NoLevel.
    if (Dipit && t > 0 && t <= triangleCount_ && level > kvr::NoLevel) level -= GetLayerDip(m_.EdLayers[t]);
    return level;
}

int32_t KVRBackgroundModel::findNearestPoint(double x, double y) const {
    int32_t nearest = 0;
    // A failed search gives 0, the same as no point.
    if (!ModelUtils::findNearestModelPoint(x, y, m_.X, m_.Y, m_.Z, pointCount_, 0, nearest)) return 0;
    return nearest;
}

double KVRBackgroundModel::DistanceFromNearestline(double x, double y) const {
    // 1e20 stands for "no segment in reach"; the offset kept is signed, but segments compete on
    // its size alone.
    double best = 1e20;
    // Every item may start a segment, the last one included (through its
    // link); the rule of the next item applies while there is one.
    for (int32_t b = 1; b <= lineItemCount_; ++b) {
        const feature_Render::LineFeatureItem& item = lineItems_[b];
        int32_t from = item.PointNumber, to = 0;
        if (item.Link != 0) {
            to = item.Link;
        } else if (b < lineItemCount_) {
            const feature_Render::LineFeatureItem& next = lineItems_[b + 1];
            // The next item carries the line on only if it has the same suffix and definition and
            // does not start a new line.
            if (next.Suffix == item.Suffix && next.DefIndex == item.DefIndex && !next.StartFlag)
                to = next.PointNumber;
        }
        // Segments with no second end, or with either end outside the model's points, are passed
        // over.
        if (to == 0 || from < 1 || from > pointCount_ || to < 1 || to > pointCount_) continue;
        double ax = m_.X[from], ay = m_.Y[from], bx = m_.X[to], by = m_.Y[to];
        double bearing = 0, distance = 0;
        MATHSLIB::calcBearingDistance(ax, ay, bx, by, bearing, distance, 0);
        double along = 0, offset = 0;
        STRINGs::distanceAlongAndOffset(ax, ay, bearing, x, y, along, offset);
        const double length = MATHSLIB::calcPlanDistance(ax, ay, bx, by);
        // A segment counts only where the foot of the perpendicular falls between its ends.
        if (along >= 0 && along <= length && std::fabs(offset) < std::fabs(best)) best = offset;
    }
    return best;
}

// --- Selection ---

void KVRBackgroundModel::resetSelection(int32_t upperBound) {
    // The flags are emptied rather than sized; appendSelected sizes them on first use.
    selected_.assign(static_cast<size_t>(upperBound) + 1, 0);
    selectionUpper_ = upperBound;
    numSelected_ = 0;
    isSelected_.clear();
}

int32_t KVRBackgroundModel::selectedPoint(int32_t k) const {
    return k >= 1 && k <= numSelected_ ? selected_[static_cast<size_t>(k)] : 0;
}

void KVRBackgroundModel::appendSelected(int32_t n) {
    ++numSelected_;
    // The list as callers count it grows to count + 100 when the count
    // reaches its upper bound; the storage underneath grows geometrically.
    if (numSelected_ >= selectionUpper_) selectionUpper_ = numSelected_ + 100;
    // Growth example: with an upper bound of 100, the 100th addition lifts the bound to 200 and
    // selected_ to 201 entries; reserving double the capacity keeps repeated growth from
    // reallocating each time.
    if (static_cast<size_t>(numSelected_) >= selected_.size()) {
        const size_t want = static_cast<size_t>(selectionUpper_) + 1;
        if (want > selected_.capacity()) selected_.reserve(std::max(selected_.capacity() * 2, want));
        selected_.resize(want, 0);
    }
    selected_[static_cast<size_t>(numSelected_)] = n;
    // The flags are sized to every point at once, not just to n.
    if (isSelected_.size() <= static_cast<size_t>(n)) isSelected_.resize(static_cast<size_t>(pointCount_) + 1, 0);
    isSelected_[static_cast<size_t>(n)] = 1;
}

bool KVRBackgroundModel::addIfNew(int32_t n) {
    if (n < 1 || n > pointCount_) return false;
    // A point already flagged is not added twice.
    if (static_cast<size_t>(n) < isSelected_.size() && isSelected_[static_cast<size_t>(n)]) return false;
    appendSelected(n);
    return true;
}

// Returns the existing position of a point already selected, -1 when it is appended, and 0 for an
// index outside the model.
int32_t KVRBackgroundModel::addToSelection(int32_t n) {
    if (n < 1 || n > pointCount_) return 0;
    if (static_cast<size_t>(n) < isSelected_.size() && isSelected_[static_cast<size_t>(n)]) {
        for (int32_t k = 1; k <= numSelected_; ++k)
            if (selected_[static_cast<size_t>(k)] == n) return k;
    }
    appendSelected(n);
    return -1;
}

void KVRBackgroundModel::SelectInLasso(kvr::ui::DrawingSurface* piccntrl, const kvr::BoundedArray2<double>& lasso,
                                       int32_t numlasso, double minX, double maxX, double minY, double maxY,
                                       bool include) {
    // Only the entries added after this count get marks drawn below.
    const int32_t before = numSelected_;
    {
        kvr::ui::HourglassCursor hourglass;
        for (int32_t p = 1; p <= pointCount_; ++p) {
            // The inclusive test also takes points on the lasso's edge.
            const int16_t inside =
                include ? MATHLIB3::isPointInPolygonInclusive(lasso, numlasso, -1, minX, minY, maxX, maxY, m_.X[p],
                                                              m_.Y[p])
                        : MATHLIB3::isPointInPolygon(lasso, numlasso, -1, minX, minY, maxX, maxY, m_.X[p], m_.Y[p]);
            if (inside) addIfNew(p);
        }
    }
    // The outline goes down before the marks, so the marks sit on top.
    if (piccntrl) BoxesAndLines::drawLassoOutline(*piccntrl, lasso, numlasso);
    for (int32_t k = before + 1; k <= numSelected_; ++k) drawSelectedPoint(piccntrl, k, false);
}

void KVRBackgroundModel::selectAll(kvr::ui::DrawingSurface* piccntrl) {
    if (piccntrl && showPoints_) {
        for (int32_t p = 1; p <= pointCount_; ++p)
            if (addIfNew(p)) drawSelectedPoint(piccntrl, numSelected_, false);
        return;
    }
    // No marks to draw: the same additions in one pass. The list's upper
    // bound steps by 100 each time the count reaches it, as one addition
    // after another would leave it.
    if (pointCount_ <= 0) return;
    isSelected_.resize(static_cast<size_t>(pointCount_) + 1, 0);
    // Trimming to the live entries lets push_back continue from the end of the list.
    selected_.resize(static_cast<size_t>(numSelected_) + 1);
    selected_.reserve(static_cast<size_t>(pointCount_) + 101);
    uint8_t* flag = isSelected_.data();
    for (int32_t p = 1; p <= pointCount_; ++p) {
        if (flag[p]) continue;
        flag[p] = 1;
        selected_.push_back(p);
    }
    numSelected_ = static_cast<int32_t>(selected_.size()) - 1;
    while (numSelected_ >= selectionUpper_) selectionUpper_ += 100;
    // Example: bound 100 and 250 selected steps the bound to 300, so selected_ ends with 301
    // entries.
    selected_.resize(static_cast<size_t>(selectionUpper_) + 1, 0);
}

void KVRBackgroundModel::manualSelect(kvr::ui::DrawingSurface* piccntrl, double x, double y) {
    // A click toggles the nearest point: a new one is appended and marked, one already selected is
    // erased and removed.
    const int32_t p = findNearestPoint(x, y);
    if (p < 1 || p > pointCount_) return;
    const int32_t k = addToSelection(p);
    if (k == -1) {
        drawSelectedPoint(piccntrl, numSelected_, false);
        return;
    }
    // 0 means the point was outside the model.
    if (k <= 0) return;
    drawSelectedPoint(piccntrl, k, true);
    // Later entries shift down one place; the old last entry stays beyond the count, unused.
    for (int32_t i = k; i < numSelected_; ++i) selected_[static_cast<size_t>(i)] = selected_[static_cast<size_t>(i) + 1];
    --numSelected_;
    isSelected_[static_cast<size_t>(p)] = 0;
}

void KVRBackgroundModel::clearSelection(kvr::ui::DrawingSurface* piccntrl) {
    if (piccntrl && showPoints_)
        for (int32_t k = 1; k <= numSelected_; ++k) drawSelectedPoint(piccntrl, k, true);
    // The list restarts empty with an upper bound of 100.
    resetSelection(100);
}

bool KVRBackgroundModel::GetSelected(std::vector<double>& x, std::vector<double>& y, std::vector<double>& z,
                                     std::vector<std::string>& PtNum, std::vector<std::string>& Labels) const {
    // With nothing selected the outputs are left as they were.
    if (numSelected_ == 0) return false;
    // The arrays are 1-based like the list, so entry 0 of each stays empty.
    const size_t n = static_cast<size_t>(numSelected_) + 1;
    x.assign(n, 0.0), y.assign(n, 0.0), z.assign(n, 0.0);
    PtNum.assign(n, {}), Labels.assign(n, {});
    for (int32_t i = 1; i <= numSelected_; ++i) {
        const int32_t p = selected_[static_cast<size_t>(i)];
        x[i] = m_.X[p], y[i] = m_.Y[p], z[i] = m_.Z[p];
        PtNum[i] = records_[p].PtNo.str();
        Labels[i] = m_.Labels[p];
    }
    return true;
}
