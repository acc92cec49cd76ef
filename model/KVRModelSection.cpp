// The section of a model along a design string and its profile drawing.
#include "DTM_TRIANGLE.h"
#include "DrawingSurface.h"
#include "KVRModel.h"
#include "MATHSLIB.h"
#include "ModelLongSection.h"

void KVRModel::midPoint(double x1, double y1, double x2, double y2, double& mx, double& my) {
    mx = (x1 + x2) / 2;
    my = (y1 + y2) / 2;
}

namespace {

// Whether triangle t (1 to count, vertices in range) holds the point, inside or on a side.
bool holds(const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y, const kvr::PagedArray3<int32_t>& tri,
           int32_t pointCount, int32_t t, double px, double py) {
    double x[3], y[3];
    for (int k = 0; k < 3; ++k) {
        const int32_t v = tri.at(t, k + 1);
        if (v < 1 || v > pointCount) return false;
        x[k] = X.at(v);
        y[k] = Y.at(v);
    }
    bool below = false, above = false;
    for (int k = 0; k < 3; ++k) {
        const int j = (k + 1) % 3;
        const double c = (x[j] - x[k]) * (py - y[k]) - (y[j] - y[k]) * (px - x[k]);
        below |= c < 0;
        above |= c > 0;
    }
    return !(below && above);
}

}  // namespace

void KVRModel::CalcSection(int stringnum, double& lowX, double& lowY, double& highX, double& highY, double sx,
                           double sy, int32_t& numHits, const D3DVECTOR&) {
    sectionHitX_.redim(0);
    sectionHitY_.redim(0);
    sectionHitZ_.redim(0);
    sectionHitCount_ = 0;
    if (const auto& cut = ModelLongSection::cutter())
        cut(stringnum, pointX_, pointY_, pointZ_, triangleVertices_, triangleNeighbours_, triangleFlags_, pointCount_,
            triangleCount_, sectionHitX_, sectionHitY_, sectionHitZ_, sectionHitCount_);
    if (sectionHitCount_ < 1) return;

    const size_t n = size_t(sectionHitCount_) + 1;
    sectionChainages_.assign(n, 0.0);
    sectionLevels_.assign(n, 0.0);
    sectionGaps_.assign(n, false);
    sectionColours_.assign(n, 0);

    const auto& X = sectionHitX_;
    const auto& Y = sectionHitY_;
    const auto& Z = sectionHitZ_;
    const int32_t last = sectionHitCount_;
    double mx = 0, my = 0;
    midPoint(X.at(1), Y.at(1), X.at(last), Y.at(last), mx, my);
    // The searches start near their point rather than at the last triangle
    // (on a large model that saves a walk across it), and one beyond the
    // model looks only at the triangles near its point: the plan grids.
    int32_t tri = levelStart_.startFor(mx, my);
    if (tri > triangleCount_) tri = 0;
    DTM_TRIANGLE::findTri2(mx, my, pointX_, pointY_, triangleVertices_, triangleNeighbours_, triangleCount_, tri,
                           &levelStart_.searchGrid());

    double minC = 1E+20, minL = 1E+20, maxC = -1E+20, maxL = -1E+20;
    auto widen = [&](double c, double l) {
        if (c > maxC) maxC = c;
        if (c < minC) minC = c;
        if (l > maxL) maxL = l;
        if (l < minL) minL = l;
    };
    sectionChainages_[1] = MATHSLIB::calcPlanDistance(sx, sy, X.at(1), Y.at(1));
    sectionLevels_[1] = Z.at(1);
    widen(sectionChainages_[1], sectionLevels_[1]);
    for (int32_t i = 2; i <= last; ++i) {
        midPoint(X.at(i - 1), Y.at(i - 1), X.at(i), Y.at(i), mx, my);
        if (tri < 0 || tri > triangleCount_) tri = 0;
        // Successive segments lie in neighbouring triangles: the last one
        // found and its neighbours are tried before a search.
        bool found = tri > 0 && holds(pointX_, pointY_, triangleVertices_, pointCount_, tri, mx, my);
        for (int k = 1; k <= 3 && !found && tri > 0; ++k) {
            const int32_t n = triangleNeighbours_.at(tri, k);
            if (n >= 1 && n <= triangleCount_ && holds(pointX_, pointY_, triangleVertices_, pointCount_, n, mx, my)) {
                tri = n;
                found = true;
            }
        }
        if (!found)
            DTM_TRIANGLE::findTri2(mx, my, pointX_, pointY_, triangleVertices_, triangleNeighbours_, triangleCount_,
                                   tri, &levelStart_.searchGrid());
        // Triangle 0 (none) reads element 0, which holds flag 0 and surface 0.
        const int32_t t = tri >= 0 && tri <= triangleCount_ ? tri : 0;
        if (triangleFlags_.at(t) == 0) sectionGaps_[size_t(i)] = true;
        const int16_t surface = triangleSurfaces_.at(t);
        sectionColours_[size_t(i)] = surfaces_[size_t(surface >= 0 && surface <= 255 ? surface : 0)].fillColour;
        sectionChainages_[size_t(i)] =
            sectionChainages_[size_t(i) - 1] + MATHSLIB::calcPlanDistance(X.at(i - 1), Y.at(i - 1), X.at(i), Y.at(i));
        sectionLevels_[size_t(i)] = Z.at(i);
        widen(sectionChainages_[size_t(i)], sectionLevels_[size_t(i)]);
    }
    lowX = minC;
    lowY = minL;
    highX = maxC;
    highY = maxL;
    numHits = sectionHitCount_;
}

void KVRModel::DrawSectionPicture(kvr::ui::DrawingSurface& piccntrl) const {
    if (!ShowModel_) return;
    const bool single = useSingleColour_ == -1;
    for (int32_t i = 2; i <= sectionHitCount_; ++i) {
        const size_t k = size_t(i);
        if (sectionGaps_[k]) continue;
        const uint32_t colour = uint32_t(single ? SingleColourValue_ : sectionColours_[k]);
        piccntrl.Line(sectionChainages_[k - 1], sectionLevels_[k - 1], sectionChainages_[k], sectionLevels_[k],
                      colour);
    }
}
