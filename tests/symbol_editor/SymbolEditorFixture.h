/*
 * Shows the symbol editor offscreen on a temporary folder holding a small symbol file and, when
 * given, a kvr.ini, with settings and file dialogs pointed at that folder. Tests drive it through
 * mouse events sent to the drawing widget at drawing coordinates, turned into pixels by the
 * picture's scale, and read or change the stroke table. The destructor clears both change flags
 * before the editor is destroyed, since those flags make closing ask about saving.
 */
#pragma once
// The symbol editor shown offscreen on a small symbol file of its own, with
// mouse events sent to the real canvas at drawing coordinates.
#include <QApplication>
#include <QMouseEvent>
#include <QTableWidgetItem>
#include <memory>
#include <string>

#include "FeaturesDefinitionEditor.h"
#include "KvrGrid.h"
#include "PictureBox.h"
#include "ProgramSettings.h"
#include "ScriptedFileDialog.h"
#include "SymbolCanvas.h"
#include "TestSupport.h"

namespace symbol_editor::test {

// Two entries: CROSS, a point feature with two strokes, and FENCE, a line feature with one.
inline const char* CrossAndFence =
    "\".CROSS\"\r\n2\r\n-0.5,0,0.5,0\r\n0,-0.5,0,0.5\r\n\"-FENCE\"\r\n1\r\n0,0,1,0\r\n";

struct Shown {
    kvr::test::TempDir dir;
    std::unique_ptr<FeaturesDefinitionEditor> e;
    std::string file;
    // kvrIni: the text of "kvr.ini" in the program folder when not empty.
    explicit Shown(const std::string& symbols = CrossAndFence, const std::string& initial = "",
                   const std::string& kvrIni = "") {
        kvr::ProgramFolder = dir.str() + "/";
        // kvr.ini is written before the editor is made so the editor reads its settings.
        if (!kvrIni.empty()) kvr::test::writeBytes(dir / "kvr.ini", kvrIni);
        kvr::setFileOpenDialogMaker([] { return std::make_unique<kvr::test::ScriptedFileDialog>(); });
        kvr::test::ScriptedFileDialog::reset();
        file = (dir / "S.DAT").string();
        kvr::test::writeBytes(file, symbols);
        e = std::make_unique<FeaturesDefinitionEditor>();
        e->setFiles(file, "");
        e->Set_InitalValue(initial);
        e->show();
        // Making the editor active and running pending events lets show and focus take effect
        // before a test sends input.
        QApplication::setActiveWindow(e.get());
        QApplication::processEvents();
    }
    ~Shown() {
        if (e) e->tableChanged = e->fileModified = false;
    }
    // The pixel of a drawing point on the canvas.
    QPointF at(double x, double y) const {
        return {e->picture().toPixelX(x), e->picture().toPixelY(y)};
    }
    void send(QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        // The global position is mapped from the drawing widget, the same widget the event is sent
        // to.
        QMouseEvent ev(type, p, e->drawing->mapToGlobal(p), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(e->drawing, &ev);
    }
    void press(double x, double y, Qt::MouseButton b = Qt::LeftButton) {
        send(QEvent::MouseButtonPress, at(x, y), b, b);
    }
    void release(double x, double y, Qt::MouseButton b = Qt::LeftButton) {
        // A release reports no buttons still held.
        send(QEvent::MouseButtonRelease, at(x, y), b, Qt::NoButton);
    }
    void click(double x, double y, Qt::MouseButton b = Qt::LeftButton) {
        press(x, y, b);
        release(x, y, b);
    }
    // The same order as a real double click: press, release, double click, release.
    void doubleClick(double x, double y, Qt::MouseButton b = Qt::LeftButton) {
        click(x, y, b);
        send(QEvent::MouseButtonDblClick, at(x, y), b, b);
        release(x, y, b);
    }
    void move(double x, double y, Qt::MouseButtons held = Qt::NoButton) {
        send(QEvent::MouseMove, at(x, y), Qt::NoButton, held);
    }
    // The table's data rows as "a,b,c,d".
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        // Row 0 is the heading and is skipped.
        for (int r = 1; r < e->numbersGrid->Rows(); ++r) {
            std::string row;
            for (int c = 0; c < 4; ++c) row += (c ? "," : "") + e->numbersGrid->cellText(r, c).toStdString();
            out.push_back(row);
        }
        return out;
    }
    // row counts data rows from 1, as cellText does; widget items start at 0.
    void edit(int row, int col, const QString& text) {
        if (!e->numbersGrid->item(row - 1, col)) e->numbersGrid->setItem(row - 1, col, new QTableWidgetItem);
        e->numbersGrid->item(row - 1, col)->setText(text);
    }
    void focusTable() {
        QApplication::setActiveWindow(e.get());
        e->numbersGrid->setFocus();
        QApplication::processEvents();
    }
};

}  // namespace symbol_editor::test
