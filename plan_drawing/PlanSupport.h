#pragma once
// Small helpers shared by the plan drawings' own files: running a step that
// may fail without reporting, signs, whole-pixel rounding with a range test,
// the target or the printer, and colours for Qt.
#include <QColor>
#include <cmath>
#include <cstdint>

#include "DrawingSurface.h"
#include "PrinterObject.h"

namespace kvr::plan {

// Runs one step of a routine that reports nothing: a failure loses the step.
template <class F>
void quietly(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

inline double sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

// v rounded half to even into a 32-bit integer; false (out untouched) when
// it does not fit.
inline bool roundToInt32(double v, int32_t& out) {
    const double r = std::nearbyint(v);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return false;
    out = static_cast<int32_t>(r);
    return true;
}

// v with its fraction dropped into a 32-bit integer; false when it does not fit.
inline bool truncToInt32(double v, int32_t& out) {
    const double r = std::trunc(v);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return false;
    out = static_cast<int32_t>(r);
    return true;
}

// The target, or the program's printer for none.
inline kvr::ui::DrawingSurface& targetOrPrinter(kvr::ui::DrawingSurface* target) {
    return target ? *target : static_cast<kvr::ui::DrawingSurface&>(kvr::ui::Printer());
}

inline QColor qcolour(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

}  // namespace kvr::plan
