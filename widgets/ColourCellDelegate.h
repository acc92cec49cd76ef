#pragma once
// Colour cells of grids. A cell marked as a swatch shows its colour (its
// background brush) over the whole cell, selected or not, and never its
// text; a selected swatch gets a frame in the highlight colour inside its
// edge, so the colour itself stays in sight. Other cells paint as usual.
#include <QStyledItemDelegate>

class QTableWidgetItem;

namespace kvr::ui {

class ColourCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Marks the item as a swatch (or as an ordinary cell again).
    static void markSwatch(QTableWidgetItem* item, bool swatch = true);
    static bool isSwatch(const QModelIndex& index);
};

}  // namespace kvr::ui
