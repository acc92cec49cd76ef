/*
 * Cuts segment (x1, y1)-(x2, y2) across the string lines of a feature model. Each item is joined
 * to its linked point, to the next item of the same string, or, when closed, back to its string's
 * first point. Where that segment crosses the cut, a hit is appended with an interpolated level
 * and a label of code plus string number or suffix. takeSections visits items 1..itemCount in
 * order, and Sectioner carries first_ from item to item, so that order is required.
 */
#include "ThreeDRendStringLineSections.h"

#include <cmath>

#include "DTM_TRIANGLE.h"
#include "Errors.h"
#include "FeatureCodeLookup.h"
#include "MATHSLIB.h"
#include "geomcalc.h"

namespace ThreeDRend {

namespace {

// A point whose Z equals this value is never sectioned.
constexpr double NoLevel = -999;

struct Pt {
    double x = 0, y = 0, z = 0;
};

// The crossing of segment C-E with segment A-B, both ends included. Worked
// relative to C so that survey coordinates keep their precision; a crossing
// at an end of C-E is that end exactly, so two segments meeting on the
// section line give the same point.
bool crossSegments(const Pt& c, const Pt& e, double ax, double ay, double bx, double by, double& hx, double& hy) {
    const double dx = e.x - c.x, dy = e.y - c.y, sx = bx - ax, sy = by - ay;
    // The parallel test is relative to the product of the lengths: for lengths 10 and 20, a denom
    // of magnitude up to 2e-10 counts as parallel, and a zero-length segment never crosses.
    const double denom = dx * sy - dy * sx;
    const double scale = std::hypot(dx, dy) * std::hypot(sx, sy);
    if (scale == 0 || std::fabs(denom) <= 1e-12 * scale) return false;
    const double qx = ax - c.x, qy = ay - c.y;
    double t = (qx * sy - qy * sx) / denom;
    const double u = (qx * dy - qy * dx) / denom;
    // t runs along C-E and u along A-B, and eps lets a crossing up to 1e-9 past either end count.
    constexpr double eps = 1e-9;
    if (t < -eps || t > 1 + eps || u < -eps || u > 1 + eps) return false;
    if (t <= eps) {
        hx = c.x, hy = c.y;
    } else if (t >= 1 - eps) {
        hx = e.x, hy = e.y;
    } else {
        hx = c.x + t * dx, hy = c.y + t * dy;
    }
    return true;
}

class Sectioner {
public:
    Sectioner(const StringLineModel& m, const StringLineSelection& s) : m_(m), sel_(s) {}

    // The item's definition, 0 when it has none in the table.
    int32_t definitionOf(const feature_Render::LineFeatureItem& it) const {
        if (it.DefIndex == feature_Render::CadLineIndex) {
            if (!m_.cadLineIndex) return 0;
            feature_Render::LineFeatureItem copy = it;
            // The callback takes a copy of the item; its result is range-checked like DefIndex, so
            // callers index definitions by it directly.
            const int32_t def = m_.cadLineIndex(copy);
            return def >= 1 && def <= m_.definitionCount && def < static_cast<int32_t>(m_.definitions.size()) ? def
                                                                                                            : 0;
        }
        return it.DefIndex >= 1 && it.DefIndex <= m_.definitionCount &&
                       it.DefIndex < static_cast<int32_t>(m_.definitions.size())
                   ? it.DefIndex
                   : 0;
    }
    bool validPoint(int32_t p) const { return p >= 1 && p <= m_.pointCount && p < m_.X.capacity(); }
    Pt point(int32_t p) const { return {m_.X.at(p), m_.Y.at(p), m_.Z.at(p)}; }

    bool selected(int32_t def) const {
        const int16_t kind = def >= 1 ? m_.definitions[size_t(def)].BreakKind : 0;
        switch (kind) {
            // Kind 4 is taken whatever the selection holds, and any kind outside 0..4 never is.
            case 4: return true;
            case 0: return sel_.ordinaryLines;
            case 1: return sel_.breakKind1;
            case 2:
            case 3: return sel_.breakKinds2And3;
            default: return false;
        }
    }
    bool sectioned(int32_t def) const {
        // An empty sectioned list admits every definition.
        return m_.sectioned.empty() || (def < static_cast<int32_t>(m_.sectioned.size()) && m_.sectioned[size_t(def)]);
    }

