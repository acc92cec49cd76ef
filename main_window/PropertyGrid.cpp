#include "PropertyGrid.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>

#include "DXDisplay.h"
#include "ColourCellDelegate.h"
#include "ColourChooser.h"
#include "DirectXMod.h"
#include "KVRModel.h"
#include "MainWindowLink.h"
#include "RenderWindowHooks.h"
#include "PropertyGridRows.h"
#include "RtNumber.h"

namespace {

using kvr::ui::fromQColor;
using kvr::ui::toQColor;

// Grid rows and columns count from 1, the table's from 0.
constexpr int at(int n) { return n - 1; }


// The model the grid's edits act on: CurrentModel of the current display,
// brought within the display's models; none without one.
std::shared_ptr<KVRModel> currentModel(DXDisplay*& display) {
    display = DirectXMod::CurrentDisplay > 0 ? DirectXMod::currentDisplay() : nullptr;
    if (!display) return nullptr;
    if (DirectXMod::CurrentModel > display->numModels()) DirectXMod::CurrentModel = int16_t(display->numModels());
    if (DirectXMod::CurrentModel < 1) return nullptr;
    return display->GetModelDetails(DirectXMod::CurrentModel);
}

}  // namespace

PropertyGrid::PropertyGrid(QTableWidget* grid) : QObject(grid), grid_(grid) {
    pickColour = [](int32_t initial, QWidget* owner) { return kvr::ui::chooseProgramColour(initial, owner, "Colour"); };
    grid_->verticalHeader()->setVisible(false);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setItemDelegateForColumn(2, new kvr::ui::ColourCellDelegate(grid_));
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) { DblClick(col + 1, row + 1); });
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!filling_) EditMode(item->column() + 1, item->row() + 1, item->text().toStdString());
    });
}

namespace {

// The space a cell leaves either side of its text.
int textMargin(const QTableWidget& grid) {
    return grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
}

// Column widths: two characters for the group buttons; the longest name,
// in bold as the group headers show theirs, with the cell's margins.
int buttonColumnWidth(const QTableWidget& grid) {
    // No column is narrower than the header lets a section be.
    return std::max(2 * QFontMetrics(grid.font()).horizontalAdvance('0') + 8,
                    grid.horizontalHeader()->minimumSectionSize());
}
int nameColumnWidth(const QTableWidget& grid) {
    QFont bold = grid.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int widest = metrics.horizontalAdvance(QStringLiteral("Property"));
    for (const std::string& label : PropertyGridRows::rowLabels())
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(label)));
    return widest + 2 * textMargin(grid) + 2;
}
// The value column holds a Yes/No list and a number of eight digits.
int valueColumnMinimum(const QTableWidget& grid) {
    QComboBox list;
    list.setFont(grid.font());
    list.addItems({"Yes", "No"});
    const int digits = QFontMetrics(grid.font()).horizontalAdvance(QStringLiteral("00000000")) + 2 * textMargin(grid);
    return std::max(list.sizeHint().width(), digits);
}

}  // namespace

void PropertyGrid::layoutPropertyGrid() {
    grid_->setColumnCount(3);
    grid_->setRowCount(20);
    grid_->setColumnWidth(0, buttonColumnWidth(*grid_));
    grid_->setColumnWidth(1, nameColumnWidth(*grid_));
    grid_->setColumnWidth(2, valueColumnMinimum(*grid_));
    grid_->setHorizontalHeaderLabels({"", "Property", "Value"});
    grid_->horizontalHeader()->setStretchLastSection(true);
}

int PropertyGrid::minimumWidth() const {
    const int scrollBar = grid_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid_);
    return 2 * grid_->frameWidth() + buttonColumnWidth(*grid_) + nameColumnWidth(*grid_) +
           valueColumnMinimum(*grid_) + scrollBar;
}

void PropertyGrid::setCell(int row, int col, const std::string& text, bool bold, bool editable) {
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    QFont f = item->font();
    f.setBold(bold);
    item->setFont(f);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    if (bold) item->setBackground(QColor(224, 224, 224));
    grid_->setItem(at(row), at(col), item);
}

