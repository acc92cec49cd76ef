#include "DTM_LONGSEC.h"

#include <algorithm>
#include <cmath>

#include "DTM_LONGSECCurves.h"
#include "DTM_TRIANGLE.h"
#include "Errors.h"
#include "MATHSLIB.h"
#include "STRINGsGeometry.h"
#include "StringTable.h"
#include "geomcalc.h"

namespace DTM_LONGSEC {

namespace {

using DTM_TRIANGLE::Network;
using DTM_TRIANGLE::SectionPoint;

// A crossing at the current chainage, or this close after it, is the one
// just taken (or the start point), computed again from another side: the
// chainages of computed crossings carry rounding of about a nanometre.
constexpr double Progress = 1e-6;
// Crossing points count as on a side within this of its box.
constexpr double SideTolerance = 1e-6;
// The transition walk drops the last of two hits this close together.
constexpr double CloseHits = 0.01;
constexpr double RepeatTolerance = 0.0005;

// The share of the string's chainage done, shown on the progress indicator;
// true when the user asked to stop.
class ProgressReport {
public:
    ProgressReport(int slot, kvr::ui::KVR_Progometer* p) : p_(p) {
        const auto& t = DesignStrings::table();
        const int32_t n = t.horizontalElementCount[size_t(slot)];
        first_ = t.horizontal.chainStart(slot, 1);
        span_ = t.horizontal.chainStart(slot, n) - first_;
    }
    void show(double chainage) const {
        if (!p_ || !(span_ > 0)) return;
        const double v = std::floor((chainage - first_) / span_ * 100);
        if (!std::isfinite(v)) return;
        const int percent = static_cast<int>(std::clamp(v, -1e9, 1e9));
        if (percent != p_->Value()) p_->setValue(percent);
    }
    bool cancelRequested() const { return p_ && p_->Cancelled(); }

private:
    kvr::ui::KVR_Progometer* p_;
    double first_ = 0, span_ = 0;
};

// The level at a point on a flagged triangle; false when there is none.
bool levelOnTriangle(const Network& net, int32_t t, double x, double y, double& z) {
    if (t < 1 || !net.flagged(t)) return false;
    return DTM_TRIANGLE::CalcLevelFromModel(t, net.X, net.Y, net.Z, net.Tri, x, y, z) != 0 && std::isfinite(z);
}

int32_t triangleAt(const Network& net, double x, double y) {
    int32_t t = 0;
    DTM_TRIANGLE::findTri2(x, y, net.X, net.Y, net.Tri, net.Adj, net.triangleCount, t);
    return t;
}

// The follower of an arc or a transition from triangle to triangle.
class CurveWalk {
public:
    CurveWalk(int slot, int32_t element, const Network& net, const ProgressReport& progress,
              std::vector<SectionPoint>& hits)
        : slot_(slot), element_(element), net_(net), progress_(progress), hits_(hits) {
        const auto& h = DesignStrings::table().horizontal;
        chS_ = h.chainStart(slot, element);
        chE_ = h.chainStart(slot, element + 1);
        transition_ = h.sRL(slot, element) != 0;
    }

