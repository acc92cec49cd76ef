/*
 * Paints swatch cells as a flat fill of their background brush, with an optional two-line
 * selection frame. Cells count as swatches either through a mark stored at a private data role or
 * through a predicate given at construction.
 */
#include "ColourCellDelegate.h"

#include <QPainter>
#include <QTableWidgetItem>

namespace kvr::ui {

namespace {
constexpr int SwatchRole = Qt::UserRole + 0x51;
}

void ColourCellDelegate::markSwatch(QTableWidgetItem* item, bool swatch) {
    // Unmarking stores an invalid QVariant, so isSwatch reads false again; a null item is ignored.
    if (item) item->setData(SwatchRole, swatch ? QVariant(true) : QVariant());
}

bool ColourCellDelegate::isSwatch(const QModelIndex& index) { return index.data(SwatchRole).toBool(); }

void ColourCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // A predicate, when given, replaces the marks entirely.
    if (!(swatch_ ? swatch_(index) : isSwatch(index))) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QBrush>().color());
    if (option.state & QStyle::State_Selected) {
        // The highlight's frame, and a line of the grid's base colour inside
        // it, which shows the frame on a colour close to the highlight's.
        const QRectF r(option.rect);
        painter->setBrush(Qt::NoBrush);
        const QColor highlight = option.palette.color(QPalette::Highlight);
        painter->setPen(QPen(highlight, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter->drawRect(r.adjusted(1, 1, -1, -1));
        painter->setPen(QPen(option.palette.color(QPalette::Base), 1));
        // The 2.5 offsets put the 1-pixel pen on pixel centres just inside the 2-pixel frame.
        painter->drawRect(r.adjusted(2.5, 2.5, -2.5, -2.5));
    }
    painter->restore();
}

}  // namespace kvr::ui
