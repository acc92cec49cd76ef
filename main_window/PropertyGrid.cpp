#include "PropertyGrid.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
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
#include "SpreadGrid.h"

namespace {

using kvr::ui::fromQColor;
using kvr::ui::SpreadGrid;
using kvr::ui::toQColor;

// Grid rows and columns count from 1, the view's indexes from 0.
constexpr int at(int n) { return n - 1; }

QWidget* cellWidget(const SpreadGrid& grid, int row, int col) {
    return grid.indexWidget(grid.model()->index(at(row), at(col)));
}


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

PropertyGrid::PropertyGrid(SpreadGrid* grid) : QObject(grid), grid_(grid) {
    pickColour = [](int32_t initial, QWidget* owner) { return kvr::ui::chooseProgramColour(initial, owner, "Colour"); };
    grid_->setRowHeadersShown(false);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setItemDelegateForColumn(
        2, new kvr::ui::ColourCellDelegate([this](const QModelIndex& i) { return isSwatch(i.row(), i.column()); }, grid_));
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    connect(grid_, &SpreadGrid::DblClick, this, [this](int col, int row) {
        if (row >= 1) DblClick(col, row);
    });
    connect(grid_, &SpreadGrid::EditMode, this, [this](int col, int row, int mode, bool) {
        if (!filling_ && mode == 0) EditMode(col, row, grid_->Text(col, row).toStdString());
    });
}

bool PropertyGrid::isSwatch(int row, int col) const {
    return col == at(3) && std::find(swatchRows_.begin(), swatchRows_.end(), row + 1) != swatchRows_.end();
}

namespace {

// The space a cell leaves either side of its text.
int textMargin(const SpreadGrid& grid) {
    return grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
}

// Column widths: two characters for the group buttons; the longest name,
// in bold as the group headers show theirs, with the cell's margins.
int buttonColumnWidth(const SpreadGrid& grid) {
    // No column is narrower than the header lets a section be.
    return std::max(2 * QFontMetrics(grid.font()).horizontalAdvance('0') + 8,
                    grid.horizontalHeader()->minimumSectionSize());
}
int nameColumnWidth(const SpreadGrid& grid) {
    QFont bold = grid.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int widest = metrics.horizontalAdvance(QStringLiteral("Property"));
    for (const std::string& label : PropertyGridRows::rowLabels())
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(label)));
    return widest + 2 * textMargin(grid) + 2;
}
// The value column holds a Yes/No list and a number of eight digits.
int valueColumnMinimum(const SpreadGrid& grid) {
    QComboBox list;
    list.setFont(grid.font());
    list.addItems({"Yes", "No"});
    const int digits = QFontMetrics(grid.font()).horizontalAdvance(QStringLiteral("00000000")) + 2 * textMargin(grid);
    return std::max(list.sizeHint().width(), digits);
}

}  // namespace

void PropertyGrid::layoutPropertyGrid() {
    grid_->setMaxCols(3);
    grid_->setMaxRows(20);
    grid_->setColumnWidth(0, buttonColumnWidth(*grid_));
    grid_->setColumnWidth(1, nameColumnWidth(*grid_));
    grid_->setColumnWidth(2, valueColumnMinimum(*grid_));
    grid_->setText(1, 0, QStringLiteral(""));
    grid_->setText(2, 0, QStringLiteral("Property"));
    grid_->setText(3, 0, QStringLiteral("Value"));
    grid_->horizontalHeader()->setStretchLastSection(true);
}

int PropertyGrid::minimumWidth() const {
    const int scrollBar = grid_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid_);
    return 2 * grid_->frameWidth() + buttonColumnWidth(*grid_) + nameColumnWidth(*grid_) +
           valueColumnMinimum(*grid_) + scrollBar;
}

void PropertyGrid::setCell(int row, int col, const std::string& text, bool bold, bool editable) {
    // A cleared cell is a plain text cell in the grid's font.
    if (!editable) grid_->setCellType(col, row, SpreadGrid::CellType::StaticText);
    if (bold) {
        QFont f = grid_->font();
        f.setBold(true);
        grid_->sheetModel().setFontRange(col, row, col, row, f);
        grid_->setBackColor(col, row, QColor(224, 224, 224));
    }
    grid_->setText(col, row, QString::fromStdString(text));
}

void PropertyGrid::clearCells() {
    const bool was = filling_;
    filling_ = true;
    for (int r = 1; r <= grid_->MaxRows(); ++r)
        for (int c = 1; c <= grid_->MaxCols(); ++c)
            if (cellWidget(*grid_, r, c)) grid_->setIndexWidget(grid_->model()->index(at(r), at(c)), nullptr);
    swatchRows_.clear();
    if (grid_->MaxRows() > 0 && grid_->MaxCols() > 0) grid_->sheetModel().clearRange(1, 1, -1, -1, true);
    grid_->viewport()->update();
    filling_ = was;
}

