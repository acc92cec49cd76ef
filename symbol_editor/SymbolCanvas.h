#pragma once
// The editor's canvas widget, which shows the canvas picture and hands wheel
// turns and size changes to the editor, and the segment table as the canvas
// reads it.
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "CanvasView.h"

namespace kvr::ui {
class KvrGrid;
}
namespace kvr::plan {
class PictureBox;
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
    // The rubber bands shown over the picture (black where nothing is drawn,
    // white where a band inverts the picture); none when null.
    std::function<const QImage*()> overlay;
    // Mouse events in pixels of the canvas. Buttons: 1 left, 2 right, 4
    // middle. A click follows every release but the one that ends a double
    // click, and a double click follows its click (the second press of a
    // double click is no press).
    std::function<void(int button, QPointF at)> mouseDown, mouseUp;
    std::function<void(int buttons, QPointF at)> mouseMove;
    std::function<void()> click, doubleClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool endsDouble_ = false;
};

// The rubber bands over the canvas: each band inverts the pixels it covers
// and is kept apart from the canvas picture, so that it never reaches the
// picture. Drawing a band a second time at the same place erases it, as on
// a screen that inverts.
class RubberBandOverlay {
public:
    struct Band {
        double x1, y1, x2, y2;
        bool box;  // the zoom window's rectangle, else a line
        bool operator==(const Band&) const = default;
    };
    RubberBandOverlay();
    ~RubberBandOverlay();
    // Draws the band in the inverting mode: erases it when it is shown.
    void invert(const Band& band);
    void clear() { bands_.clear(), dirty_ = true; }
    const std::vector<Band>& bands() const { return bands_; }
    // The overlay for a picture of that size and scale; null without bands.
    const QImage* image(const kvr::plan::PictureBox& picture);

private:
    std::vector<Band> bands_;
    std::unique_ptr<kvr::plan::PictureBox> pic_;
    std::array<double, 6> key_{};
    bool dirty_ = true;
};

// Rows of the table: complete when all four cells hold text, each value the
// cell's leading number held as a single. The values read are kept until the
// table changes, so that picks and snaps between changes read no cell text.
class GridRows final : public SegmentRows {
public:
    explicit GridRows(kvr::ui::KvrGrid& grid) : grid_(grid) {}
    int rowCount() const override;
    bool readRow(int row, RowValues& values) const override;
    std::pair<int, int> selectionStart() const override;
    void setSelectionStart(std::pair<int, int> start) override;

private:
    struct Row {
        RowValues values;
        bool complete = false;
    };
    void refresh() const;
    kvr::ui::KvrGrid& grid_;
    mutable std::vector<Row> rows_;
    mutable uint64_t revision_ = ~uint64_t(0);
};

}  // namespace symbol_editor
