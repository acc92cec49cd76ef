#include "SpreadGrid.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "KeyStateTracker.h"

namespace kvr::ui {

namespace {

constexpr int TypeRole = Qt::UserRole + 41;
constexpr int PictureRole = Qt::UserRole + 42;

// Paints a picture cell's image centred in the cell at its own size, cut to
// the cell; a selected cell is tinted with the highlight colour and framed.
class PictureCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QVariant picture = index.data(PictureRole);
        if (!picture.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QImage image = picture.value<QImage>();
        painter->save();
        painter->setClipRect(option.rect);
        painter->fillRect(option.rect, option.palette.base());
        // An odd pixel left over goes below the picture when it is smaller
        // than the cell and is cut from its top when it is larger.
        const auto half = [](int excess) { return static_cast<int>(std::floor(excess / 2.0)); };
        const QPoint corner(option.rect.x() + half(option.rect.width() - image.width()),
                            option.rect.y() + half(option.rect.height() - image.height()));
        painter->drawImage(corner, image);
        if (option.state & QStyle::State_Selected) {
            QColor tint = option.palette.highlight().color();
            tint.setAlpha(70);
            painter->fillRect(option.rect, tint);
            painter->setPen(QPen(option.palette.highlight().color(), 2));
            painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
        }
        painter->restore();
    }
};

bool asNumber(const QString& text, double& value) {
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && !text.trimmed().isEmpty();
}

// Guards a stretch of work done by the code: no events while it runs.
struct Quiet {
    int& depth;
    explicit Quiet(int& d) : depth(d) { ++depth; }
    ~Quiet() { --depth; }
};

}  // namespace

SpreadGrid::SpreadGrid(QWidget* parent) : QTableWidget(parent) {
    setItemDelegate(new PictureCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);
    // A header click is the dialog's to handle (it sorts); it selects nothing.
    QObject::disconnect(horizontalHeader(), SIGNAL(sectionPressed(int)), this, nullptr);
    QObject::disconnect(horizontalHeader(), SIGNAL(sectionEntered(int)), this, nullptr);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { emit Click(c + 1, 0); });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int c) { emit DblClick(c + 1, 0); });
    connect(this, &QTableWidget::cellClicked, this, [this](int r, int c) { emit Click(c + 1, r + 1); });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) { emit DblClick(c + 1, r + 1); });
    connect(this, &QTableWidget::currentCellChanged, this, &SpreadGrid::onCurrentCellChanged);
}

void SpreadGrid::setMaxCols(int columns) {
    Quiet q(quiet_);
    columns = std::max(columns, 0);
    setColumnCount(columns);
    columnTypes_.resize(static_cast<size_t>(columns), CellType::Text);
}

void SpreadGrid::setMaxRows(int rows) {
    Quiet q(quiet_);
    setRowCount(std::max(rows, 0));
}

QTableWidgetItem* SpreadGrid::itemAt(int col, int row) const {
    if (col < 1 || col > columnCount()) return nullptr;
    if (row == 0) return horizontalHeaderItem(col - 1);
    if (row < 1 || row > rowCount()) return nullptr;
    return item(row - 1, col - 1);
}

template <class Fill>
QTableWidgetItem* SpreadGrid::fillCell(int col, int row, Fill fill) {
    if (col < 1 || col > columnCount() || row < 0 || row > rowCount()) return nullptr;
    if (auto* existing = itemAt(col, row)) {
        const QSignalBlocker hush = row == 0 ? QSignalBlocker(nullptr) : holdBackCellNews();
        fill(existing);
        return existing;
    }
    // A new cell gets its contents before it joins the table, so that the
    // view hears of it once rather than once for each setting.
    // A new cell of the column's type keeps no type of its own: it has the column's.
    auto* made = new QTableWidgetItem;
    if (row != 0) made->setFlags(flagsOf(columnTypes_[static_cast<size_t>(col - 1)]));
    fill(made);
    if (row == 0) {
        setHorizontalHeaderItem(col - 1, made);
    } else {
        Quiet q(quiet_);
        const QSignalBlocker hush = holdBackCellNews();
        setItem(row - 1, col - 1, made);
    }
    return made;
}

