#pragma once
// The symbol editor's canvas: the mapping of drawing units onto the picture
// (the world window, held as the picture's scale, y upwards), the redraw of
// the segment table's strokes with the grid, the highlighted row and the
// centre and insertion crosses, the fit to the symbol's extents, zoom
// windows, Zoom Previous, wheel steps and the scroll bars' ranges. The canvas
// keeps no strokes: every redraw reads the table through `SegmentRows`.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "EditorDocument.h"

namespace kvr::plan {
class PictureBox;
}
namespace kvr::ui {
class DrawingSurface;
}

namespace symbol_editor {

// The segment table as the canvas reads it: rows 1 to rowCount() - 1, a row
// counting only when its four cells are filled.
class SegmentRows {
public:
    virtual ~SegmentRows() = default;
    virtual int rowCount() const = 0;
    virtual bool readRow(int row, RowValues& values) const = 0;
    // The selection start, kept across a pass that reads the table.
    virtual std::pair<int, int> selectionStart() const { return {1, 0}; }
    virtual void setSelectionStart(std::pair<int, int>) {}
};

// A scroll bar's settings: value, large and small change (0 to ScrollMax).
struct ScrollBarSettings {
    int value = 0;
    int largeChange = 1;
    int smallChange = 1;
};

class CanvasView {
public:
    static constexpr int ScrollMax = 32767;

    explicit CanvasView(kvr::plan::PictureBox& picture) : pic_(&picture) {}
    // A new picture (the canvas was resized); its scale starts in device units.
    void setPicture(kvr::plan::PictureBox& picture) { pic_ = &picture; }
    kvr::plan::PictureBox& picture() { return *pic_; }

    // Switches of the Display menu that drawing reads.
    bool visible = true;
    bool gridShown = false;
    bool showCentre = false;
    bool showInsertion = false;
    bool lineSymbol = false;

    // Extents of the current symbol; -1..1 on both axes without strokes.
    double extentsMinX = -1, extentsMaxX = 1, extentsMinY = -1, extentsMaxY = 1;
    bool zoomWindowActive = false;
    // left, right, bottom, top
    std::array<float, 4> previousWindow{};
    std::array<float, 4> fittedWindow{};
    // left, bottom, right, top
    std::array<double, 4> targetWindow{};
    float scrollOriginX = 0, scrollStepX = 0, scrollOriginY = 0, scrollStepY = 0;
    // True once a zoom window has been shown (Zoom Previous has a window).
    bool hasPreviousWindow = false;

    int highlightRow = 0;
    uint32_t highlightColour = 0xFFFFFF;
    uint32_t lineColour = 0;
    uint32_t screenColour = 0xFFFFFF;
    int16_t gridType = 1;
    bool gridAtZero = true;
    uint32_t gridColour = 0;
    double gridSpacingX = 0.1, gridSpacingY = 0.1;
    bool gridShowSpacing = false;
    uint32_t centrePointColour = 0x0000FF;
    uint32_t insertionPointColour = 0x00FF00;

    // Clears the picture, fits it to the extents unless a zoom window is
    // shown, draws grid, strokes (the highlighted row in its colour) and crosses.
    void redraw(SegmentRows& rows);
    // Clears the picture to the screen colour.
    void clear();
    // Extents of the complete rows; -1, 1, -1, 1 when none.
    void computeExtents(SegmentRows& rows);
    // Zoom Extents: recomputes the extents when `tableChanged`, leaves the
    // zoom window and redraws.
    void zoomExtents(SegmentRows& rows, bool tableChanged);
    // Shows the window (margin 0), remembering the one it replaces.
    // Returns the scroll bars' settings that the window then sets (muted).
    std::pair<ScrollBarSettings, ScrollBarSettings> zoomToWindow(SegmentRows& rows, double left, double bottom,
                                                                 double right, double top);
    // Zoom Previous; nothing before a first zoom window.
    std::optional<std::pair<ScrollBarSettings, ScrollBarSettings>> zoomPrevious(SegmentRows& rows);
    // One wheel step: rotation > 0 zooms in by 0.9 about the centre, < 0 out by 1.1.
    std::pair<ScrollBarSettings, ScrollBarSettings> mouseWheel(SegmentRows& rows, int rotation);
    // A wheel delta (120 a notch): small deltas are summed to whole notches;
    // the number of steps taken (positive zooms in).
    int wheelDelta(SegmentRows& rows, int delta, std::pair<ScrollBarSettings, ScrollBarSettings>* bars = nullptr);
    // Scroll-bar changes; nothing while the extents fit is shown.
    bool scrollHorizontal(SegmentRows& rows, int value);
    bool scrollVertical(SegmentRows& rows, int value);
    // The bars' settings for the window now shown, measured from the last fit.
    std::pair<ScrollBarSettings, ScrollBarSettings> scrollRanges();

    // The crosses alone (the redraw's last step).
    void drawMarkers(SegmentRows& rows, bool centre, bool insertion);
    // One row's stroke, over the picture, in the colour given.
    void drawRow(SegmentRows& rows, int row, uint32_t colour);
    // Moves the highlight to row r, redrawing only the two strokes.
    void moveHighlight(SegmentRows& rows, int r);

    // Draws a symbol's strokes onto another picture fitted to the extents
    // (the report's image; no crosses).
    void renderImage(kvr::plan::PictureBox& image, SegmentRows& rows);

    // The window now shown: left, right, bottom, top.
    std::array<double, 4> shownWindow() const;

    // Asks, once per shown window, whether a grid of 100 or more lines is
    // drawn.
    std::function<bool(int64_t, int64_t)> gridQuestion;

private:
    void fit(kvr::ui::DrawingSurface& p, double minX, double maxX, double minY, double maxY, double margin);
    void drawGridOn(kvr::ui::DrawingSurface& p);
    void drawStrokes(kvr::ui::DrawingSurface& p, SegmentRows& rows, uint32_t colour);
    kvr::plan::PictureBox* pic_;
    int wheelRest_ = 0;
    std::array<double, 7> askedWindow_{};
    std::optional<bool> gridAnswer_;
};

}  // namespace symbol_editor
