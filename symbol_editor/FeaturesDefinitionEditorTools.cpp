// The editor window's canvas tools: the tool buttons, the press, move,
// release, click and double click on the canvas in every tool, snapping to
// stroke ends and to the grid, the rubber bands over the canvas and the snap
// distance.
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>

#include "DialogState.h"
#include "FeaturesDefinitionEditor.h"
#include "Interaction.h"
#include "KvrGrid.h"
#include "LIB_WND.h"
#include "PictureBox.h"
#include "RtFormat.h"
#include "RtNumber.h"
#include "SymbolCanvas.h"

namespace symbol_editor {

namespace {

std::string formatted(double v, const std::string& pattern) {
    return pattern.empty() ? kvr::rt::CStr(v) : kvr::rt::Format(v, pattern);
}

// A single-precision value in a column's format: the general form has the
// single's own digits.
std::string formattedSingle(float v, const std::string& pattern) {
    return pattern.empty() ? kvr::rt::CStrSingle(v) : kvr::rt::Format(v, pattern);
}

// A single as the standard number-to-text conversion writes it: a blank
// before a number that is not negative.
std::string spaced(float v) { return (v < 0 ? "" : " ") + kvr::rt::CStrSingle(v); }

// Compares the action's object name with the key, ignoring case.
bool keyIs(const QAction* a, const char* key) { return a->objectName().compare(QLatin1String(key), Qt::CaseInsensitive) == 0; }

}  // namespace

// Maps a pixel to drawing units through the picture's scale, with the client size taken as at
// least 1 to avoid dividing by 0. With ScaleLeft -1, ScaleWidth 2 and a width of 200, pixel x 50
// gives -1 + 50 * 2 / 200 = -0.5.
QPointF FeaturesDefinitionEditor::toDrawing(QPointF pixel) const {
    const kvr::plan::PictureBox& p = *picture_;
    const double w = std::max(1, p.ClientWidth()), h = std::max(1, p.ClientHeight());
    return {p.ScaleLeft() + pixel.x() * p.ScaleWidth() / w, p.ScaleTop() + pixel.y() * p.ScaleHeight() / h};
}

// Takes the picture's current scale and the grid settings together, as the snap functions use
// them.
GridWindow FeaturesDefinitionEditor::gridWindow() const {
    GridWindow g;
    g.scaleLeft = picture_->ScaleLeft();
    g.scaleTop = picture_->ScaleTop();
    g.scaleWidth = picture_->ScaleWidth();
    g.scaleHeight = picture_->ScaleHeight();
    g.showSpacing = gridShowSpacing ? 1 : 0;
    g.gridType = gridType;
    g.spacingX = gridSpacingX;
    g.spacingY = gridSpacingY;
    g.atZero = gridAtZero;
    return g;
}

// Stops the chain of added lines and removes any rubber band from the overlay.
void FeaturesDefinitionEditor::endChainDrawing() {
    addingLine = false;
    overlay_->clear();
    drawing->update();
}

void FeaturesDefinitionEditor::showSelectTool() {
    SelectButton->setChecked(true);
    for (QAction* b : {ZoomButton, ZoomRealTime, Pan, AddButton, delteButton}) b->setChecked(false);
}

// Each tool button sets toolMode: 0 for Select, 1 for the zoom window, 69 for real-time zoom and
// 36 for pan. It resets to 0 first, so a button that only runs a command also leaves the Select
// mode. Pressing an active zoom or pan button again releases it and checks Select.
void FeaturesDefinitionEditor::Toolbar1_ButtonClick(QAction* button) {
    toolMode = 0;
    drawing->unsetCursor();
    const bool pressed = button->isChecked();
    if (keyIs(button, "SelectButton")) {
        drawing->setCursor(Qt::SizeBDiagCursor);
        endChainDrawing();
        showSelectTool();
    } else if (keyIs(button, "ZoomButton") || keyIs(button, "ZoomRealTime") || keyIs(button, "Pan")) {
        if (!pressed) {
            SelectButton->setChecked(true);
            return;
        }
        endChainDrawing();
        for (QAction* b : {SelectButton, ZoomButton, ZoomRealTime, Pan, AddButton, delteButton})
            if (b != button) b->setChecked(false);
        if (button == ZoomButton) {
            toolMode = 1;
            drawing->setCursor(Qt::ArrowCursor);
        } else if (button == ZoomRealTime) {
            toolMode = 69;
            drawing->setCursor(Qt::SizeVerCursor);
        } else {
            toolMode = 36;
            drawing->setCursor(Qt::SizeAllCursor);
        }
    } else if (keyIs(button, "UnzoomButton")) {
        ZoomExtents();
    } else if (keyIs(button, "AddButton")) {
        // Add and delete are kept apart: pressing either one releases the other.
        delteButton->setChecked(false);
        drawing->setCursor(Qt::UpArrowCursor);
        // The tool buttons are one group: a tool pressed releases the others.
        if (pressed)
            for (QAction* b : {SelectButton, ZoomButton, ZoomRealTime, Pan}) b->setChecked(false);
        if (!pressed) {
            SelectButton->setChecked(true);
            endChainDrawing();
        }
    } else if (keyIs(button, "delteButton")) {
        endChainDrawing();
        AddButton->setChecked(false);
        drawing->setCursor(Qt::CrossCursor);
        if (pressed)
            for (QAction* b : {ZoomButton, ZoomRealTime, Pan}) b->setChecked(false);
        // Select shows checked only while the delete tool is released.
        SelectButton->setChecked(!pressed);
    } else if (keyIs(button, "saveButton")) {
        MNU_File_Save_Click();
    } else if (keyIs(button, "kill")) {
        MNU_Feature_Delete_Click();
    }
}

void FeaturesDefinitionEditor::MNU_Display_Zoom_Click() {
    endChainDrawing();
    ZoomButton->setChecked(true);
    for (QAction* b : {ZoomRealTime, Pan, SelectButton, AddButton, delteButton}) b->setChecked(false);
    toolMode = 1;
    drawing->setCursor(Qt::ArrowCursor);
}

// In zoom-window mode, the first press sets the anchor corner. The second press clears
// zoomCornerSet so that its release zooms, making the zoom window two clicks. Other presses
// outside zoom, pan and real-time zoom take the pointer as the cursor point, snapped to the grid
// when that menu item is checked.
void FeaturesDefinitionEditor::drawing_MouseDown(int button, double x, double y) {
    lastButton = button;
    if (button == 1 && toolMode == 1) {
        cursorX = float(x);
        cursorY = float(y);
        if (!zoomCornerSet) {
            zoomCornerSet = true;
            anchorX = x;
            anchorY = y;
        } else {
            zoomCornerSet = false;
        }
        return;
    }
    if (button == 1 && toolMode == 69) {
        lastPointerY = float(y);
        return;
    }
    if (button == 4 || (button == 1 && toolMode == 36)) {
        anchorX = x;
        anchorY = y;
        // A moveSkip of 0 lets the first drag move act at once.
        moveSkip = 0;
        return;
    }
    cursorX = float(x);
    cursorY = float(y);
    float sx = 0, sy = 0;
    if (MNU_Settings_Snap2Grid->isChecked() && SnapToGrid(x, y, gridWindow(), sx, sy)) {
        cursorX = sx;
        cursorY = sy;
    }
}

void FeaturesDefinitionEditor::drawing_MouseMove(int buttons, double x, double y) {
    if (MNU_Display_Coords->isChecked()) {
        CoordsE->setText(QString::fromStdString(formatted(x, kvr::NumberFormat)));
        CoordsN->setText(QString::fromStdString(formatted(y, kvr::NumberFormat)));
        // The start of a long number stays in view.
        CoordsE->setCursorPosition(0);
        CoordsN->setCursorPosition(0);
    }
    // The previous rubber band is inverted again and the new one is inverted, so only the current
    // line stays on the overlay.
    if (toolMode == 0 && addingLine) {
        overlay_->invert({chainX, chainY, cursorX, cursorY, false});
        overlay_->invert({chainX, chainY, x, y, false});
        cursorX = float(x);
        cursorY = float(y);
        drawing->update();
        return;
    }
    if (zoomCornerSet && toolMode == 1) {
        overlay_->invert({anchorX, anchorY, cursorX, cursorY, true});
        overlay_->invert({anchorX, anchorY, x, y, true});
        cursorX = float(x);
        cursorY = float(y);
        drawing->update();
        return;
    }
    // Only a button-4 drag, or a button-1 drag in pan or real-time zoom, counts. Of these moves,
    // one in three acts: the first acts, the next two are skipped, and the fourth acts.
    const bool counted = buttons == 4 || (buttons == 1 && (toolMode == 36 || toolMode == 69));
    if (!counted) return;
    if (moveSkip > 0) {
        --moveSkip;
    } else {
        moveSkip = 2;
        if (toolMode == 69) {
            // Each acting move turns the wheel one step: 120 when y has grown since the last
            // counted move, and -120 when it has shrunk.
            if (y > lastPointerY) wheelTurned(120);
            else if (y < lastPointerY) wheelTurned(-120);
        } else {
            const auto w = canvas->shownWindow();  // left, right, bottom, top
            const double dx = anchorX - x, dy = anchorY - y;
            // Pans by moving the shown window by the anchor's offset from the pointer.
            ZoomToWindow(w[0] + dx, w[2] + dy, w[1] + dx, w[3] + dy);
            canvas->redraw(*rows_);
            drawing->update();
        }
    }
    lastPointerY = float(y);
}

void FeaturesDefinitionEditor::drawing_MouseUp(int button, double x, double y) {
    if (toolMode == 1 && !zoomCornerSet && (button & 1)) {
        overlay_->clear();
        // The two corners are put in order first, so dragging from any corner zooms to the same
        // rectangle.
        ZoomToWindow(std::min(x, anchorX), std::min(y, anchorY), std::max(x, anchorX), std::max(y, anchorY));
        ZoomButton->setChecked(false);
        SelectButton->setChecked(true);
        toolMode = 0;
        return;
    }
    // Button 2 ends pan and real-time zoom and returns to the Select tool.
    if (button == 2 && (toolMode == 36 || toolMode == 69)) {
        toolMode = 0;
        drawing->unsetCursor();
        SelectButton->setChecked(true);
        for (QAction* b : {ZoomButton, Pan, ZoomRealTime}) b->setChecked(false);
    }
}

// With the add tool, the first button-1 click starts a chain at the cursor point. Each later click
// snaps both ends to the grid and to stroke ends within snapRadius, appends the row in the column
// formats and continues the chain from its end. A button-2 click ends the chain. Without the add
// tool, a click selects the nearest row, which the delete tool then deletes through the Delete
// command.
void FeaturesDefinitionEditor::drawing_Click() {
    const bool adding = AddButton->isChecked();
    if (adding && !addingLine && lastButton == 1) {
        // The selected row is drawn in the line colour, which removes its highlight before the
        // chain starts.
        canvas->drawRow(*rows_, numbersGrid->SelStartRow(), canvas->lineColour);
        chainX = cursorX;
        chainY = cursorY;
        addingLine = true;
        drawing->update();
        return;
    }
    if (adding && addingLine && lastButton == 1) {
        float sx = 0, sy = 0;
        if (MNU_Settings_Snap2Grid->isChecked()) {
            const GridWindow g = gridWindow();
            if (SnapToGrid(chainX, chainY, g, sx, sy)) chainX = sx, chainY = sy;
            if (SnapToGrid(cursorX, cursorY, g, sx, sy)) cursorX = sx, cursorY = sy;
        }
        if (MNU_Settings_Snap->isChecked()) {
            SnapToPoint(*rows_, snapRadius, chainX, chainY);
            SnapToPoint(*rows_, snapRadius, cursorX, cursorY);
        }
        // The four cells are separated by tabs, so the row fills columns 0 to 3.
        const QString row = QString::fromStdString(formattedSingle(chainX, numbersGrid->ColumnNumberFormat(0)) + "\t" +
                                                   formattedSingle(chainY, numbersGrid->ColumnNumberFormat(1)) + "\t" +
                                                   formattedSingle(cursorX, numbersGrid->ColumnNumberFormat(2)) + "\t" +
                                                   formattedSingle(cursorY, numbersGrid->ColumnNumberFormat(3)));
        numbersGrid->addRowText(row);
        tableChanged = true;
        overlay_->clear();
        const int newRow = numbersGrid->Rows() - 1;
        if (numbersGrid->isVisible()) numbersGrid->selectRow(newRow);
        canvas->highlightRow = newRow;
        canvas->drawRow(*rows_, newRow, canvas->lineColour);
        chainX = cursorX;
        chainY = cursorY;
        drawing->update();
        return;
    }
    if (adding && addingLine && lastButton == 2) {
        endChainDrawing();
        const int h = canvas->highlightRow;
        if (numbersGrid->isVisible()) numbersGrid->selectRow(h);
        canvas->highlightRow = h;
        if (h > 0 && h < numbersGrid->Rows()) canvas->drawRow(*rows_, h, canvas->highlightColour);
        drawing->update();
        return;
    }
    if (adding) return;
    if (ZoomButton->isChecked()) return;
    const int win = nearestRow(*rows_, cursorX, cursorY);
    // nearestRow gives 0 when there is no row to pick, and the click then does nothing.
    if (win == 0) return;
    canvas->drawRow(*rows_, numbersGrid->SelStartRow(), canvas->lineColour);
    numbersGrid->selectRow(win);
    drawing->update();
    if (delteButton->isChecked()) MNU_Edit_Delete_Click();
}

// With the Select tool, a double click edits the highlighted row's cell in the selected column.
// With the delete tool, it asks to delete the highlighted row and removes it only on Yes. This
// path leaves the undo record as it was.
void FeaturesDefinitionEditor::drawing_DblClick() {
    const int h = canvas->highlightRow;
    if (SelectButton->isChecked()) {
        if (numbersGrid->isVisible()) numbersGrid->editCell(numbersGrid->SelStartCol(), h);
        return;
    }
    RowValues v;
    if (!delteButton->isChecked() || h < 1 || h >= numbersGrid->Rows() || !ReadTableRow(h, v)) return;
    const std::string question = "Delete (" + spaced(v.x1) + "," + spaced(v.y1) + ") - (" + spaced(v.x2) + "," +
                                 spaced(v.y2) + ")";
    if (kvr::ui::msgBox(question, kvr::ui::vbYesNo | kvr::ui::vbQuestion, "Confirm") != kvr::ui::vbYes) return;
    numbersGrid->removeDataRow(h);
    tableChanged = true;
    RedrawCanvas();
}

// Offers the snap distance in the program's number format and keeps it unchanged when the input is
// cancelled.
void FeaturesDefinitionEditor::MNU_Settings_Snap_Radius_Click() {
    int16_t ok = 0;
    const double value =
        LIB_WND::inputNumber("Snap Distance", "Snap Distance", kvr::rt::Variant(formatted(snapRadius, kvr::NumberFormat)),
                             false, ok);
    if (ok) snapRadius = value;
}

}  // namespace symbol_editor
