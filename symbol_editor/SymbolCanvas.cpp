#include "SymbolCanvas.h"

#include <QPainter>
#include <QWheelEvent>

#include "KvrGrid.h"
#include "SymbolFile.h"

namespace symbol_editor {

SymbolCanvas::SymbolCanvas(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(1, 1);
}

void SymbolCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage* img = image ? image() : nullptr;
    if (img) p.drawImage(0, 0, *img);
    else p.fillRect(rect(), Qt::white);
}

void SymbolCanvas::wheelEvent(QWheelEvent* event) {
    if (wheel) wheel(event->angleDelta().y());
    event->accept();
}

void SymbolCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (resized) resized();
}

int GridRows::rowCount() const { return grid_.Rows(); }

bool GridRows::readRow(int row, RowValues& v) const {
    float out[4];
    for (int c = 0; c < 4; ++c) {
        const QString text = grid_.cellText(row, c);
        if (text.isEmpty()) return false;
        try {
            out[c] = static_cast<float>(fieldValue(text.toStdString()));
        } catch (...) {
            return false;
        }
    }
    v = {out[0], out[1], out[2], out[3]};
    return true;
}

std::pair<int, int> GridRows::selectionStart() const { return {grid_.SelStartRow(), grid_.SelStartCol()}; }

void GridRows::setSelectionStart(std::pair<int, int> start) {
    if (grid_.SelStartRow() == start.first && grid_.SelStartCol() == start.second) return;
    grid_.setSelection(start.second, start.first, start.second, start.first);
}

}  // namespace symbol_editor
