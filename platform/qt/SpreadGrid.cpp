#include "SpreadGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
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
constexpr int LockRole = Qt::UserRole + 43;

// "dd/mm/yyyy" as yyyymmdd; false for any other text.
bool dateKey(const QString& text, double& key) {
    const QString t = text.trimmed();
    if (t.size() != 10 || t[2] != QLatin1Char('/') || t[5] != QLatin1Char('/')) return false;
    bool okD = false, okM = false, okY = false;
    const int d = t.mid(0, 2).toInt(&okD), m = t.mid(3, 2).toInt(&okM), y = t.mid(6, 4).toInt(&okY);
    if (!okD || !okM || !okY) return false;
    key = y * 10000.0 + m * 100.0 + d;
    return true;
}

// A time cell's text from six digits hhnnss (or a text that already has colons).
QString timeText(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() == 6 && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }))
        return t.mid(0, 2) + QLatin1Char(':') + t.mid(2, 2) + QLatin1Char(':') + t.mid(4, 2);
    return text;
}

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
    indicators_.resize(static_cast<size_t>(columns), SortOrder::None);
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
    if (type == CellType::Text || type == CellType::Date || type == CellType::Time) flags |= Qt::ItemIsEditable;
    return flags;
}

void SpreadGrid::applyType(QTableWidgetItem* item, CellType type) const {
    item->setData(TypeRole, static_cast<int>(type));
    Qt::ItemFlags flags = flagsOf(type);
    if (item->data(LockRole).toBool()) flags &= ~Qt::ItemIsEditable;
    item->setFlags(flags);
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
    const QString shown = row > 0 && cellType(col, row) == CellType::Time ? timeText(text) : text;
    fillCell(col, row, [&](QTableWidgetItem* cell) { cell->setText(shown); });
}

double SpreadGrid::Value(int col, int row) const {
    double v = 0;
    QString text = Text(col, row);
    if (row > 0 && cellType(col, row) == CellType::Time) text.remove(QLatin1Char(':'));
    return asNumber(text, v) ? v : 0.0;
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
    sortRows({keyCol, order == SortOrder::Descending ? SortOrder::Descending : SortOrder::Ascending, 0, SortOrder::None});
}