void PropertyGrid::fillPropertyGrid(int d, int m) {
    DXDisplay* display = DirectXMod::display(d);
    auto model = display && m >= 1 ? display->GetModelDetails(m) : nullptr;
    if (!model) return;
    filling_ = true;
    // A grid that File > New has not laid out yet is laid out first.
    if (grid_->columnCount() != 3) layoutPropertyGrid();
    if (grid_->rowCount() < PropertyGridRows::RowCount) grid_->setRowCount(PropertyGridRows::RowCount);
    for (int r = 0; r < grid_->rowCount(); ++r) {
        for (int c = 0; c < grid_->columnCount(); ++c) grid_->removeCellWidget(r, c);
        grid_->setRowHidden(r, false);
    }
    grid_->clearContents();
    hdrA_ = hdrB_ = hdrC_ = 0;
    using PropertyGridRows::CellKind;
    for (const PropertyGridRows::Row& row : PropertyGridRows::rowsFor(*model)) {
        if (row.kind == CellKind::Header) {
            auto* button = new QPushButton("-");
            button->setFlat(true);
            const int r = row.row;
            connect(button, &QPushButton::clicked, this, [this, r] { ButtonClicked(1, r); });
            setCell(row.row, 1, "", true, false);
            grid_->setCellWidget(at(row.row), 0, button);
            setCell(row.row, 2, row.label, true, false);
            setCell(row.row, 3, " ", true, false);
            if (row.row == PropertyGridRows::hdrA) hdrA_ = int16_t(row.row);
            if (row.row == PropertyGridRows::hdrB) hdrB_ = int16_t(row.row);
            if (row.row == PropertyGridRows::hdrC) hdrC_ = int16_t(row.row);
            continue;
        }
        setCell(row.row, 1, " ", false, false);
        setCell(row.row, 2, row.label, false, false);
        switch (row.kind) {
        case CellKind::YesNo: {
            setCell(row.row, 3, row.value, false, false);
            auto* list = new QComboBox;
            list->addItems({"Yes", "No"});
            list->setCurrentText(QString::fromStdString(row.value));
            const int r = row.row;
            connect(list, &QComboBox::activated, this, [this, list, r] {
                // The cell leaves editing with the chosen text.
                filling_ = true;
                grid_->item(at(r), 2)->setText(list->currentText());
                filling_ = false;
                EditMode(3, r, list->currentText().toStdString());
            });
            grid_->setCellWidget(at(row.row), 2, list);
            break;
        }
        case CellKind::Colour: {
            // Only the colour shows, selected or not. A double-click picks another.
            setCell(row.row, 3, row.value, false, false);
            QTableWidgetItem* item = grid_->item(at(row.row), 2);
            const QColor c = toQColor(int32_t(std::stol(row.value)));
            item->setBackground(c);
            item->setForeground(c);
            kvr::ui::ColourCellDelegate::markSwatch(item);
            break;
        }
        default: setCell(row.row, 3, row.value, false, true); break;
        }
    }
    grid_->setRowCount(PropertyGridRows::RowCount);
    // The buttons and lists just placed in cells take their cells' places
    // now: the grid may already have its final size, so no resize would
    // place them later.
    grid_->doItemsLayout();
    filling_ = false;
}

void PropertyGrid::ButtonClicked(int col, int row) {
    if (col != 1) return;
    auto* button = qobject_cast<QPushButton*>(grid_->cellWidget(at(row), 0));
    if (!button) return;
    grid_->setCurrentCell(at(row), 0);
    const bool open = button->text() == "+";
    if (!open && button->text() != "-") return;
    button->setText(open ? "-" : "+");
    const int last = grid_->rowCount();
    int header = 0;
    if (row == hdrA_ && hdrA_) header = PropertyGridRows::hdrA;
    else if (row == hdrB_ && hdrB_) header = PropertyGridRows::hdrB;
    else if (row == hdrC_ && hdrC_) header = PropertyGridRows::hdrC;
    for (int r : PropertyGridRows::groupRows(header, last)) {
        grid_->setRowHidden(at(r), !open);
        grid_->setCurrentCell(at(r), 0);
    }
}

void PropertyGrid::DblClick(int col, int row) {
    DXDisplay* display = nullptr;
    auto model = currentModel(display);
    if (!model) return;
    if (col == 3 && (row == 4 || row == 6)) {
        QTableWidgetItem* item = grid_->item(at(row), at(col));
        if (!item) return;
        grid_->setCurrentCell(at(row), at(col));
        int32_t start = fromQColor(item->background().color());
        if (start == 1) start = 0;
        const auto chosen = pickColour ? pickColour(start, grid_) : std::nullopt;
        if (!chosen) return;  // cancelled: nothing changes, no frame
        const int32_t c = PropertyGridRows::swatchColour(*chosen);
        filling_ = true;
        item->setBackground(toQColor(c));
        item->setForeground(toQColor(c));
        item->setText(QString::number(c));
        filling_ = false;
        if (row == 4) model->setSingleColourValue(c);
        else model->setGridColour(c);
    }
    display->RenderDisplay();
}

void PropertyGrid::EditMode(int col, int row, const std::string& text) {
    DXDisplay* display = nullptr;
    auto model = currentModel(display);
    if (!model || col != 3) return;
    const PropertyGridRows::EditResult r = PropertyGridRows::applyEdit(*model, row, text);
    using PropertyGridRows::Outcome;
    if (r.outcome == Outcome::Refused || r.outcome == Outcome::AppliedShown) {
        if (QTableWidgetItem* item = grid_->item(at(row), at(col))) {
            filling_ = true;
            item->setText(QString::fromStdString(r.shown));
            filling_ = false;
        }
    }
    if (r.outcome == Outcome::ModelVisibility) {
        display->ModelVisible(DirectXMod::CurrentModel, r.visible);
        // The section strip shows the models that are shown.
        if (renderWindowHooks().drawSections && DirectXMod::mainWindow().sectionStripHeight() > 0)
            renderWindowHooks().drawSections(*display);
    }
    display->RenderDisplay();
}
