/*
 * Draws the rubber box and the lasso outline in the not-XOR pen, each under a NotXorMode guard
 * that restores the picture's previous draw mode when the function returns.
 */
#include "BoxesAndLines.h"

#include "LIB_DRAW.h"

namespace BoxesAndLines {

namespace {

constexpr int NotXorPen = 10;

// Sets the not-XOR pen for its lifetime and puts the picture's mode back.
class NotXorMode {
public:
    explicit NotXorMode(kvr::ui::DrawingSurface& picture) : picture_(picture), saved_(picture.DrawMode()) {
        picture_.setDrawMode(NotXorPen);
    }
    ~NotXorMode() { picture_.setDrawMode(saved_); }
    NotXorMode(const NotXorMode&) = delete;
    NotXorMode& operator=(const NotXorMode&) = delete;

private:
    kvr::ui::DrawingSurface& picture_;
    int saved_;
};

}  // namespace

void drawRubberBox(kvr::ui::DrawingSurface& piccntrl, bool redraw, double x0, double y0, double xOld, double yOld,
                   double xNew, double yNew) {
    NotXorMode mode(piccntrl);
    // Drawing the old box again in not-XOR removes it, so callers must pass the corners they drew
    // last.
    LIB_DRAW::drawLineOrBox(&piccntrl, x0, y0, xOld, yOld, true, 0, true);
    if (redraw) LIB_DRAW::drawLineOrBox(&piccntrl, x0, y0, xNew, yNew, true, 0, true);
}

void drawLassoOutline(kvr::ui::DrawingSurface& piccntrl, const kvr::BoundedArray2<double>& lasso, int32_t n) {
    NotXorMode mode(piccntrl);
    for (int32_t k = 1; k <= n; ++k) {
        // Vertex 1 is joined from vertex n, which closes the outline; an n of 0 draws nothing.
        const int32_t previous = k == 1 ? n : k - 1;
        piccntrl.Line(lasso.at(1, previous), lasso.at(2, previous), lasso.at(1, k), lasso.at(2, k), 0);
    }
}

}  // namespace BoxesAndLines