void SpreadGrid::sortRows(const SortKeys& keys) {
    sortKeys_ = keys;
    sortKeysSet_ = true;
    const int cols = columnCount(), rows = rowCount();
    if (keys.key1 < 1 || keys.key1 > cols || keys.order1 == SortOrder::None) return;
    sortKey_ = keys.key1;
    sortOrder_ = keys.order1;
    if (rows < 2) return;
    struct Key {
        bool numeric = false;
        double number = 0;
        QString text;
    };
    auto keyOf = [this](int col, int row) {
        Key k;
        k.text = Text(col, row);
        const CellType type = cellType(col, row);
        if (type == CellType::Date) {
            k.numeric = dateKey(k.text, k.number);
        } else if (type == CellType::Time) {
            QString digits = k.text;
            digits.remove(QLatin1Char(':'));
            k.numeric = asNumber(digits, k.number);
        } else {
            k.numeric = asNumber(k.text, k.number);
        }
        return k;
    };
    auto compare = [](const Key& a, const Key& b) {
        if (a.numeric != b.numeric) return a.numeric ? -1 : 1;  // numbers before texts
        if (a.numeric) return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
        return QString::compare(a.text, b.text, Qt::CaseInsensitive);
    };
    const bool second = keys.key2 >= 1 && keys.key2 <= cols && keys.order2 != SortOrder::None;
    std::vector<Key> k1(static_cast<size_t>(rows)), k2(second ? static_cast<size_t>(rows) : 0);
    for (int r = 0; r < rows; ++r) {
        k1[static_cast<size_t>(r)] = keyOf(keys.key1, r + 1);
        if (second) k2[static_cast<size_t>(r)] = keyOf(keys.key2, r + 1);
    }
    std::vector<int> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const size_t ia = static_cast<size_t>(a), ib = static_cast<size_t>(b);
        int c = compare(k1[ia], k1[ib]);
        if (keys.order1 == SortOrder::Descending) c = -c;
        if (c != 0) return c < 0;
        if (!second) return false;
        c = compare(k2[ia], k2[ib]);
        if (keys.order2 == SortOrder::Descending) c = -c;
        return c < 0;
    });
    // The rows move whole: cells, hidden state, heights, the selection and
    // the current cell, with the model's news held back until all are in place.
    Quiet q(quiet_);
    const size_t width = static_cast<size_t>(cols);
    std::vector<QTableWidgetItem*> cells(static_cast<size_t>(rows) * width, nullptr);
    std::vector<char> hidden(static_cast<size_t>(rows), 0), selected(static_cast<size_t>(rows), 0);
    std::vector<int> heights(static_cast<size_t>(rows), 0);
    const QModelIndex current = currentIndex();
    bool anyHidden = false, anySelected = false;
    for (int r = 0; r < rows; ++r) {
        hidden[static_cast<size_t>(r)] = isRowHidden(r);
        anyHidden |= hidden[static_cast<size_t>(r)] != 0;
        heights[static_cast<size_t>(r)] = rowHeight(r);
    }
    if (selectionModel()->hasSelection())
        for (const QModelIndex& index : selectionModel()->selectedRows()) {
            selected[static_cast<size_t>(index.row())] = 1;
            anySelected = true;
        }
    int newCurrent = -1;
    {
        const QSignalBlocker hush(model());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) cells[static_cast<size_t>(r) * width + static_cast<size_t>(c)] = takeItem(r, c);
        for (int place = 0; place < rows; ++place) {
            const size_t from = static_cast<size_t>(order[static_cast<size_t>(place)]);
            for (int c = 0; c < cols; ++c)
                if (QTableWidgetItem* cell = cells[from * width + static_cast<size_t>(c)]) setItem(place, c, cell);
            if (current.isValid() && static_cast<int>(from) == current.row()) newCurrent = place;
        }
    }
    const int defaultHeight = verticalHeader()->defaultSectionSize();
    for (int place = 0; place < rows; ++place) {
        const size_t from = static_cast<size_t>(order[static_cast<size_t>(place)]);
        if (anyHidden) setRowHidden(place, hidden[from] != 0);
        if (heights[from] != rowHeight(place) && (heights[from] != defaultHeight || rowHeight(place) != defaultHeight))
            QTableWidget::setRowHeight(place, heights[from]);
    }
    if (anySelected) {
        QItemSelection rowsSelected;
        for (int place = 0; place < rows; ++place)
            if (selected[static_cast<size_t>(order[static_cast<size_t>(place)])])
                rowsSelected.select(model()->index(place, 0), model()->index(place, cols - 1));
        selectionModel()->select(rowsSelected, QItemSelectionModel::ClearAndSelect);
    }
    if (newCurrent >= 0) {
        setCurrentCell(newCurrent, current.column(), QItemSelectionModel::NoUpdate);
        activeRow_ = newCurrent + 1;
    } else if (activeRow_ >= 1 && activeRow_ <= rows) {
        for (int place = 0; place < rows; ++place)
            if (order[static_cast<size_t>(place)] + 1 == activeRow_) {
                activeRow_ = place + 1;
                break;
            }
    }
    dataChanged(model()->index(0, 0), model()->index(rows - 1, cols - 1));
    viewport()->update();
}

void SpreadGrid::setRowTexts(int row, const QString* texts, int count) {
    if (row < 1 || row > rowCount()) return;
    count = std::min(count, columnCount());
    const QSignalBlocker hush = holdBackCellNews();
    Quiet q(quiet_);
    for (int c = 1; c <= count; ++c) {
        const QString& text = texts[c - 1];
        QTableWidgetItem* cell = item(row - 1, c - 1);
        const bool time = cell ? cellType(c, row) == CellType::Time
                               : columnTypes_[static_cast<size_t>(c - 1)] == CellType::Time;
        if (cell) {
            cell->setText(time ? timeText(text) : text);
            continue;
        }
        auto* made = new QTableWidgetItem;
        made->setFlags(flagsOf(columnTypes_[static_cast<size_t>(c - 1)]));
        made->setText(time ? timeText(text) : text);
        setItem(row - 1, c - 1, made);
    }
}

