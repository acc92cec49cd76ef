#include "RenderEngineDrawScale.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "MATHSLIB.h"
#include "PlanDrawContext.h"
#include "RtError.h"
#include "ScreenMetrics.h"
#include "geomcalc.h"

namespace RenderEngine {

namespace {

// Division with the program's errors: x / 0 fails with division by zero, 0 / 0 with overflow.
double divide(double num, double den) {
    if (den == 0.0) kvr::rt::raise(num == 0.0 ? kvr::rt::Overflow : kvr::rt::DivisionByZero);
    return num / den;
}

double pixelsFor(double extent, double unitsPerPixel) {
    return unitsPerPixel != 0.0 ? std::fabs(extent / unitsPerPixel) : 1e20;
}

}  // namespace

double ScaleToScreen(double d) { return d * PlanDrawContext.planScale; }

double WorldToScreenX(double x) { return (x - PlanDrawContext.planOriginX) * PlanDrawContext.planScale; }

double WorldToScreenY(double y) { return (PlanDrawContext.planOriginY - y) * PlanDrawContext.planScale; }

void CalcDrawingScale(const kvr::ui::DrawingSurface* surface, double dx, double dy, double& pixelsX, double& pixelsY) {
    double fx, fy;
    if (!surface) {
        fx = divide(PlanDrawContext.twipsPerPixelX, PlanDrawContext.planScale);
        fy = divide(PlanDrawContext.twipsPerPixelY, PlanDrawContext.planScale);
    } else {
        fx = divide(surface->ScaleWidth() * kvr::ui::screenTwipsPerPixelX(), surface->Width());
        fy = divide(surface->ScaleHeight() * kvr::ui::screenTwipsPerPixelY(), surface->Height());
    }
    pixelsX = pixelsFor(dx, fx);
    pixelsY = pixelsFor(dy, fy);
}

void CalcScaleForExtent(const kvr::ui::DrawingSurface* surface, double x1, double y1, double x2, double y2,
                        double& pixelsX, double& pixelsY) {
    CalcDrawingScale(surface, x2 - x1, y2 - y1, pixelsX, pixelsY);
}

int16_t ClassifyPointInBox(const kvr::ui::DrawingSurface& window, double x, double y, double x1, double y1, double x2,
                           double y2, double x3, double y3, double x4, double y4, double& tolerance) {
    if (tolerance == -1) tolerance = window.ScaleWidth() / 200;
    const double tol = tolerance;
    if (MATHSLIB::calcPlanDistance(x, y, x1, y1) <= tol) return 5;
    if (MATHSLIB::calcPlanDistance(x, y, x4, y4) <= tol) return 8;
    if (MATHSLIB::calcPlanDistance(x, y, x2, y2) <= tol) return 6;
    if (MATHSLIB::calcPlanDistance(x, y, x3, y3) <= tol) return 7;
    if (geomcalc::FNONLINE2(x1, y1, x2, y2, x, y, tol, 0)) return 1;
    if (geomcalc::FNONLINE2(x3, y3, x4, y4, x, y, tol, 0)) return 2;
    if (geomcalc::FNONLINE2(x1, y1, x3, y3, x, y, tol, 0)) return 3;
    if (geomcalc::FNONLINE2(x2, y2, x4, y4, x, y, tol, 0)) return 4;
    if (geomcalc::FNINBOX3(x1, y1, x2, y2, x4, y4, x3, y3, x, y)) return 9;
    return 0;
}

void SortPointsAlongBox(kvr::KVRMultiPurposeBoxInterface& box, kvr::PagedArray<double>& X,
                        kvr::PagedArray<double>& Y, kvr::PagedArray<double>& Z,
                        kvr::PagedArray<std::string>& Labels, int32_t count) {
    if (count < 2) return;
    // Every array must hold the points before any is moved.
    X.at(count);
    Y.at(count);
    Z.at(count);
    Labels.at(count);
    // Each point's distance is taken once and the points sorted by it: the
    // same ascending order as exchanging pairs, without the square of the count.
    std::vector<double> along(static_cast<size_t>(count) + 1);
    for (int32_t i = 1; i <= count; ++i) box.DistanceAlong(X.at(i), Y.at(i), along[static_cast<size_t>(i)]);
    std::vector<int32_t> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return along[static_cast<size_t>(a)] < along[static_cast<size_t>(b)];
    });
    std::vector<double> x(order.size()), y(order.size()), z(order.size());
    std::vector<std::string> labels(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        x[k] = X[order[k]];
        y[k] = Y[order[k]];
        z[k] = Z[order[k]];
        labels[k] = std::move(Labels[order[k]]);
    }
    for (size_t k = 0; k < order.size(); ++k) {
        const int64_t n = static_cast<int64_t>(k) + 1;
        X[n] = x[k];
        Y[n] = y[k];
        Z[n] = z[k];
        Labels[n] = std::move(labels[k]);
    }
}

}  // namespace RenderEngine