    // Walks from startTri (forward, dir 1) or, when the start lies outside,
    // from endTri backwards (dir -1). A stretch of the element that the walks
    // could not reach (between where the forward walk left the model and
    // where the backward walk did, or beyond either when the other end lies
    // outside) is scanned, so that a curve leaving the model and coming back
    // keeps every crossing. False when the user asked to stop.
    bool walk(int32_t startTri, int32_t endTri, int dir) {
        const size_t first = hits_.size();
        size_t forwardHits = 0;
        int32_t cur = startTri, prev = 0;
        int64_t k = 0;
        double chCur = dir > 0 ? chS_ : chE_;
        // Where the walks left the model: the stretch between is not walked.
        double gapFrom = chE_, gapTo = chS_;
        const bool backwardOnly = dir < 0;
        bool leftForward = false, leftBackward = false, restarted = false, startChecked = false;
        const int64_t bound = 4 * net_.stepLimit() + 16;
        for (int64_t pass = 0; pass < bound; ++pass) {
            Hit hit;
            const bool inModel = cur >= 1 && cur <= net_.triangleCount;
            const bool found = inModel && crossingOut(cur, dir, chCur, hit);
            int16_t through = 0;
            if (!found && inModel && prev == 0 && !startChecked) {
                // A start on a side the curve leaves by at once: go on from
                // the triangle beyond, the start itself being that crossing.
                startChecked = true;
                through = sideLeftAt(cur, chCur, dir);
            }
            if (through > 0) {
                prev = cur;
                cur = net_.neighbour(cur, through);
            } else if (found) {
                chCur = hit.chainage;
                prev = cur;
                cur = net_.neighbour(cur, hit.side);
                if ((net_.flagged(prev) || net_.flagged(cur)) && chS_ <= chCur && chCur <= chE_) {
                    hits_.push_back(hit.p);
                    ++k;
                    progress_.show(dir > 0 ? chCur : chS_ + chE_ - chCur);
                    if (progress_.cancelRequested()) return false;
                }
            } else if (transition_ && k > 0 && cur != 0 && cur != endTri && prev > 0 && prev != cur) {
                // A transition can slip past a corner: look again from the
                // triangle before, dropping a hit that only repeats the last.
                // (A walk that left the model goes on as below.)
                cur = prev;
                const size_t n = hits_.size();
                if (k >= 2 && MATHSLIB::calcPlanDistance(hits_[n - 1].x, hits_[n - 1].y, hits_[n - 2].x,
                                                         hits_[n - 2].y) < CloseHits) {
                    hits_.pop_back();
                    --k;
                }
            } else if (dir > 0) {
                if (cur == 0) {
                    leftForward = true;
                    gapFrom = chCur;
                }
                if (cur == 0 && endTri != 0) {
                    // Left the model with the end inside it: walk back from the end.
                    forwardHits = hits_.size() - first;
                    restarted = true;
                    cur = endTri;
                    prev = 0;
                    k = 0;
                    dir = -1;
                    startChecked = false;
                }
                chCur = chE_;
            } else {
                if (cur == 0) {
                    leftBackward = true;
                    gapTo = chCur;
                }
                chCur = chS_;
            }
            if ((dir > 0 && chCur >= chE_) || (dir < 0 && chCur <= chS_)) break;
        }
        if (dir < 0 && k >= 2) std::reverse(hits_.end() - k, hits_.end());
        // The stretch no walk reached, scanned: after the forward walk (to the
        // end, or to where the backward walk left), or before a walk that
        // only went backward.
        double from = 0, to = 0;
        size_t at = hits_.size();
        if (!backwardOnly && leftForward && !restarted) {
            from = gapFrom, to = chE_;
        } else if (!backwardOnly && leftForward && leftBackward) {
            from = gapFrom, to = gapTo, at = first + forwardHits;
        } else if (backwardOnly && leftBackward) {
            from = chS_, to = gapTo, at = first;
        } else {
            return true;
        }
        if (!(to > from)) return true;
        std::vector<SectionPoint> gap;
        sectionCurveByScan(slot_, element_, net_, gap, from, to);
        hits_.insert(hits_.begin() + static_cast<std::ptrdiff_t>(at), gap.begin(), gap.end());
        return true;
    }

private:
    struct Hit {
        SectionPoint p;
        double chainage = 0;
        int16_t side = 0;
    };

    // The side of cur (with a triangle beyond it) through which the curve
    // leaves at once from its point at the chainage, going the walk's way:
    // the point lies on the side and a millimetre on lies beyond it. 0 when none.
    int16_t sideLeftAt(int32_t cur, double chainage, int dir) const {
        double px = 0, py = 0, b = 0, r = 0;
        bool ok = false;
        STRINGs::pointOnStringElement(chainage, element_, slot_, px, py, b, r, ok);
        if (!ok) return 0;
        const double qx = px + dir * 0.001 * std::sin(b), qy = py + dir * 0.001 * std::cos(b);
        for (int i = 1; i <= 3; ++i) {
            double ax, ay, bx, by;
            if (net_.neighbour(cur, i) == 0 || !net_.sideEnds(cur, i, ax, ay, bx, by)) continue;
            if (geomcalc::FNONLINE2(ax, ay, bx, by, px, py, SideTolerance, geomcalc::False) &&
                geomcalc::FNONLINE3(ax, ay, bx, by, qx, qy, 0) > 0)
                return static_cast<int16_t>(i);
        }
        return 0;
    }

    // The nearest crossing ahead of chCur on the sides of cur. Every side is
    // examined: a tight curve can cross two sides ahead, and only the nearer
    // one is the way out.
    bool crossingOut(int32_t cur, int dir, double chCur, Hit& hit) const {
        double best = (dir + 1) * 1e15;
        bool found = false;
        for (int i = 1; i <= 3; ++i) {
            const int j = i % 3 + 1;
            double ax, ay, bx, by;
            if (!net_.sideEnds(cur, i, ax, ay, bx, by)) continue;
            double e = 0, len = 0;
            MATHSLIB::calcBearingDistance(ax, ay, bx, by, e, len, 0);
            std::array<CurveCandidate, 4> c;
            const int n = curveCrossings(slot_, element_, ax, ay, e, c);
            for (int m = 0; m < n; ++m) {
                const CurveCandidate& k = c[size_t(m)];
                if (!geomcalc::FNINBOX2(ax, ay, bx, by, k.x, k.y, SideTolerance)) continue;
                if (!(dir * k.chainage > dir * chCur + Progress)) continue;
                if (!(dir * (k.chainage - chS_) < dir * best - Progress)) continue;
                best = k.chainage - chS_;
                hit.chainage = k.chainage;
                hit.side = static_cast<int16_t>(i);
                hit.p.x = k.x;
                hit.p.y = k.y;
                DTM_TRIANGLE::interpolateLevelAlongLine(ax, ay, net_.Z[net_.vertex(cur, i)], bx, by,
                                                        net_.Z[net_.vertex(cur, j)], k.x, k.y, hit.p.level);
                found = true;
            }
        }
        return found;
    }