void SpreadGrid::setSortKeysUnset() {
    sortKeys_ = {};
    sortKeysSet_ = false;
    sortKey_ = 0;
    sortOrder_ = SortOrder::None;
    for (int c = 1; c <= static_cast<int>(indicators_.size()); ++c)
        if (indicators_[static_cast<size_t>(c - 1)] != SortOrder::None) setColUserSortIndicator(c, SortOrder::None);
}

SpreadGrid::SortOrder SpreadGrid::ColUserSortIndicator(int col) const {
    if (col < 1 || col > static_cast<int>(indicators_.size())) return SortOrder::None;
    return indicators_[static_cast<size_t>(col - 1)];
}

void SpreadGrid::setColUserSortIndicator(int col, SortOrder order) {
    if (col < 1 || col > columnCount()) return;
    indicators_.resize(static_cast<size_t>(columnCount()), SortOrder::None);
    indicators_[static_cast<size_t>(col - 1)] = order;
    updateIndicator(col);
}

void SpreadGrid::updateIndicator(int col) {
    const SortOrder order = ColUserSortIndicator(col);
    const QIcon icon = order == SortOrder::Ascending    ? style()->standardIcon(QStyle::SP_ArrowUp)
                       : order == SortOrder::Descending ? style()->standardIcon(QStyle::SP_ArrowDown)
                                                        : QIcon();
    fillCell(col, 0, [&](QTableWidgetItem* cell) { cell->setIcon(icon); });
}

// ---- Sheets ----

void SpreadGrid::storeSheet(SheetStore& s) {
    Quiet q(quiet_);
    s.rows = rowCount();
    s.cols = columnCount();
    s.cells.assign(static_cast<size_t>(s.rows) * static_cast<size_t>(s.cols), nullptr);
    s.headers.assign(static_cast<size_t>(s.cols), nullptr);
    s.widths.assign(static_cast<size_t>(s.cols), 0);
    s.colHidden.assign(static_cast<size_t>(s.cols), 0);
    s.rowHidden.assign(static_cast<size_t>(s.rows), 0);
    {
        const QSignalBlocker hush(model());
        for (int r = 0; r < s.rows; ++r) {
            s.rowHidden[static_cast<size_t>(r)] = isRowHidden(r);
            for (int c = 0; c < s.cols; ++c)
                s.cells[static_cast<size_t>(r) * static_cast<size_t>(s.cols) + static_cast<size_t>(c)] = takeItem(r, c);
        }
    }
    for (int c = 0; c < s.cols; ++c) {
        s.headers[static_cast<size_t>(c)] = takeHorizontalHeaderItem(c);
        s.widths[static_cast<size_t>(c)] = columnWidth(c);
        s.colHidden[static_cast<size_t>(c)] = isColumnHidden(c);
    }
    s.columnTypes = std::move(columnTypes_);
    s.indicators = std::move(indicators_);
    s.sortKeys = sortKeys_;
    s.sortKeysSet = sortKeysSet_;
    s.sortKey = sortKey_;
    s.sortOrder = sortOrder_;
    s.activeCol = activeCol_;
    s.activeRow = activeRow_;
    setRowCount(0);
    setColumnCount(0);
}