QSignalBlocker SpreadGrid::holdBackCellNews() {
    // While the grid does not redraw, the view hears of the changed cells all
    // at once when it is switched on again rather than cell by cell. The
    // model's other news (rows added or removed) is never held back.
    if (reDraw_) return QSignalBlocker(nullptr);
    cellNewsHeld_ = true;
    return QSignalBlocker(model());
}

Qt::ItemFlags SpreadGrid::flagsOf(CellType type) {
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (type == CellType::Text) flags |= Qt::ItemIsEditable;
    return flags;
}

void SpreadGrid::applyType(QTableWidgetItem* item, CellType type) const {
    item->setData(TypeRole, static_cast<int>(type));
    item->setFlags(flagsOf(type));
    if (type != CellType::Picture && item->data(PictureRole).isValid()) item->setData(PictureRole, QVariant());
}

QString SpreadGrid::Text(int col, int row) const {
    const auto* cell = itemAt(col, row);
    if (!cell || (row > 0 && cellType(col, row) == CellType::Picture)) return {};
    return cell->text();
}

void SpreadGrid::setText(int col, int row, const QString& text) {
    if (row == -1) {
        for (int r = 1; r <= rowCount(); ++r) setText(col, r, text);
        return;
    }
    fillCell(col, row, [&](QTableWidgetItem* cell) { cell->setText(text); });
}

double SpreadGrid::Value(int col, int row) const {
    double v = 0;
    return asNumber(Text(col, row), v) ? v : 0.0;
}

SpreadGrid::CellType SpreadGrid::cellType(int col, int row) const {
    if (col < 1 || col > columnCount()) return CellType::Text;
    if (const auto* cell = row > 0 ? itemAt(col, row) : nullptr) {
        const QVariant t = cell->data(TypeRole);
        if (t.isValid()) return static_cast<CellType>(t.toInt());
    }
    return columnTypes_[static_cast<size_t>(col - 1)];
}

void SpreadGrid::setCellType(int col, int row, CellType type) {
    if (col < 1 || col > columnCount()) return;
    if (row == -1) {
        columnTypes_[static_cast<size_t>(col - 1)] = type;
        for (int r = 0; r < rowCount(); ++r)
            if (auto* cell = item(r, col - 1)) applyType(cell, type);
        return;
    }
    if (row < 1) return;
    fillCell(col, row, [&](QTableWidgetItem* cell) { applyType(cell, type); });
}

QImage SpreadGrid::Picture(int col, int row) const {
    const auto* cell = row > 0 ? itemAt(col, row) : nullptr;
    return cell ? cell->data(PictureRole).value<QImage>() : QImage();
}

void SpreadGrid::setPicture(int col, int row, const QImage& picture) {
    if (row < 1) return;
    fillCell(col, row, [&](QTableWidgetItem* cell) {
        applyType(cell, CellType::Picture);
        cell->setData(PictureRole, picture);
    });
}

double SpreadGrid::charUnitPixels() const { return QFontMetricsF(font()).horizontalAdvance(QLatin1Char('0')); }

double SpreadGrid::ColWidth(int col) const {
    if (col < 1 || col > columnCount()) return 0;
    return columnWidth(col - 1) / charUnitPixels();
}

void SpreadGrid::setColWidth(int col, double units) {
    if (col < 1 || col > columnCount()) return;
    setColumnWidth(col - 1, static_cast<int>(std::lround(std::max(units, 0.0) * charUnitPixels())));
}

double SpreadGrid::TwipsToColWidth(double twips) const {
    return twips * logicalDpiX() / 1440.0 / charUnitPixels();
}

double SpreadGrid::ColWidthToTwips(double units) const {
    return units * charUnitPixels() * 1440.0 / logicalDpiX();
}

