#pragma once
// Colour cells of grids. A cell marked as a swatch shows its colour (its
// background brush) over the whole cell, selected or not, and never its
// text; a selected swatch gets a frame in the highlight colour inside its
// edge, so the colour itself stays in sight. Other cells paint as usual.
#include <QStyledItemDelegate>

#include <functional>

class QTableWidgetItem;

namespace kvr::ui {

class ColourCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A delegate that asks `swatch` which cells are swatches, for grids
    // whose cells carry no marks of their own.
    ColourCellDelegate(std::function<bool(const QModelIndex&)> swatch, QObject* parent)
        : QStyledItemDelegate(parent), swatch_(std::move(swatch)) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Marks the item as a swatch (or as an ordinary cell again).
    static void markSwatch(QTableWidgetItem* item, bool swatch = true);
    static bool isSwatch(const QModelIndex& index);

private:
    std::function<bool(const QModelIndex&)> swatch_;
};

}  // namespace kvr::ui
