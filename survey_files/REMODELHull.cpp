// Convex hull of the levelled points by gift wrapping, one hull vertex per step.
#include <cmath>
#include <string>

#include "ErrorLog.h"
#include "Errors.h"
#include "REMODEL.h"
#include "TriangulationGeometry.h"

namespace REMODEL {

namespace {

// Step state of the hull run in progress.
struct HullState {
    int32_t startPoint = 0;
    int32_t current = 0;
    double currentX = 0;
    double currentY = 0;
    int16_t lastQuadrant = 0;
    double lastSlope = 0;
};
HullState g;

// A point takes part in the hull when its level is not exactly -999 and its
// coordinates are numbers.
inline bool hasHullLevel(const PagedArray<double>& X, const PagedArray<double>& Y, const PagedArray<double>& Z,
                         int32_t i) {
    const double z = Z.at(i);
    return z != -999.0 && std::isfinite(z) && std::isfinite(X.at(i)) && std::isfinite(Y.at(i));
}

enum class Outcome { Go, EndStep, EndStepDone };

// Runs one statement of a hull step with the hull's failure handling: an
// overflow is ignored; with an error log attached the failure is logged and
// the step ends; otherwise the error box decides.
template <class F>
Outcome statement(F&& f) {
    for (;;) {
        try {
            f();
            return Outcome::Go;
        } catch (...) {
            const Errors::PendingError err = Errors::pendingFromCurrentException();
            if (err.number == kvr::rt::Overflow) return Outcome::Go;
            if (TriangulationErrorLog) {
                TriangulationErrorLog->AddError(err.number, err.description,
                                                "Calculating convex hull, point number:" + std::to_string(g.current));
                return Outcome::EndStep;
            }
            const auto answer = Errors::HandleError("Calculating Convex Hull", err);
            if (answer == Errors::ErrorAction::Retry) continue;
            if (answer == Errors::ErrorAction::ContinueNext) return Outcome::Go;
            if (answer == Errors::ErrorAction::Leave) return Outcome::EndStepDone;
            return Outcome::EndStep;
        }
    }
}

}  // namespace

void directionCode(double ox, double oy, double px, double py, int16_t& quadrant, double& slope) {
    if (geo::FNEQUALS2(px, ox, 1e-5)) {
        quadrant = py > oy ? 2 : 4;
        slope = 0;
    } else if (geo::FNEQUALS2(py, oy, 1e-5)) {
        quadrant = px > ox ? 1 : 3;
        slope = 0;
    } else if (px > ox && py > oy) {
        quadrant = 1;
        slope = std::abs((py - oy) / (px - ox));
    } else if (px > ox) {
        quadrant = 4;
        slope = std::abs((px - ox) / (py - oy));
    } else if (py > oy) {
        quadrant = 2;
        slope = std::abs((px - ox) / (py - oy));
    } else {
        quadrant = 3;
        slope = std::abs((py - oy) / (px - ox));
    }
}

void findNextHullPoint(const PagedArray<double>& X, const PagedArray<double>& Y, const PagedArray<double>&,
                       int32_t NumPts, double currentX, double currentY, int32_t& currentPoint,
                       int16_t& lastQuadrant, double& lastSlope, PagedArray<int16_t>& quadrants,
                       PagedArray<double>& slopes) {
    const int32_t previous = currentPoint;
    currentPoint = 0;
    int16_t bestQuadrant = 0;
    double bestSlope = 0;
    double bestDistance = 0;
    if (NumPts > 0) {
        quadrants.at(NumPts);
        slopes.at(NumPts);
    }
    const int16_t previousQuadrant = quadrants.at(previous);
    const double previousSlope = slopes.at(previous);
    for (int32_t i = 1; i <= NumPts; ++i) {
        if (i == previous) continue;
        const int16_t qi = quadrants[i];
        if (qi <= 0) continue;
        // Passed by the sweep around the start point: out for good.
        if (qi < previousQuadrant || (qi == previousQuadrant && slopes[i] < previousSlope)) {
            quadrants[i] = -1;
            continue;
        }
        int16_t q;
        double r;
        directionCode(currentX, currentY, X[i], Y[i], q, r);
        if (!(q > lastQuadrant || (q == lastQuadrant && r > lastSlope))) continue;
        if (currentPoint == 0 || q < bestQuadrant) {
            currentPoint = i;
            bestQuadrant = q;
            bestSlope = r;
            bestDistance = -1;
        } else if (q == bestQuadrant) {
            if (geo::FNEQUALS2(r, bestSlope, 1e-8)) {
                // One direction: the farther point is the hull vertex.
                if (bestDistance < 0)
                    bestDistance = geo::calcPlanDistance(currentX, currentY, X[currentPoint], Y[currentPoint]);
                const double d = geo::calcPlanDistance(currentX, currentY, X[i], Y[i]);
                if (d > bestDistance) {
                    currentPoint = i;
                    bestDistance = d;
                }
            } else if (r < bestSlope) {
                currentPoint = i;
                bestSlope = r;
                bestDistance = -1;
            }
        }
    }
    lastQuadrant = bestQuadrant;
    lastSlope = bestSlope;
    quadrants.at(previous) = -1;
}

void convexHullStep(const PagedArray<double>& X, const PagedArray<double>& Y, const PagedArray<double>& Z,
                    int32_t NumPts, TriangulationPicture* picture, bool drawFlag, int32_t colour,
                    std::vector<int32_t>& hullList, int32_t& hullCount, bool& done, PagedArray<int16_t>& quadrants,
                    PagedArray<double>& slopes) {
    auto run = [&](auto&& f) {
        const Outcome o = statement(f);
        if (o == Outcome::EndStepDone) done = true;
        return o == Outcome::Go;
    };

    if (hullCount == 0) {
        if (NumPts < 1) {
            done = true;
            return;
        }
        int32_t start = 0;
        if (!run([&] {
                double sx = 0, sy = 0;
                for (int32_t i = 1; i <= NumPts; ++i) {
                    if (!hasHullLevel(X, Y, Z, i)) continue;
                    const double x = X[i], y = Y[i];
                    if (start == 0 || y < sy || (y == sy && x < sx)) {
                        start = i;
                        sx = x;
                        sy = y;
                    }
                }
            }))
            return;
        if (start == 0) {
            done = true;
            return;
        }
        g = HullState{};
        g.startPoint = start;
        g.current = start;
        g.currentX = X.at(start);
        g.currentY = Y.at(start);
        if (!run([&] {
                quadrants.at(NumPts);
                slopes.at(NumPts);
                for (int32_t i = 1; i <= NumPts; ++i) {
                    if (i == start || !hasHullLevel(X, Y, Z, i) || (X[i] == g.currentX && Y[i] == g.currentY)) {
                        quadrants[i] = -1;
                        slopes[i] = 0;
                    } else {
                        directionCode(g.currentX, g.currentY, X[i], Y[i], quadrants[i], slopes[i]);
                    }
                }
            }))
            return;
        g.lastQuadrant = 0;
        g.lastSlope = 0;
    }

    ++hullCount;
    if (hullCount > NumPts) {
        if (TriangulationErrorLog)
            TriangulationErrorLog->AddError(0, "", "Unable to triangulate these points. Could not form the convex hull.");
        done = true;
        return;
    }
    if (!run([&] {
            if (static_cast<int64_t>(hullList.size()) <= hullCount) hullList.resize(static_cast<size_t>(hullCount) + 11);
            hullList[static_cast<size_t>(hullCount)] = g.current;
        }))
        return;
    int32_t next = g.current;
    if (!run([&] {
            findNextHullPoint(X, Y, Z, NumPts, g.currentX, g.currentY, next, g.lastQuadrant, g.lastSlope, quadrants,
                              slopes);
        }))
        return;
    if (next == 0) {
        done = true;
        return;
    }
    if (picture && drawFlag) run([&] { picture->line(g.currentX, g.currentY, X.at(next), Y.at(next), colour); });
    g.current = next;
    g.currentX = X.at(next);
    g.currentY = Y.at(next);
}

}  // namespace REMODEL