double SpreadGrid::RowHeight(int row) const {
    const double perPoint = logicalDpiY() / 72.0;
    if (row == 0) return horizontalHeader()->height() / perPoint;
    if (row < 1 || row > rowCount()) return 0;
    return rowHeight(row - 1) / perPoint;
}

void SpreadGrid::setRowHeight(int row, double points) {
    const int pixels = std::max(1, static_cast<int>(std::lround(points * logicalDpiY() / 72.0)));
    if (row == 0) {
        horizontalHeader()->setFixedHeight(pixels);
    } else if (row == -1) {
        verticalHeader()->setDefaultSectionSize(pixels);
        for (int r = 0; r < rowCount(); ++r) QTableWidget::setRowHeight(r, pixels);
    } else if (row >= 1 && row <= rowCount()) {
        QTableWidget::setRowHeight(row - 1, pixels);
    }
}

void SpreadGrid::setReDraw(bool on) {
    reDraw_ = on;
    viewport()->setUpdatesEnabled(on);
    if (!on) return;
    if (cellNewsHeld_ && rowCount() > 0 && columnCount() > 0)
        dataChanged(model()->index(0, 0), model()->index(rowCount() - 1, columnCount() - 1));
    cellNewsHeld_ = false;
    viewport()->update();
}

void SpreadGrid::sortAllRows(int keyCol, SortOrder order) {
    if (keyCol < 1 || keyCol > columnCount()) return;
    sortKey_ = keyCol;
    sortOrder_ = order == SortOrder::Descending ? SortOrder::Descending : SortOrder::Ascending;
    const int rows = rowCount(), cols = columnCount();
    if (rows < 2) return;
    Quiet q(quiet_);
    struct Row {
        std::vector<QTableWidgetItem*> cells;
        bool hidden, selected;
        int height;
        QString key;
        bool numeric;
        double number;
    };
    std::vector<Row> taken(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        auto& row = taken[static_cast<size_t>(r)];
        row.hidden = isRowHidden(r);
        row.selected = selectionModel()->isRowSelected(r, QModelIndex());
        row.height = rowHeight(r);
        row.key = Text(keyCol, r + 1);
        row.numeric = asNumber(row.key, row.number);
        for (int c = 0; c < cols; ++c) row.cells.push_back(takeItem(r, c));
    }
    auto less = [](const Row& a, const Row& b) {
        if (a.numeric != b.numeric) return a.numeric;  // numbers before texts
        if (a.numeric) return a.number < b.number;
        return QString::compare(a.key, b.key, Qt::CaseInsensitive) < 0;
    };
    std::vector<int> order_(static_cast<size_t>(rows));
    std::iota(order_.begin(), order_.end(), 0);
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const auto &ra = taken[static_cast<size_t>(a)], &rb = taken[static_cast<size_t>(b)];
        return sortOrder_ == SortOrder::Descending ? less(rb, ra) : less(ra, rb);
    });
    clearSelection();
    int newActive = activeRow_;
    for (int r = 0; r < rows; ++r) {
        const int from = order_[static_cast<size_t>(r)];
        auto& row = taken[static_cast<size_t>(from)];
        for (int c = 0; c < cols; ++c) setItem(r, c, row.cells[static_cast<size_t>(c)]);
        setRowHidden(r, row.hidden);
        QTableWidget::setRowHeight(r, row.height);
        if (row.selected) selectWholeRow(r + 1);
        if (from + 1 == activeRow_) newActive = r + 1;
    }
    setActiveCell(activeCol_, newActive);
}