void SpreadGrid::restoreSheet(SheetStore& s) {
    Quiet q(quiet_);
    setColumnCount(s.cols);
    setRowCount(s.rows);
    columnTypes_ = std::move(s.columnTypes);
    columnTypes_.resize(static_cast<size_t>(s.cols), CellType::Text);
    indicators_ = std::move(s.indicators);
    indicators_.resize(static_cast<size_t>(s.cols), SortOrder::None);
    for (int c = 0; c < s.cols; ++c) {
        if (static_cast<size_t>(c) < s.headers.size() && s.headers[static_cast<size_t>(c)])
            setHorizontalHeaderItem(c, s.headers[static_cast<size_t>(c)]);
        if (static_cast<size_t>(c) < s.widths.size()) setColumnWidth(c, s.widths[static_cast<size_t>(c)]);
        setColumnHidden(c, static_cast<size_t>(c) < s.colHidden.size() && s.colHidden[static_cast<size_t>(c)]);
    }
    {
        const QSignalBlocker hush(model());
        for (int r = 0; r < s.rows; ++r)
            for (int c = 0; c < s.cols; ++c) {
                const size_t at = static_cast<size_t>(r) * static_cast<size_t>(s.cols) + static_cast<size_t>(c);
                if (at < s.cells.size() && s.cells[at]) setItem(r, c, s.cells[at]);
            }
    }
    for (int r = 0; r < s.rows; ++r)
        if (static_cast<size_t>(r) < s.rowHidden.size() && s.rowHidden[static_cast<size_t>(r)]) setRowHidden(r, true);
    if (s.rows > 0 && s.cols > 0) dataChanged(model()->index(0, 0), model()->index(s.rows - 1, s.cols - 1));
    sortKeys_ = s.sortKeys;
    sortKeysSet_ = s.sortKeysSet;
    sortKey_ = s.sortKey;
    sortOrder_ = s.sortOrder;
    activeCol_ = s.activeCol;
    activeRow_ = s.activeRow;
    s.cells.clear();
    s.headers.clear();
    s.rowHidden.clear();
}

void SpreadGrid::setSheetCount(int count) {
    count = std::max(count, 1);
    if (sheet_ > count) setSheet(1);
    for (size_t i = static_cast<size_t>(count); i < sheets_.size(); ++i) {
        for (QTableWidgetItem* cell : sheets_[i].cells) delete cell;
        for (QTableWidgetItem* cell : sheets_[i].headers) delete cell;
    }
    sheets_.resize(static_cast<size_t>(count));
    if (activeSheet_ > count) activeSheet_ = sheet_;
    showSheetTabs();
}

void SpreadGrid::setSheet(int sheet) {
    if (sheet < 1 || sheet > SheetCount() || sheet == sheet_) return;
    storeSheet(sheets_[static_cast<size_t>(sheet_ - 1)]);
    restoreSheet(sheets_[static_cast<size_t>(sheet - 1)]);
    sheet_ = sheet;
}

QString SpreadGrid::SheetName(int sheet) const {
    if (sheet < 1 || sheet > SheetCount()) return {};
    return sheets_[static_cast<size_t>(sheet - 1)].name;
}

void SpreadGrid::setSheetName(int sheet, const QString& name) {
    if (sheet < 1 || sheet > SheetCount()) return;
    sheets_[static_cast<size_t>(sheet - 1)].name = name;
    showSheetTabs();
}

void SpreadGrid::setActiveSheet(int sheet) {
    if (sheet < 1 || sheet > SheetCount()) return;
    setSheet(sheet);
    activeSheet_ = sheet;
    showSheetTabs();
}

