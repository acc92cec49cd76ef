/*
 * Shows one page of the print grid at a time, scaled to fit the widget, and lays the pages out
 * only when they are needed. setGrid and invalidate only mark the layout dirty and schedule a
 * repaint. The canvas's paint callback, paintEvent, pageCount and setPage call ensureLayout, which
 * builds a fresh paginator over the grid and counts its pages for the printer's full sheet at 96
 * dpi. The page number is kept within 1 to the page count after each layout. updateLabel shows
 * "Page n of m" and enables the arrows only once the layout is current.
 */
#include "GridPagePreview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>

#include "PrinterObject.h"
#include "SpreadModel.h"
#include "SpreadPaginator.h"

namespace kvr::printing {

namespace {
// The sheet rectangle, the page count and the drawing all use this one resolution, so the page
// geometry is in pixels at 96 dpi throughout.
constexpr int PreviewDpi = 96;

class Canvas final : public QWidget {
public:
    explicit Canvas(std::function<void(QPainter&, const QRect&)> paint, QWidget* parent)
        : QWidget(parent), paint_(std::move(paint)) {
        setMinimumSize(120, 120);
    }

protected:
    // Fills the widget with the palette's mid colour, then lets the callback draw the page over it
    // in the full widget rectangle.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Mid));
        paint_(p, rect());
    }

private:
    std::function<void(QPainter&, const QRect&)> paint_;
};
}  // namespace

GridPagePreview::GridPagePreview(QWidget* parent) : QWidget(parent) {
    setObjectName("fpSpreadPreview1");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    prev_ = new QToolButton(this);
    prev_->setArrowType(Qt::LeftArrow);
    prev_->setToolTip("Previous page");
    next_ = new QToolButton(this);
    next_->setArrowType(Qt::RightArrow);
    next_->setToolTip("Next page");
    label_ = new QLabel(this);
    bar->addWidget(prev_);
    bar->addWidget(label_);
    bar->addWidget(next_);
    bar->addStretch();
    layout->addLayout(bar);
    canvas_ = new Canvas(
        [this](QPainter& p, const QRect& area) {
            if (!grid_) return;
            ensureLayout();
            if (pages_ == 0) return;
            const QRect page = pageRect();
            // The scale fits the sheet with 4 pixels to spare on each side and keeps its
            // proportions. Example: an area of 400 x 300 and a sheet of 816 x 1056 give
            // min(392/816, 292/1056) = 0.2765, so the sheet is drawn about 226 x 292 and centred.
            const double s = std::min(double(area.width() - 8) / page.width(), double(area.height() - 8) / page.height());
            // An area 8 pixels wide or high, or smaller, gives a scale of 0 or less, and nothing
            // is drawn.
            if (s <= 0) return;
            const QSizeF size(page.width() * s, page.height() * s);
            const QPointF at(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
            p.fillRect(QRectF(at, size), Qt::white);
            p.save();
            p.translate(at);
            p.scale(s, s);
            // The paginator draws in sheet coordinates; the translation and scale map them onto
            // the white rectangle.
            paginator_->drawPage(p, page, page_);
            p.restore();
        },
        this);
    layout->addWidget(canvas_, 1);
    // setPage clamps the number, so clicking past the first or last page leaves the page where it
    // is.
    connect(prev_, &QToolButton::clicked, this, [this] { setPage(page_ - 1); });
    connect(next_, &QToolButton::clicked, this, [this] { setPage(page_ + 1); });
    updateLabel();
}

GridPagePreview::~GridPagePreview() = default;

QRect GridPagePreview::pageRect() const {
    // The full rectangle is the whole sheet, margins included, taken from the program printer's
    // current paper and orientation.
    return kvr::ui::Printer().qprinter().pageLayout().fullRectPixels(PreviewDpi);
}

void GridPagePreview::setGrid(const kvr::grid::SpreadModel* grid) {
    grid_ = grid;
    invalidate();
}

void GridPagePreview::invalidate() {
    dirty_ = true;
    canvas_->update();
    updateLabel();
}

void GridPagePreview::ensureLayout() {
    // Does nothing while the layout is current or no grid is set. A new paginator is built on each
    // relayout, so it sees the grid as it is now.
    if (!dirty_ || !grid_) return;
    paginator_ = std::make_unique<kvr::grid::SpreadPaginator>(*grid_);
    pages_ = paginator_->pageCount(pageRect(), PreviewDpi, PreviewDpi);
    // Keeps the current page when it still exists; a count of 0 leaves page 1.
    page_ = std::clamp(page_, 1, std::max(1, pages_));
    dirty_ = false;
}

int GridPagePreview::pageCount() {
    ensureLayout();
    return grid_ ? pages_ : 0;
}

void GridPagePreview::setPage(int page) {
    ensureLayout();
    page_ = std::clamp(page, 1, std::max(1, pages_));
    canvas_->update();
    updateLabel();
}

void GridPagePreview::updateLabel() {
    // While the layout is dirty, the label shows only "Page" (empty without a grid), and the
    // arrows keep their earlier enabled state.
    if (dirty_ || !grid_) {
        label_->setText(grid_ ? "Page" : "");
        return;
    }
    label_->setText(QString("Page %1 of %2").arg(page_).arg(pages_));
    prev_->setEnabled(page_ > 1);
    next_->setEnabled(page_ < pages_);
}

void GridPagePreview::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // Lays the pages out when the visible widget repaints, so the label shows the real page count
    // as well.
    if (dirty_ && grid_ && isVisible()) {
        ensureLayout();
        updateLabel();
    }
}

}  // namespace kvr::printing