int SpreadGrid::SearchCol(int col, int firstRow, int lastRow, const QString& text, int flags) const {
    if (col < 1 || col > columnCount()) return -1;
    if (firstRow < 1) firstRow = 1;
    if (lastRow < 0 || lastRow > rowCount()) lastRow = rowCount();
    double wanted = 0;
    const bool wantedNumeric = asNumber(text, wanted);
    for (int r = firstRow; r <= lastRow; ++r) {
        const QString cell = Text(col, r);
        bool match;
        if (flags & SearchValueEqual) {
            double v = 0;
            match = wantedNumeric && asNumber(cell, v) ? v == wanted : cell == text;
        } else if (flags & SearchTextEqual) {
            match = cell == text;
        } else if (flags & SearchPrefixIgnoreCase) {
            match = cell.startsWith(text, Qt::CaseInsensitive);
        } else {
            match = QString::compare(cell, text, Qt::CaseInsensitive) == 0;
        }
        if (match) return r;
    }
    return -1;
}

void SpreadGrid::setActiveCell(int col, int row) {
    activeCol_ = col;
    activeRow_ = row;
    if (col < 1 || col > columnCount() || row < 1 || row > rowCount()) return;
    // The view's own current cell stays on a shown column, so that the keys
    // move on from there; the active cell is the one asked for.
    int shownCol = col;
    while (shownCol <= columnCount() && isColumnHidden(shownCol - 1)) ++shownCol;
    if (shownCol > columnCount()) shownCol = col;
    {
        Quiet q(quiet_);
        setCurrentCell(row - 1, shownCol - 1, QItemSelectionModel::NoUpdate);
    }
    activeCol_ = col;
    activeRow_ = row;
}

void SpreadGrid::selectWholeRow(int row) {
    Quiet q(quiet_);
    if (row < 1 || row > rowCount() || columnCount() < 1) {
        clearSelection();
        return;
    }
    const QItemSelection rowRange(model()->index(row - 1, 0), model()->index(row - 1, columnCount() - 1));
    selectionModel()->select(rowRange, QItemSelectionModel::ClearAndSelect);
}

void SpreadGrid::clearRowSelection() {
    Quiet q(quiet_);
    clearSelection();
}

bool SpreadGrid::isRowSelected(int row) const {
    return row >= 1 && row <= rowCount() && selectionModel()->isRowSelected(row - 1, QModelIndex());
}

std::vector<int> SpreadGrid::selectedRowNumbers() const {
    std::vector<int> rows;
    for (int r = 1; r <= rowCount(); ++r)
        if (isRowSelected(r)) rows.push_back(r);
    return rows;
}

void SpreadGrid::setRowHeadersShown(bool shown) { verticalHeader()->setVisible(shown); }
void SpreadGrid::setColHeadersShown(bool shown) { horizontalHeader()->setVisible(shown); }

void SpreadGrid::onCurrentCellChanged(int row, int col, int previousRow, int previousCol) {
    if (row < 0 || col < 0) return;
    if (quiet_ > 0) {
        activeCol_ = col + 1;
        activeRow_ = row + 1;
        return;
    }
    bool cancel = false;
    const int oldCol = activeCol_, oldRow = activeRow_;
    emit LeaveCell(oldCol, oldRow, col + 1, row + 1, cancel);
    if (cancel) {
        setActiveCell(oldCol, oldRow);
        return;
    }
    // A handler that moved the active cell itself has the last word.
    if (activeCol_ == oldCol && activeRow_ == oldRow) {
        activeCol_ = col + 1;
        activeRow_ = row + 1;
    }
}

void SpreadGrid::keyPressEvent(QKeyEvent* event) {
    int code = KeyStateTracker::virtualKeyOf(event->key());
    if (code != 0) {
        int shift = 0;
        if (event->modifiers() & Qt::ShiftModifier) shift |= 1;
        if (event->modifiers() & Qt::ControlModifier) shift |= 2;
        if (event->modifiers() & Qt::AltModifier) shift |= 4;
        emit KeyDown(code, shift);
        if (code == 0) {
            event->accept();
            return;
        }
    }
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0).unicode() < 256) {
        int ascii = typed.at(0).unicode();
        emit KeyPress(ascii);
        if (ascii == 0) {
            event->accept();
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

void SpreadGrid::keyboardSearch(const QString&) {
    // Typing does not jump between rows by itself: the dialogs' key-press
    // handling does their own type-ahead.
}

}  // namespace kvr::ui