    int slot_;
    int32_t element_;
    const Network& net_;
    const ProgressReport& progress_;
    std::vector<SectionPoint>& hits_;
    double chS_ = 0, chE_ = 0;
    bool transition_ = false;
};

bool repeats(const SectionPoint& a, const SectionPoint& b) {
    return std::fabs(a.x - b.x) < RepeatTolerance && std::fabs(a.y - b.y) < RepeatTolerance &&
           std::fabs(a.level - b.level) < RepeatTolerance;
}

}  // namespace

bool sectionElement(int slot, int32_t element, const Network& net, bool isFirst, bool isLast,
                    kvr::ui::KVR_Progometer* progress, std::vector<SectionPoint>& hits) {
    if (slot < 0 || slot >= DesignStrings::SlotCount) return true;
    const auto& t = DesignStrings::table();
    if (!t.stringInUse[size_t(slot)] || element < 1 || element >= t.horizontalElementCount[size_t(slot)]) return true;
    const auto& h = t.horizontal;
    const ProgressReport report(slot, progress);
    const double chS = h.chainStart(slot, element), chE = h.chainStart(slot, element + 1);
    const bool transition = h.sRL(slot, element) != 0, arc = !transition && h.sRad(slot, element) != 0;
    double sx = 0, sy = 0, ex = 0, ey = 0;
    int32_t startTri = 0, endTri = 0;
    bool cancelled = false;
    Errors::StepRunner run("Taking Sections");
    // The ends and the triangles that hold them; the start point.
    bool ends = false;
    if (!run.step([&] {
            double b = 0, r = 0;
            bool ok = true;
            if (transition) {
                STRINGs::pointOnStringElement(chS, element, slot, sx, sy, b, r, ok);
            } else {
                sx = h.eOrigin(slot, element);
                sy = h.nOrigin(slot, element);
            }
            bool okEnd = false;
            STRINGs::pointOnStringElement(chE, element, slot, ex, ey, b, r, okEnd);
            ends = ok && okEnd && std::isfinite(sx) && std::isfinite(sy) && std::isfinite(ex) && std::isfinite(ey);
            if (!ends) return;
            startTri = triangleAt(net, sx, sy);
            endTri = triangleAt(net, ex, ey);
            double z = 0;
            if (isFirst && levelOnTriangle(net, startTri, sx, sy, z)) {
                hits.push_back({sx, sy, z});
                report.show(chS);
                cancelled = report.cancelRequested();
            }
        }))
        return true;
    if (!ends) return true;
    if (cancelled) return false;
    // The crossings.
    if (!run.step([&] {
            if (!transition && !arc) {
                // The section walk orders its hits from its second point, the start.
                std::vector<SectionPoint> local;
                int32_t start = 0;
                DTM_TRIANGLE::BoundaryStart boundary;
                DTM_TRIANGLE::sectionThroughTriangles(net, ex, ey, sx, sy, local, start, true, boundary);
                hits.insert(hits.end(), local.begin(), local.end());
            } else if (startTri == 0 && endTri == 0) {
                sectionCurveByScan(slot, element, net, hits);
            } else {
                CurveWalk walk(slot, element, net, report, hits);
                // From the start, or back from the end when the start lies outside.
                cancelled = startTri > 0 ? !walk.walk(startTri, endTri, 1) : !walk.walk(endTri, 0, -1);
            }
        }))
        return true;
    if (cancelled) return false;
    // The end point, whichever way the element was walked.
    run.step([&] {
        double z = 0;
        if (isLast && levelOnTriangle(net, endTri, ex, ey, z)) {
            hits.push_back({ex, ey, z});
            report.show(chE);
            cancelled = report.cancelRequested();
        }
    });
    return !cancelled;
}

void longSection(int slot, const Network& net, kvr::ui::KVR_Progometer* progress, std::vector<SectionPoint>& hits,
                 bool& cancelled) {
    hits.clear();
    cancelled = false;
    if (slot < 0 || slot >= DesignStrings::SlotCount) return;
    const auto& t = DesignStrings::table();
    const int32_t n = t.horizontalElementCount[size_t(slot)];
    if (!t.stringInUse[size_t(slot)] || n < 2) return;
    const ProgressReport report(slot, progress);
    cancelled = !sectionElement(slot, 1, net, true, n == 2, progress, hits);
    for (int32_t i = 2; i <= n - 1 && !cancelled; ++i) {
        cancelled = !sectionElement(slot, i, net, false, i == n - 1, progress, hits);
        report.show(t.horizontal.chainStart(slot, i + 1));
        if (report.cancelRequested()) cancelled = true;
    }
    // A crossing on the joint of two elements, or on a side through the
    // start point, comes from both; it is kept once.
    hits.erase(std::unique(hits.begin(), hits.end(), repeats), hits.end());
}

}  // namespace DTM_LONGSEC
