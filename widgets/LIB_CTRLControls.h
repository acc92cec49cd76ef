#pragma once
// The box and list helpers of LIB_CTRL that act on controls: the check of
// a typed number after each change, selecting a box's text, finding a list
// item, a grid's heading and column widths, and the rubber-band rectangle.
#include <cstdint>
#include <string>

namespace kvr::ui {
class DrawingSurface;
}
class QComboBox;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace LIB_CTRL {

// Checks the box's text against the limits (texts, empty for none). Refused:
// the message box "Non Valid Input" when `showMessage`, the last accepted
// text back in the box, the focus on it and the caret one place left of
// where it was (when that was 2 or more). Accepted: the whole text becomes
// `lastAccepted`. An empty `name` becomes "Value". Call it from the box's
// textEdited signal.
void validateNumericInput(QLineEdit& box, std::string& name, std::string& lastAccepted, const std::string& minimum,
                          bool minimumInclusive, const std::string& maximum, bool maximumInclusive, bool showMessage,
                          const std::string& pattern);

// Selects the whole text of the box (from its got-focus event).
void selectAllText(QLineEdit& box);

// The index of the item that, trimmed, equals the text without regard to case; -1 when none.
int16_t findListItem(const QComboBox& list, const std::string& text);
int16_t findListItem(const QListWidget& list, const std::string& text);

// Puts the tab-separated heading into the grid's header and sizes its
// columns in proportion to their headings' widths to fill the grid. The
// total width in pixels.
int setGridColumnWidths(const std::string& heading, QTableWidget& grid);

// Draws the outline of the rectangle with corners (x1, y1) and (x2, y2) in
// the surface's fore colour; with `invert`, inverting the pixels under it,
// so that drawing the same rectangle again erases it.
void drawRubberBandLine(kvr::ui::DrawingSurface& surface, double x1, double y1, double x2, double y2, bool invert);

}  // namespace LIB_CTRL
