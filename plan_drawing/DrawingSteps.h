#pragma once
// Steps of the stroke drawings: an overflow (and, where asked, a graphical
// operation that failed, 480) loses the step without a message; any other
// failure goes to the routine's error reporter, whose answer retries the
// step, goes on with the next one or ends the drawing. Also lines from world
// ends on a picture and on the printer, and ellipses in pixels.
#include <cstdint>
#include <stdexcept>

#include "DrawingSurface.h"
#include "Errors.h"
#include "RtError.h"

namespace kvr::plan {

inline constexpr int32_t GraphicalOperationFailed = 480;

// Runs one drawing step; false when the drawing must end.
template <class F>
bool drawingStep(Errors::StepRunner& run, F&& f, bool passGraphicsFailures = false) {
    return run.step([&] {
        try {
            f();
        } catch (const kvr::rt::Error& e) {
            if (e.number() == kvr::rt::Overflow) return;
            if (passGraphicsFailures && e.number() == GraphicalOperationFailed) return;
            throw;
        } catch (const std::overflow_error&) {
        }
    });
}

// The line between two world points as a two-point polyline of device
// pixels (ends rounded half to even) in the picture's ForeColor and pen. The
// device would clip it; the part far outside the picture is cut off first so
// that no end leaves the 32-bit range. Nothing is drawn for ends that are not
// finite numbers.
void worldPixelLine(kvr::ui::DrawingSurface& picture, double x1, double y1, double x2, double y2);

// The line between two world points on the printer, clipped to the plan's
// view window, in `colour`; nothing when no part of it is inside.
void printerWorldLine(double x1, double y1, double x2, double y2, uint32_t colour);

// The outline of the ellipse in the pixel box, as the device context draws
// it, in a solid pen of the picture's ForeColor and DrawWidth; the pen
// selected before is put back.
void pixelEllipse(kvr::ui::DrawingSurface& picture, int32_t left, int32_t top, int32_t right, int32_t bottom);

}  // namespace kvr::plan