void SpreadGrid::showSheetTabs() {
    if (SheetCount() < 2) {
        if (tabs_) tabs_->hide();
        return;
    }
    if (!tabs_) {
        tabs_ = new QTabBar(this);
        tabs_->setObjectName(QStringLiteral("sheetTabs"));
        tabs_->setShape(QTabBar::RoundedSouth);
        tabs_->setDrawBase(false);
        tabs_->setExpanding(false);
        addScrollBarWidget(tabs_, Qt::AlignLeft);
        // The tabs are as high as the scroll bar beside them, so they show whole.
        const int high = std::max(horizontalScrollBar()->sizeHint().height(), 12);
        tabs_->setStyleSheet(QStringLiteral("QTabBar::tab { height: %1px; padding: 0px 8px; margin: 0px; }").arg(high - 2));
        connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
            if (quiet_ > 0 || index < 0 || index + 1 == activeSheet_) return;
            const int old = activeSheet_;
            setActiveSheet(index + 1);
            emit SheetChanged(old, index + 1);
        });
    }
    Quiet q(quiet_);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    while (tabs_->count() > SheetCount()) tabs_->removeTab(tabs_->count() - 1);
    while (tabs_->count() < SheetCount()) tabs_->addTab(QString());
    for (int i = 0; i < SheetCount(); ++i) {
        const QString name = SheetName(i + 1);
        tabs_->setTabText(i, name.isEmpty() ? QStringLiteral("Sheet%1").arg(i + 1) : name);
    }
    tabs_->setCurrentIndex(activeSheet_ - 1);
    tabs_->show();
}

// ---- Colours, locks, data ----

QColor SpreadGrid::BackColor(int col, int row) const {
    const auto* cell = row > 0 ? itemAt(col, row) : nullptr;
    if (!cell) return {};
    const QVariant v = cell->data(Qt::BackgroundRole);
    return v.isValid() ? v.value<QBrush>().color() : QColor();
}

void SpreadGrid::setBackColor(int col, int row, const QColor& colour) {
    if (row < 1) return;
    fillCell(col, row, [&](QTableWidgetItem* cell) {
        cell->setData(Qt::BackgroundRole, colour.isValid() ? QVariant(QBrush(colour)) : QVariant());
    });
}

bool SpreadGrid::Lock(int col, int row) const {
    const auto* cell = row > 0 ? itemAt(col, row) : nullptr;
    return cell && cell->data(LockRole).toBool();
}

void SpreadGrid::setLockRange(int col1, int row1, int col2, int row2, bool locked) {
    if (col1 == -1) {
        col1 = 1;
        col2 = columnCount();
    }
    if (row1 == -1) {
        row1 = 1;
        row2 = rowCount();
    }
    if (col2 == -1) col2 = columnCount();
    if (row2 == -1) row2 = rowCount();
    for (int r = std::max(row1, 1); r <= std::min(row2, rowCount()); ++r)
        for (int c = std::max(col1, 1); c <= std::min(col2, columnCount()); ++c)
            fillCell(c, r, [&](QTableWidgetItem* cell) {
                cell->setData(LockRole, locked ? QVariant(true) : QVariant());
                Qt::ItemFlags flags = flagsOf(cellType(c, r));
                if (locked) flags &= ~Qt::ItemIsEditable;
                cell->setFlags(flags);
            });
}

void SpreadGrid::clearData(int col1, int row1, int col2, int row2) {
    if (col2 == -1) col2 = columnCount();
    if (row2 == -1) row2 = rowCount();
    const QSignalBlocker hush = holdBackCellNews();
    for (int r = std::max(row1, 1); r <= std::min(row2, rowCount()); ++r)
        for (int c = std::max(col1, 1); c <= std::min(col2, columnCount()); ++c)
            if (QTableWidgetItem* cell = item(r - 1, c - 1)) {
                cell->setData(Qt::DisplayRole, QVariant());
                if (cell->data(PictureRole).isValid()) cell->setData(PictureRole, QVariant());
            }
    if (reDraw_ && rowCount() > 0 && columnCount() > 0) viewport()->update();
}

QString SpreadGrid::selectedCellsText() const {
    std::vector<int> rows, cols;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        rows.push_back(index.row());
        if (!isColumnHidden(index.column())) cols.push_back(index.column());
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::sort(cols.begin(), cols.end());
    cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
    QStringList lines;
    for (int r : rows) {
        QStringList cells;
        for (int c : cols) cells << Text(c + 1, r + 1);
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QStringLiteral("\r\n"));
}

void SpreadGrid::copyToClipboard() const { QApplication::clipboard()->setText(selectedCellsText()); }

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
