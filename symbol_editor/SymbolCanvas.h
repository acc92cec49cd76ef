#pragma once
// The editor's canvas widget, which shows the canvas picture and hands wheel
// turns and size changes to the editor, and the segment table as the canvas
// reads it.
#include <QWidget>
#include <functional>

#include "CanvasView.h"

namespace kvr::ui {
class KvrGrid;
}

namespace symbol_editor {

class SymbolCanvas : public QWidget {
    Q_OBJECT
public:
    explicit SymbolCanvas(QWidget* parent = nullptr);
    // The picture to show (drawn by the editor).
    std::function<const QImage*()> image;
    std::function<void(int delta)> wheel;
    std::function<void()> resized;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

// Rows of the table: complete when all four cells hold text, each value the
// cell's leading number held as a single.
class GridRows final : public SegmentRows {
public:
    explicit GridRows(kvr::ui::KvrGrid& grid) : grid_(grid) {}
    int rowCount() const override;
    bool readRow(int row, RowValues& values) const override;
    std::pair<int, int> selectionStart() const override;
    void setSelectionStart(std::pair<int, int> start) override;

private:
    kvr::ui::KvrGrid& grid_;
};

}  // namespace symbol_editor
