/*
 * SymbolCanvas paints the picture it gets from its image callback, inverts the overlay image over
 * it, and forwards mouse, wheel and resize events to optional std::function callbacks.
 * RubberBandOverlay keeps a toggled list of bands and renders them into a cached PictureBox that
 * is rebuilt whenever the canvas size or scale changes. GridRows turns table rows into four float
 * values and caches them until the grid's revision or row count changes.
 */
#include "SymbolCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "KvrGrid.h"
#include "LIB_CTRLControls.h"
#include "PictureBox.h"
#include "SymbolFile.h"

namespace symbol_editor {

SymbolCanvas::SymbolCanvas(QWidget* parent) : QWidget(parent) {
    // Qt does not erase the background before paintEvent, which fills with the image or with
    // white.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(1, 1);
    // The pointer read-out and the zoom window's band follow the pointer with no button held.
    setMouseTracking(true);
}

void SymbolCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage* img = image ? image() : nullptr;
    if (img) p.drawImage(0, 0, *img);
    else p.fillRect(rect(), Qt::white);
    if (const QImage* bands = overlay ? overlay() : nullptr) {
        // XOR leaves the picture unchanged under black overlay pixels and inverts it under white
        // ones.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.drawImage(0, 0, *bands);
    }
}

void SymbolCanvas::mousePressEvent(QMouseEvent* event) {
    // A press clears the flag so that only the release following a double click skips the click.
    endsDouble_ = false;
    // Qt's LeftButton, RightButton and MiddleButton values are 1, 2 and 4, matching the callback's
    // codes.
    if (mouseDown) mouseDown(int(event->button()), event->position());
    event->accept();
}

void SymbolCanvas::mouseMoveEvent(QMouseEvent* event) {
    // buttons() is the held mask, e.g. left and right together give 3.
    if (mouseMove) mouseMove(int(event->buttons()), event->position());
    event->accept();
}

void SymbolCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (mouseUp) mouseUp(int(event->button()), event->position());
    const bool endsDouble = endsDouble_;
    endsDouble_ = false;
    // Sequence for a double click: press, release, click, double click, release with no click.
    if (!endsDouble && click) click();
    event->accept();
}

void SymbolCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    endsDouble_ = true;
    if (doubleClick) doubleClick();
    event->accept();
}

void SymbolCanvas::wheelEvent(QWheelEvent* event) {
    // Only the vertical wheel turn is passed on; one usual notch is 120, positive away from the
    // user.
    if (wheel) wheel(event->angleDelta().y());
    event->accept();
}

void SymbolCanvas::resizeEvent(QResizeEvent* event) {
    // The base handler runs first so the callback sees the new size.
    QWidget::resizeEvent(event);
    if (resized) resized();
}

RubberBandOverlay::RubberBandOverlay() = default;
RubberBandOverlay::~RubberBandOverlay() = default;

void RubberBandOverlay::invert(const Band& drawn) {
    // Places are compared as the pointer holds them, in single precision.
    const Band band{float(drawn.x1), float(drawn.y1), float(drawn.x2), float(drawn.y2), drawn.box};
    // A band of no length covers nothing (the pointer's place is held in
    // single precision, the zoom window's corner in double).
    if (band.x1 == band.x2 && band.y1 == band.y2) return;
    // The comparison includes the box flag, so a line and a rectangle with the same corners are
    // separate bands; inverting band A twice adds it and then removes it.
    const auto at = std::find(bands_.begin(), bands_.end(), band);
    if (at != bands_.end()) bands_.erase(at);
    else bands_.push_back(band);
    dirty_ = true;
}

const QImage* RubberBandOverlay::image(const kvr::plan::PictureBox& picture) {
    if (bands_.empty()) return nullptr;
    // Canvas size and scale form the cache key; e.g. widening the canvas from 400 to 500 pixels
    // changes key[0] and forces a new PictureBox.
    const std::array<double, 6> key{double(picture.ClientWidth()), double(picture.ClientHeight()), picture.ScaleLeft(),
                                    picture.ScaleTop(), picture.ScaleWidth(), picture.ScaleHeight()};
    if (!pic_ || key != key_) {
        pic_ = std::make_unique<kvr::plan::PictureBox>(picture.ClientWidth(), picture.ClientHeight(),
                                                       picture.TwipsPerPixelX());
        // Black background leaves the picture untouched under the XOR in paintEvent.
        pic_->setBackColor(0);
        key_ = key;
        dirty_ = true;
    }
    if (dirty_) {
        pic_->Cls();
        // Uses the picture's own scale so that band coordinates land on the same pixels as the
        // drawing.
        pic_->Scale(key[2], key[3], key[2] + key[4], key[3] + key[5]);
        pic_->setForeColor(0xFFFFFF);
        for (const Band& b : bands_) {
            if (b.box) {
                LIB_CTRL::drawRubberBandLine(*pic_, b.x1, b.y1, b.x2, b.y2, true);
            } else {
                pic_->setDrawMode(6);
                pic_->Line(b.x1, b.y1, b.x2, b.y2, 0xFFFFFF);
                pic_->setDrawMode(13);
            }
        }
        dirty_ = false;
    }
    // The pointer stays valid until the key changes and pic_ is replaced.
    return &pic_->image();
}

int GridRows::rowCount() const { return grid_.Rows(); }

void GridRows::refresh() const {
    // Skips rereading while the grid revision and row count are unchanged; the initial revision_
    // of all ones forces the first read.
    if (revision_ == grid_.revision() && rows_.size() == size_t(grid_.Rows())) return;
    rows_.assign(size_t(grid_.Rows()), Row{});
    // Row 0 is never read and stays incomplete.
    for (int r = 1; r < grid_.Rows(); ++r) {
        Row& row = rows_[size_t(r)];
        float out[4];
        row.complete = true;
        // An empty cell, or a value that throws, marks the row incomplete and leaves its values
        // unset.
        for (int c = 0; c < 4 && row.complete; ++c) {
            const QString text = grid_.cellText(r, c);
            if (text.isEmpty()) {
                row.complete = false;
                break;
            }
            try {
                out[c] = static_cast<float>(fieldValue(text.toStdString()));
            } catch (...) {
                row.complete = false;
            }
        }
        if (row.complete) row.values = {out[0], out[1], out[2], out[3]};
    }
    revision_ = grid_.revision();
}

bool GridRows::readRow(int row, RowValues& v) const {
    refresh();
    // Row 0, rows past the end and incomplete rows all give false.
    if (row < 1 || size_t(row) >= rows_.size() || !rows_[size_t(row)].complete) return false;
    v = rows_[size_t(row)].values;
    return true;
}

std::pair<int, int> GridRows::selectionStart() const { return {grid_.SelStartRow(), grid_.SelStartCol()}; }

void GridRows::setSelectionStart(std::pair<int, int> start) {
    // Reselecting the same cell is skipped, leaving the grid untouched.
    if (grid_.SelStartRow() == start.first && grid_.SelStartCol() == start.second) return;
    // The pair holds (row, column), and setSelection is passed the column first.
    grid_.setSelection(start.second, start.first, start.second, start.first);
}

}  // namespace symbol_editor