void PropertyGrid::fillPropertyGrid(int d, int m) {
    DXDisplay* display = DirectXMod::display(d);
    auto model = display && m >= 1 ? display->GetModelDetails(m) : nullptr;
    if (!model) return;
    filling_ = true;
    // A grid that File > New has not laid out yet is laid out first.
    if (grid_->MaxCols() != 3) layoutPropertyGrid();
    if (grid_->MaxRows() < PropertyGridRows::RowCount) grid_->setMaxRows(PropertyGridRows::RowCount);
    clearCells();
    for (int r = 1; r <= grid_->MaxRows(); ++r) grid_->setRowHiddenAt(r, false);
    hdrA_ = hdrB_ = hdrC_ = 0;
    using PropertyGridRows::CellKind;
    for (const PropertyGridRows::Row& row : PropertyGridRows::rowsFor(*model)) {
        if (row.kind == CellKind::Header) {
            auto* button = new QPushButton("-");
            button->setFlat(true);
            const int r = row.row;
            connect(button, &QPushButton::clicked, this, [this, r] { ButtonClicked(1, r); });
            setCell(row.row, 1, "", true, false);
            grid_->setIndexWidget(grid_->model()->index(at(row.row), 0), button);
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
                grid_->setText(3, r, list->currentText());
                EditMode(3, r, list->currentText().toStdString());
            });
            grid_->setIndexWidget(grid_->model()->index(at(row.row), 2), list);
            break;
        }
        case CellKind::Colour: {
            // Only the colour shows, selected or not. A double-click picks another.
            setCell(row.row, 3, row.value, false, false);
            grid_->setBackColor(3, row.row, toQColor(int32_t(std::stol(row.value))));
            swatchRows_.push_back(row.row);
            break;
        }
        default: setCell(row.row, 3, row.value, false, true); break;
        }
    }
    grid_->setMaxRows(PropertyGridRows::RowCount);
    // The buttons and lists just placed in cells take their cells' places
    // now: the grid may already have its final size, so no resize would
    // place them later.
    grid_->doItemsLayout();
    filling_ = false;
}

void PropertyGrid::ButtonClicked(int col, int row) {
    if (col != 1) return;
    auto* button = qobject_cast<QPushButton*>(cellWidget(*grid_, row, 1));
    if (!button) return;
    grid_->setCurrentCell(at(row), 0);
    const bool open = button->text() == "+";
    if (!open && button->text() != "-") return;
    button->setText(open ? "-" : "+");
    const int last = grid_->MaxRows();
    int header = 0;
    if (row == hdrA_ && hdrA_) header = PropertyGridRows::hdrA;
    else if (row == hdrB_ && hdrB_) header = PropertyGridRows::hdrB;
    else if (row == hdrC_ && hdrC_) header = PropertyGridRows::hdrC;
    for (int r : PropertyGridRows::groupRows(header, last)) {
        grid_->setRowHiddenAt(r, !open);
        grid_->setCurrentCell(at(r), 0);
    }
}

void PropertyGrid::DblClick(int col, int row) {
    DXDisplay* display = nullptr;
    auto model = currentModel(display);
    if (!model) return;
    if (col == 3 && (row == 4 || row == 6)) {
        if (row > grid_->MaxRows()) return;
        grid_->setCurrentCell(at(row), at(col));
        int32_t start = fromQColor(grid_->BackColor(col, row));
        if (start == 1) start = 0;
        const auto chosen = pickColour ? pickColour(start, grid_) : std::nullopt;
        if (!chosen) return;  // cancelled: nothing changes, no frame
        const int32_t c = PropertyGridRows::swatchColour(*chosen);
        grid_->setBackColor(col, row, toQColor(c));
        grid_->setText(col, row, QString::number(c));
        if (std::find(swatchRows_.begin(), swatchRows_.end(), row) == swatchRows_.end()) swatchRows_.push_back(row);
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
        if (row >= 1 && row <= grid_->MaxRows()) grid_->setText(col, row, QString::fromStdString(r.shown));
    }
    if (r.outcome == Outcome::ModelVisibility) {
        display->ModelVisible(DirectXMod::CurrentModel, r.visible);
        // The section strip shows the models that are shown.
        if (renderWindowHooks().drawSections && DirectXMod::mainWindow().sectionStripHeight() > 0)
            renderWindowHooks().drawSections(*display);
    }
    display->RenderDisplay();
}
