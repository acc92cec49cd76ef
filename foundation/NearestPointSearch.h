#pragma once
// The nearest-point search shared by search.findNearestPoint (flat arrays)
// and ModelUtils.findNearestModelPoint (paged arrays).
#include <cstdint>

#include "Errors.h"
#include "MATHSLIB.h"
#include "geomcalc.h"

namespace kvr::detail {

// Points 1 to count in order; the search stops at the first point within
// 0.0005 of (x, y); among equally near points the lowest number wins. With
// needsLevel true a point whose level is -999 is never chosen. Failures go to
// the error reporter titled "Finding Nearest Point": Retry repeats the failing
// statement, ContinueNext goes on with the next, Leave ends with result 0 and
// false, and an unrecognised answer ends with false and the result untouched.
template <class Array>
int16_t findNearestPoint(double x, double y, const Array& X, const Array& Y, const Array& Z, int32_t count,
                         int16_t needsLevel, int32_t& result) {
    Errors::StepRunner run("Finding Nearest Point");
    auto leave = [&] {
        if (run.lastAnswer() == Errors::ErrorAction::Leave) result = 0;
        return geomcalc::False;
    };
    double best = 1e20;
    int32_t chosen = 0;
    int32_t i = 0;
    double d = 0;
    while (best > 0.0005 && i < count) {
        ++i;
        if (!run.step([&] { d = MATHSLIB::calcPlanDistance(x, y, X.at(i), Y.at(i)); })) return leave();
        if (!run.step([&] {
                if (d < best && (Z.at(i) != -999.0 || !needsLevel)) {
                    chosen = i;
                    best = d;
                }
            }))
            return leave();
    }
    result = chosen;
    return chosen > 0 ? geomcalc::True : geomcalc::False;
}

}  // namespace kvr::detail