    // One item: the segment from its point to the far end, crossed with A-B.
    void item(int32_t i, double x1, double y1, double x2, double y2, std::vector<StringLineHit>& hits) {
        const auto& it = m_.items.at(i);
        const int32_t def = definitionOf(it);
        // An item without a definition has nothing to be drawn or sectioned by.
        if (def < 1 || !selected(def) || !validPoint(it.PointNumber)) return;
        const Pt c = point(it.PointNumber);
        // first_ is the current string's first point, the target of a closing segment.
        if (i == 1 || it.StartFlag) first_ = c;
        Pt e = c;
        if (it.Link != 0) {
            if (!validPoint(it.Link)) return;
            e = point(it.Link);
        } else if (i == m_.itemCount) {
            // The last item closes back to first_, or else becomes a zero-length segment that can
            // only add a point hit.
            e = it.CloseFlag ? first_ : c;
        } else {
            const auto& next = m_.items.at(i + 1);
            // The string ends here when the next item changes suffix, definition or string number,
            // starts a string, or this item closes or ends it.
            const bool ends = next.Suffix != it.Suffix || next.DefIndex != it.DefIndex ||
                              next.StringNo != it.StringNo || next.StartFlag || it.CloseFlag || it.EndFlag;
            if (ends) {
                e = it.CloseFlag ? first_ : c;
                // first_ is preset to the next item's point because that item may carry no
                // StartFlag.
                if (validPoint(next.PointNumber) && m_.Z.at(next.PointNumber) != NoLevel)
                    first_ = point(next.PointNumber);
            } else if (validPoint(next.PointNumber)) {
                e = point(next.PointNumber);
            }
        }
        // This return comes after first_ is updated, so a string's first point is tracked even
        // through items that are not sectioned.
        if (!sectioned(def) || c.z == NoLevel || e.z == NoLevel) return;
        const std::string label = stringLineLabel(m_.definitions[size_t(def)], it);
        const auto repeatsLast = [&](double x, double y) {
            return !hits.empty() &&
                   geomcalc::FNEQUALS(MATHSLIB::calcPlanDistance(hits.back().x, hits.back().y, x, y), 0) != 0;
        };
        if (c.x == e.x && c.y == e.y) {
            // A zero-length item adds its own point only when it lies on the cut and is not at the
            // place of the last hit.
            if (geomcalc::FNONLINE(x1, y1, x2, y2, c.x, c.y) && !repeatsLast(c.x, c.y))
                hits.push_back({c.x, c.y, c.z, label});
            return;
        }
        double hx = 0, hy = 0;
        if (!crossSegments(c, e, x1, y1, x2, y2, hx, hy)) return;
        // Two segments of one string meeting on the cut snap to the same end, so the second is
        // dropped here; a different label at the same place is kept.
        if (repeatsLast(hx, hy) && hits.back().label == label) return;
        double z = 0;
        DTM_TRIANGLE::interpolateLevelAlongLine(c.x, c.y, c.z, e.x, e.y, e.z, hx, hy, z);
        hits.push_back({hx, hy, z, label});
    }

private:
    const StringLineModel& m_;
    const StringLineSelection& sel_;
    Pt first_;
};

}  // namespace

std::string stringLineLabel(const FeatFile::LineFeatureDef& def, const feature_Render::LineFeatureItem& item) {
    // For example, code K with StringNo 12 gives K12, and StringNo 0 appends the suffix instead.
    std::string label = def.Code.value();
    if (item.StringNo > 0)
        label += std::to_string(item.StringNo);
    else
        label += item.Suffix;
    return label;
}

void takeSections(double x1, double y1, double x2, double y2, const StringLineModel& model,
                  const StringLineSelection& selection, std::vector<StringLineHit>& hits) {
    Sectioner s(model, selection);
    Errors::StepRunner run("Taking Sections");
    for (int32_t i = 1; i <= model.itemCount; ++i)
        if (!run.step([&] { s.item(i, x1, y1, x2, y2, hits); })) return;
}

}  // namespace ThreeDRend
