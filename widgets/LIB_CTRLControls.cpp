/*
 * Qt forms of the shared control helpers: numeric input checked against its limits and rolled back
 * to its last accepted text, list lookups that copy item texts and use the string overload of
 * findListItem, grid headings whose widths follow their text, and a rubber-band line drawn with
 * the surface's settings restored afterwards.
 */
#include "LIB_CTRLControls.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <cmath>
#include <vector>

#include "DrawingSurface.h"
#include "Errors.h"
#include "Interaction.h"
#include "LIB_CTRL.h"

namespace LIB_CTRL {

void validateNumericInput(QLineEdit& box, std::string& name, std::string& lastAccepted, const std::string& minimum,
                          bool minimumInclusive, const std::string& maximum, bool maximumInclusive, bool showMessage,
                          const std::string& pattern) {
    // The caret is saved before anything changes the text.
    const int caret = box.cursorPosition();
    // An empty name is replaced in the caller's string too.
    if (name.empty()) name = "Value";
    const std::string text = box.text().toStdString();
    std::optional<std::string> message;
    Errors::StepRunner run("Validating Input");
    // If the check step fails, the box and lastAccepted stay as they were.
    if (!run.step([&] {
            message = numericInputMessage(text, name, minimum, minimumInclusive, maximum, maximumInclusive, pattern);
        }))
        return;
    // No message means the text is valid, and it becomes the text to fall back to.
    if (!message) {
        lastAccepted = text;
        return;
    }
    if (showMessage) kvr::ui::msgBox(*message, kvr::ui::vbOKOnly | kvr::ui::vbExclamation, "Non Valid Input");
    box.setText(QString::fromStdString(lastAccepted));
    box.setFocus();
    // The caret goes one place left of where it was, e.g. from 5 to 4; below 2 it stays where
    // setText left it.
    if (caret >= 2) box.setCursorPosition(caret - 1);
}

void selectAllText(QLineEdit& box) { box.setSelection(0, int(box.text().size())); }

int16_t findListItem(const QComboBox& list, const std::string& text) {
    std::vector<std::string> items;
    for (int i = 0; i < list.count(); ++i) items.push_back(list.itemText(i).toStdString());
    return findListItem(items, text);
}

int16_t findListItem(const QListWidget& list, const std::string& text) {
    std::vector<std::string> items;
    for (int i = 0; i < list.count(); ++i) items.push_back(list.item(i)->text().toStdString());
    return findListItem(items, text);
}

int setGridColumnWidths(const std::string& heading, QTableWidget& grid) {
    // Headings are tab-separated; missing fields give blank headings and extra fields are ignored.
    const QStringList fields = QString::fromStdString(heading).split('\t');
    if (grid.columnCount() < 1) return 0;
    QStringList labels;
    for (int i = 0; i < grid.columnCount(); ++i) labels << (i < fields.size() ? fields[i] : QString());
    grid.setHorizontalHeaderLabels(labels);
    const QFontMetrics metrics(grid.horizontalHeader()->font());
    std::vector<int> widths;
    int sum = 0;
    for (const QString& label : labels) {
        // A heading's width and a margin on either side.
        widths.push_back(metrics.horizontalAdvance(label) + 14);
        sum += widths.back();
    }
    // Each column is at least 14 pixels wide, so sum is never zero here. The total is at least the
    // sum and stretches to the viewport: widths 50 and 150 in a 401-pixel viewport give 100 and
    // 300.
    int total = std::max(grid.viewport()->width() - 1, sum);
    for (int i = 0; i < grid.columnCount(); ++i)
        grid.setColumnWidth(i, int(std::lround(double(total) * widths[size_t(i)] / sum)));
    return total;
}

void drawRubberBandLine(kvr::ui::DrawingSurface& surface, double x1, double y1, double x2, double y2, bool invert) {
    const int width = surface.DrawWidth(), mode = surface.DrawMode(), fill = surface.FillStyle();
    surface.setFillStyle(1);  // the outline only
    if (invert) {
        // Inverted lines use draw mode 6 at width 1; both settings are restored after the line.
        surface.setDrawMode(6);
        surface.setDrawWidth(1);
    }
    surface.Line(x1, y1, x2, y2, surface.ForeColor(), true, false);
    if (invert) {
        surface.setDrawWidth(width);
        surface.setDrawMode(mode);
    }
    // The fill style is restored in both cases.
    surface.setFillStyle(fill);
}

}  // namespace LIB_CTRL
