#include "SpreadGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>

#include "KeyStateTracker.h"

namespace kvr::ui {

using kvr::grid::HAlign;
using kvr::grid::SpreadModel;

namespace {

constexpr int TypeRole = Qt::UserRole + 41;
constexpr int PictureRole = Qt::UserRole + 42;
constexpr int OutlineRole = Qt::UserRole + 44;

// A time cell's text from six digits hhnnss (or a text that already has colons).
QString timeText(const QString& text) {
    qsizetype a = 0, b = text.size();
    while (a < b && text[a].isSpace()) ++a;
    while (b > a && text[b - 1].isSpace()) --b;
    if (b - a != 6) return text;
    for (qsizetype i = a; i < b; ++i)
        if (!text[i].isDigit()) return text;
    // Built in place: a fill writes one of these on every row.
    QString out(8, Qt::Uninitialized);
    QChar* o = out.data();
    const QChar* d = text.constData() + a;
    o[0] = d[0], o[1] = d[1], o[2] = QLatin1Char(':'), o[3] = d[2], o[4] = d[3], o[5] = QLatin1Char(':');
    o[6] = d[4], o[7] = d[5];
    return out;
}

// Whether two colours lie within 50 of each other in red, green and blue.
bool closeColours(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 50 && std::abs(qGreen(a) - qGreen(b)) <= 50 &&
           std::abs(qBlue(a) - qBlue(b)) <= 50;
}

// A picture with a colour table (a drawn sample) holds its background in
// entry 0. Selected, the cell shows the same picture on the selection
// colour: that entry becomes the selection colour, and a drawing colour too
// close to it takes the selected-text colour. Other pictures are shown as
// they are (their transparent parts on the selection colour).
QImage onSelectionColour(const QImage& image, QRgb selection, QRgb selectedText) {
    if (image.isNull() || image.colorCount() == 0) return image;
    QImage shown = image;
    QList<QRgb> table = shown.colorTable();
    table[0] = selection | 0xFF000000u;
    for (qsizetype i = 1; i < table.size(); ++i)
        if (closeColours(table[i], selection)) table[i] = selectedText | 0xFF000000u;
    shown.setColorTable(table);
    return shown;
}

// Paints a picture cell's image centred in the cell at its own size, cut to
// the cell; a selected cell shows the same picture on the selection colour.
// An outlined cell gets its outline on all four sides.
class PictureCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QVariant picture = index.data(PictureRole);
        if (!picture.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
        } else {
            QImage image = picture.value<QImage>();
            painter->save();
            painter->setClipRect(option.rect);
            if (option.state & QStyle::State_Selected) {
                const QColor selection = option.palette.highlight().color();
                painter->fillRect(option.rect, selection);
                image = onSelectionColour(image, selection.rgb(), option.palette.highlightedText().color().rgb());
            } else {
                painter->fillRect(option.rect, option.palette.base());
            }
            // An odd pixel left over goes below the picture when it is smaller
            // than the cell and is cut from its top when it is larger.
            const auto half = [](int excess) { return static_cast<int>(std::floor(excess / 2.0)); };
            const QPoint corner(option.rect.x() + half(option.rect.width() - image.width()),
                                option.rect.y() + half(option.rect.height() - image.height()));
            painter->drawImage(corner, image);
            painter->restore();
        }
        const QVariant outline = index.data(OutlineRole);
        if (outline.isValid()) {
            painter->save();
            painter->setPen(QPen(outline.value<QColor>(), 1));
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }
};

// Guards a stretch of work done by the code: no events while it runs.
struct Quiet {
    int& depth;
    explicit Quiet(int& d) : depth(d) { ++depth; }
    ~Quiet() { --depth; }
};

}  // namespace

// The item model the view reads: the current sheet of the SpreadModel,
// rows and columns from 0. It hears the model's changes and passes them on,
// holding cell news back while the grid does not redraw.
class SpreadTableModel final : public QAbstractTableModel, public kvr::grid::SpreadObserver {
public:
    SpreadTableModel(SpreadGrid* grid, SpreadModel& cells) : QAbstractTableModel(grid), grid_(grid), cells_(cells) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : cells_.MaxRows();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : cells_.MaxCols();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const int col = index.column() + 1, row = index.row() + 1;
        const kvr::grid::Cell* cell = cells_.cellAt(col, row);
        if (!cell) return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (cells_.cellType(col, row) == kvr::grid::CellType::Picture) return {};
            return cell->text;
        case TypeRole:
            return static_cast<int>(cells_.cellType(col, row));
        default:
            break;
        }
        const kvr::grid::CellStyle* st = cell->style.get();
        if (!st) return {};
        switch (role) {
        case Qt::BackgroundRole:
            return st->back.isValid() ? QVariant(QBrush(st->back)) : QVariant();
        case Qt::TextAlignmentRole:
            switch (st->align) {
            case HAlign::Left: return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
            case HAlign::Right: return QVariant(Qt::AlignRight | Qt::AlignVCenter);
            case HAlign::Centre: return QVariant(Qt::AlignHCenter | Qt::AlignVCenter);
            default: return {};
            }
        case Qt::FontRole:
            return st->font ? QVariant(*st->font) : QVariant();
        case PictureRole:
            return cells_.cellType(col, row) == kvr::grid::CellType::Picture && !st->picture.isNull()
                       ? QVariant(st->picture)
                       : QVariant();
        case OutlineRole:
            return st->outlined ? QVariant(st->outlineColour.isValid() ? st->outlineColour : QColor(Qt::gray))
                                : QVariant();
        default:
            return {};
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !index.isValid()) return false;
        const int col = index.column() + 1, row = index.row() + 1;
        QString text = value.toString();
        if (cells_.cellType(col, row) == kvr::grid::CellType::Time) text = timeText(text);
        const bool changeMade = cells_.Text(col, row) != text;
        cells_.setText(col, row, text);
        // Only an editor of the view commits here: the user left editing.
        emit grid_->EditMode(col, row, 0, changeMade);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        const int col = index.column() + 1, row = index.row() + 1;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const auto type = cells_.cellType(col, row);
        if ((type == kvr::grid::CellType::Text || type == kvr::grid::CellType::Date ||
             type == kvr::grid::CellType::Time) &&
            !cells_.Lock(col, row))
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
        const int col = section + 1;
        if (role == Qt::DisplayRole) {
            const auto& sh = cells_.sheet();
            if (sh.headerRows == 1) {
                const kvr::grid::Cell* c = cells_.cellAt(col, 0);
                if (!c || c->text.isNull()) return section + 1;
                return c->text;
            }
            QStringList lines;
            for (int k = 0; k < sh.headerRows; ++k) lines << cells_.Text(col, kvr::grid::headerRow(k));
            return lines.join(QLatin1Char('\n'));
        }
        if (role == Qt::DecorationRole) {
            const auto order = grid_->ColUserSortIndicator(col);
            if (order == SpreadGrid::SortOrder::Ascending) return grid_->style()->standardIcon(QStyle::SP_ArrowUp);
            if (order == SpreadGrid::SortOrder::Descending)
                return grid_->style()->standardIcon(QStyle::SP_ArrowDown);
        }
        return {};
    }

    // ---- What the SpreadModel tells.
    void cellsChanged(int col1, int row1, int col2, int row2) override {
        if (!cells_.ReDraw()) {
            held_ = true;
            return;
        }
        if (col2 < 0) col2 = cells_.MaxCols();
        if (row2 < 0) row2 = cells_.MaxRows();
        if (col1 > col2 || row1 > row2 || col2 < 1 || row2 < 1) return;
        emit dataChanged(index(row1 - 1, col1 - 1), index(row2 - 1, col2 - 1));
    }
    void redrawSwitched(bool on) override {
        grid_->viewport()->setUpdatesEnabled(on);
        if (!on) return;
        if (held_ && cells_.MaxRows() > 0 && cells_.MaxCols() > 0)
            grid_->QTableView::dataChanged(index(0, 0), index(cells_.MaxRows() - 1, cells_.MaxCols() - 1));
        held_ = false;
        grid_->viewport()->update();
    }
    void headerChanged() override {
        if (cells_.MaxCols() > 0) emit headerDataChanged(Qt::Horizontal, 0, cells_.MaxCols() - 1);
    }
    void countsAboutToChange(int oldCols, int oldRows, int newCols, int newRows) override {
        if (newRows > oldRows) beginInsertRows(QModelIndex(), oldRows, newRows - 1);
        if (newRows < oldRows) beginRemoveRows(QModelIndex(), newRows, oldRows - 1);
        if (newCols > oldCols) beginInsertColumns(QModelIndex(), oldCols, newCols - 1);
        if (newCols < oldCols) beginRemoveColumns(QModelIndex(), newCols, oldCols - 1);
    }
    void countsChanged(int oldCols, int oldRows) override {
        if (cells_.MaxRows() > oldRows) endInsertRows();
        if (cells_.MaxRows() < oldRows) endRemoveRows();
        if (cells_.MaxCols() > oldCols) endInsertColumns();
        if (cells_.MaxCols() < oldCols) endRemoveColumns();
    }
    void aboutToReset() override {
        grid_->captureViewColumns();
        beginResetModel();
    }
    void reset() override {
        endResetModel();
        grid_->applyGeometry(true);
    }
    void geometryChanged() override {
        if (grid_->selfEdit_ == 0) grid_->applyGeometry(false);
    }

private:
    SpreadGrid* grid_;
    SpreadModel& cells_;
    bool held_ = false;
};

// ---- Items as a table widget's callers address them

QString SpreadGridItem::text() const { return grid_->Text(column_ + 1, row_ < 0 ? 0 : row_ + 1); }
void SpreadGridItem::setText(const QString& text) { grid_->setText(column_ + 1, row_ < 0 ? 0 : row_ + 1, text); }
Qt::ItemFlags SpreadGridItem::flags() const {
    return row_ < 0 ? Qt::ItemIsEnabled : grid_->model()->flags(grid_->model()->index(row_, column_));
}
bool SpreadGridItem::isSelected() const {
    return row_ >= 0 && grid_->selectionModel()->isSelected(grid_->model()->index(row_, column_));
}
void SpreadGridItem::setSelected(bool selected) {
    if (row_ < 0) return;
    grid_->selectionModel()->select(grid_->model()->index(row_, column_),
                                    selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

// ---- The grid

SpreadGrid::SpreadGrid(QWidget* parent) : QTableView(parent), cells_(std::make_unique<SpreadModel>()) {
    table_ = new SpreadTableModel(this, *cells_);
    cells_->setObserver(table_);
    setModel(table_);
    setItemDelegate(new PictureCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);
    cells_->setDefaultColWidthTwips(horizontalHeader()->defaultSectionSize() * 1440.0 / logicalDpiX());
    // A header click is the dialog's to handle (it sorts); it selects nothing.
    QObject::disconnect(horizontalHeader(), SIGNAL(sectionPressed(int)), this, nullptr);
    QObject::disconnect(horizontalHeader(), SIGNAL(sectionEntered(int)), this, nullptr);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { emit Click(c + 1, 0); });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int c) { emit DblClick(c + 1, 0); });
    // A width the user drags is the column's width from then on.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int size) {
        if (selfEdit_ > 0 || c >= cells_->MaxCols()) return;
        {
            Quiet q(selfEdit_);
            cells_->setColWidthTwips(c + 1, size * 1440.0 / logicalDpiX());
        }
        emit ColWidthChange(c + 1);
    });
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& i) { emit Click(i.column() + 1, i.row() + 1); });
    connect(this, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { emit DblClick(i.column() + 1, i.row() + 1); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &SpreadGrid::onCurrentChanged);
}

SpreadGrid::~SpreadGrid() { cells_->setObserver(nullptr); }

int SpreadGrid::twipsToPixelsX(double twips) const {
    return static_cast<int>(std::lround(twips * logicalDpiX() / 1440.0));
}
int SpreadGrid::twipsToPixelsY(double twips) const {
    return std::max(1, static_cast<int>(std::lround(twips * logicalDpiY() / 1440.0)));
}

void SpreadGrid::captureViewColumns() {
    const int cols = std::min(cells_->MaxCols(), table_->columnCount());
    if (horizontalHeader()->count() < cols) return;
    Quiet q(selfEdit_);
    auto& columns = cells_->sheet().columns;
    for (int c = 0; c < cols; ++c) {
        columns[static_cast<size_t>(c)].widthTwips = columnWidth(c) * 1440.0 / logicalDpiX();
        columns[static_cast<size_t>(c)].hidden = isColumnHidden(c);
    }
}

void SpreadGrid::applyGeometry(bool afterReset) {
    Quiet q(selfEdit_);
    const auto& sh = cells_->sheet();
    for (int c = 0; c < sh.cols; ++c) {
        const auto& info = sh.columns[static_cast<size_t>(c)];
        if (info.widthTwips >= 0 && columnWidth(c) != twipsToPixelsX(info.widthTwips))
            setColumnWidth(c, twipsToPixelsX(info.widthTwips));
        if (isColumnHidden(c) != info.hidden) setColumnHidden(c, info.hidden);
    }
    if (cells_->defaultRowHeightTwips() > 0)
        verticalHeader()->setDefaultSectionSize(twipsToPixelsY(cells_->defaultRowHeightTwips()));
    const int defaultHeight = verticalHeader()->defaultSectionSize();
    // After a reset the view's rows are all of the default height and shown:
    // only the model's other rows need telling.
    const bool rowsFresh = afterReset;
    for (int r = 0; r < sh.rows; ++r) {
        if (rowsFresh && sh.rowHeights[static_cast<size_t>(r)] <= 0 && !sh.rowHidden[static_cast<size_t>(r)]) continue;
        const float h = sh.rowHeights[static_cast<size_t>(r)];
        const int want = h > 0 ? twipsToPixelsY(h) : defaultHeight;
        if (rowHeight(r) != want) QTableView::setRowHeight(r, want);
        const bool hidden = sh.rowHidden[static_cast<size_t>(r)] != 0;
        if (isRowHidden(r) != hidden) QTableView::setRowHidden(r, hidden);
    }
    if (sh.headerHeightTwips > 0) horizontalHeader()->setFixedHeight(twipsToPixelsY(sh.headerHeightTwips));
    horizontalHeader()->setVisible(sh.headerShown);
    setShowGrid(sh.gridLinesH || sh.gridLinesV);
    clearSpans();
    for (const auto& sp : sh.spans)
        if (sp.row >= 1) setSpan(sp.row - 1, sp.col - 1, sp.rows, sp.cols);
}

void SpreadGrid::setMaxCols(int columns) {
    Quiet q(quiet_);
    cells_->setMaxCols(columns);
    items_.clear();
}

void SpreadGrid::setMaxRows(int rows) {
    Quiet q(quiet_);
    cells_->setMaxRows(rows);
    items_.clear();
}

void SpreadGrid::setText(int col, int row, const QString& text) {
    if (row == -1) {
        for (int r = 1; r <= MaxRows(); ++r) setText(col, r, text);
        return;
    }
    cells_->setText(col, row, row > 0 && cellType(col, row) == CellType::Time ? timeText(text) : text);
}

void SpreadGrid::setRowTexts(int row, const QString* texts, int count) {
    count = std::min(count, MaxCols());
    bool anyTime = false;
    for (int c = 1; c <= count && !anyTime; ++c) anyTime = cellType(c, row) == CellType::Time;
    if (!anyTime) {
        cells_->setRowTexts(row, texts, count);
        return;
    }
    QVarLengthArray<QString, 16> shown(texts, texts + count);
    for (int c = 1; c <= count; ++c)
        if (cellType(c, row) == CellType::Time) shown[c - 1] = timeText(shown[c - 1]);
    cells_->setRowTexts(row, shown.data(), count);
}

double SpreadGrid::charUnitPixels() const { return QFontMetricsF(font()).horizontalAdvance(QLatin1Char('0')); }

double SpreadGrid::ColWidth(int col) const {
    if (col < 1 || col > MaxCols()) return 0;
    return columnWidth(col - 1) / charUnitPixels();
}

void SpreadGrid::setColWidth(int col, double units) {
    if (col < 1 || col > MaxCols()) return;
    const int pixels = static_cast<int>(std::lround(std::max(units, 0.0) * charUnitPixels()));
    Quiet q(selfEdit_);
    cells_->setColWidthTwips(col, pixels * 1440.0 / logicalDpiX());
    setColumnWidth(col - 1, pixels);
}

double SpreadGrid::TwipsToColWidth(double twips) const { return twips * logicalDpiX() / 1440.0 / charUnitPixels(); }

double SpreadGrid::ColWidthToTwips(double units) const { return units * charUnitPixels() * 1440.0 / logicalDpiX(); }

double SpreadGrid::RowHeight(int row) const {
    const double perPoint = logicalDpiY() / 72.0;
    if (row == 0) return horizontalHeader()->height() / perPoint;
    if (row < 1 || row > MaxRows()) return 0;
    return rowHeight(row - 1) / perPoint;
}

void SpreadGrid::setRowHeight(int row, double points) {
    const int pixels = std::max(1, static_cast<int>(std::lround(points * logicalDpiY() / 72.0)));
    Quiet q(selfEdit_);
    if (row == 0) {
        cells_->setRowHeightTwips(0, points * 20.0);
        horizontalHeader()->setFixedHeight(pixels);
    } else if (row == -1) {
        cells_->setRowHeightTwips(-1, points * 20.0);
        verticalHeader()->setDefaultSectionSize(pixels);
        for (int r = 0; r < MaxRows(); ++r) QTableView::setRowHeight(r, pixels);
    } else if (row >= 1 && row <= MaxRows()) {
        cells_->setRowHeightTwips(row, points * 20.0);
        QTableView::setRowHeight(row - 1, pixels);
    }
}

void SpreadGrid::setColHidden(int col, bool hidden) {
    Quiet q(selfEdit_);
    cells_->setColHidden(col, hidden);
    if (col >= 1 && col <= MaxCols()) setColumnHidden(col - 1, hidden);
}

void SpreadGrid::setRowHiddenAt(int row, bool hidden) {
    Quiet q(selfEdit_);
    cells_->setRowHidden(row, hidden);
    if (row >= 1 && row <= MaxRows()) setRowHidden(row - 1, hidden);
}

void SpreadGrid::sortAllRows(int keyCol, SortOrder order) {
    if (keyCol < 1 || keyCol > MaxCols()) return;
    sortRows({keyCol, order == SortOrder::Descending ? SortOrder::Descending : SortOrder::Ascending, 0, SortOrder::None});
}

void SpreadGrid::sortRows(const SortKeys& keys) {
    const int cols = MaxCols(), rows = MaxRows();
    if (keys.key1 < 1 || keys.key1 > cols || keys.order1 == SortOrder::None || rows < 2) {
        cells_->sortRows(keys);
        return;
    }
    // The selection and the current cell follow their rows.
    Quiet q(quiet_);
    std::vector<char> selected(static_cast<size_t>(rows), 0);
    bool anySelected = false;
    if (selectionModel()->hasSelection())
        for (const QModelIndex& index : selectionModel()->selectedRows()) {
            selected[static_cast<size_t>(index.row())] = 1;
            anySelected = true;
        }
    const QModelIndex current = currentIndex();
    const int currentRowWas = current.isValid() ? current.row() : -1, currentColWas = current.column();
    const int activeWas = activeRow_, activeColWas = activeCol_;
    const std::vector<int> order = cells_->sortRows(keys);
    items_.clear();
    if (anySelected) {
        QItemSelection rowsSelected;
        for (int place = 0; place < rows; ++place)
            if (selected[static_cast<size_t>(order[static_cast<size_t>(place)])])
                rowsSelected.select(model()->index(place, 0), model()->index(place, cols - 1));
        selectionModel()->select(rowsSelected, QItemSelectionModel::ClearAndSelect);
    }
    int newCurrent = -1, newActive = -1;
    for (int place = 0; place < rows; ++place) {
        const int from = order[static_cast<size_t>(place)];
        if (from == currentRowWas) newCurrent = place;
        if (from + 1 == activeWas) newActive = place + 1;
    }
    if (newCurrent >= 0) {
        selectionModel()->setCurrentIndex(model()->index(newCurrent, currentColWas), QItemSelectionModel::NoUpdate);
        activeRow_ = newCurrent + 1;
        activeCol_ = activeColWas;
    } else if (newActive > 0) {
        activeRow_ = newActive;
        activeCol_ = activeColWas;
    } else {
        activeRow_ = activeWas;
        activeCol_ = activeColWas;
    }
    viewport()->update();
}

void SpreadGrid::setSortKeysUnset() {
    auto& sh = cells_->sheet();
    sh.sortKeys = {};
    sh.sortKeysSet = false;
    sh.sortKey = 0;
    sh.sortOrder = SortOrder::None;
    for (int c = 1; c <= MaxCols(); ++c)
        if (ColUserSortIndicator(c) != SortOrder::None) setColUserSortIndicator(c, SortOrder::None);
}

SpreadGrid::SortOrder SpreadGrid::ColUserSortIndicator(int col) const {
    if (col < 1 || col > MaxCols()) return SortOrder::None;
    return cells_->sheet().columns[static_cast<size_t>(col - 1)].indicator;
}

void SpreadGrid::setColUserSortIndicator(int col, SortOrder order) {
    if (col < 1 || col > MaxCols()) return;
    cells_->sheet().columns[static_cast<size_t>(col - 1)].indicator = order;
    emit table_->headerDataChanged(Qt::Horizontal, col - 1, col - 1);
}

// ---- Sheets

void SpreadGrid::setSheetCount(int count) {
    Quiet q(quiet_);
    cells_->setSheetCount(count);
    items_.clear();
    if (activeSheet_ > SheetCount()) activeSheet_ = Sheet();
    showSheetTabs();
}

void SpreadGrid::setSheet(int sheet) {
    if (sheet < 1 || sheet > SheetCount() || sheet == Sheet()) return;
    Quiet q(quiet_);
    auto& out = cells_->sheet();
    out.activeCol = activeCol_;
    out.activeRow = activeRow_;
    cells_->setCurrentSheet(sheet);
    items_.clear();
    activeCol_ = cells_->sheet().activeCol;
    activeRow_ = cells_->sheet().activeRow;
}

void SpreadGrid::setSheetName(int sheet, const QString& name) {
    cells_->setSheetName(sheet, name);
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

// ---- Colours, locks, data

void SpreadGrid::setBackColor(int col, int row, const QColor& colour) {
    if (row < 1) return;
    cells_->setBackColorRange(col, row, col, row, colour);
}

void SpreadGrid::setLockRange(int col1, int row1, int col2, int row2, bool locked) {
    cells_->setLockRange(col1, row1, col2, row2, locked);
}

void SpreadGrid::clearData(int col1, int row1, int col2, int row2) {
    cells_->clearRange(col1, std::max(row1, 1), col2, row2, false);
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
    if (col < 1 || col > MaxCols()) return -1;
    if (firstRow < 1) firstRow = 1;
    if (lastRow < 0 || lastRow > MaxRows()) lastRow = MaxRows();
    double wanted = 0;
    const bool wantedNumeric = kvr::grid::cellNumber(text, wanted);
    for (int r = firstRow; r <= lastRow; ++r) {
        const QString cell = Text(col, r);
        bool match;
        if (flags & SearchValueEqual) {
            double v = 0;
            match = wantedNumeric && kvr::grid::cellNumber(cell, v) ? v == wanted : cell == text;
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
    if (col < 1 || col > MaxCols() || row < 1 || row > MaxRows()) return;
    // The view's own current cell stays on a shown column, so that the keys
    // move on from there; the active cell is the one asked for.
    int shownCol = col;
    while (shownCol <= MaxCols() && isColumnHidden(shownCol - 1)) ++shownCol;
    if (shownCol > MaxCols()) shownCol = col;
    {
        Quiet q(quiet_);
        selectionModel()->setCurrentIndex(model()->index(row - 1, shownCol - 1), QItemSelectionModel::NoUpdate);
    }
    activeCol_ = col;
    activeRow_ = row;
}

void SpreadGrid::selectWholeRow(int row) {
    Quiet q(quiet_);
    if (row < 1 || row > MaxRows() || MaxCols() < 1) {
        clearSelection();
        return;
    }
    const QItemSelection rowRange(model()->index(row - 1, 0), model()->index(row - 1, MaxCols() - 1));
    selectionModel()->select(rowRange, QItemSelectionModel::ClearAndSelect);
}

void SpreadGrid::clearRowSelection() {
    Quiet q(quiet_);
    clearSelection();
}

bool SpreadGrid::isRowSelected(int row) const {
    return row >= 1 && row <= MaxRows() && selectionModel()->isRowSelected(row - 1, QModelIndex());
}

std::vector<int> SpreadGrid::selectedRowNumbers() const {
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row() + 1);
    std::sort(rows.begin(), rows.end());
    return rows;
}

void SpreadGrid::setRowHeadersShown(bool shown) { verticalHeader()->setVisible(shown); }
void SpreadGrid::setColHeadersShown(bool shown) {
    Quiet q(selfEdit_);
    cells_->setHeaderShown(shown);
    horizontalHeader()->setVisible(shown);
}

// ---- Table-widget addressing

SpreadGridItem* SpreadGrid::item(int row, int column) const {
    if (row < 0 || row >= MaxRows() || column < 0 || column >= MaxCols()) return nullptr;
    auto& slot = items_[{row, column}];
    if (!slot) slot = std::make_unique<SpreadGridItem>(const_cast<SpreadGrid*>(this), row, column);
    return slot.get();
}

SpreadGridItem* SpreadGrid::horizontalHeaderItem(int column) const {
    if (column < 0 || column >= MaxCols()) return nullptr;
    auto& slot = items_[{-1, column}];
    if (!slot) slot = std::make_unique<SpreadGridItem>(const_cast<SpreadGrid*>(this), -1, column);
    return slot.get();
}

QRect SpreadGrid::visualItemRect(const SpreadGridItem* item) const {
    if (!item || item->row() < 0) return {};
    return visualRect(model()->index(item->row(), item->column()));
}

void SpreadGrid::scrollToItem(const SpreadGridItem* item, ScrollHint hint) {
    if (item && item->row() >= 0) scrollTo(model()->index(item->row(), item->column()), hint);
}

void SpreadGrid::setCurrentCell(int row, int column) {
    setCurrentIndex(model()->index(row, column));
}

void SpreadGrid::setCurrentCell(int row, int column, QItemSelectionModel::SelectionFlags command) {
    selectionModel()->setCurrentIndex(model()->index(row, column), command);
}

// ---- Events

void SpreadGrid::onCurrentChanged(const QModelIndex& current, const QModelIndex&) {
    if (!current.isValid()) return;
    const int row = current.row(), col = current.column();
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
    QTableView::keyPressEvent(event);
}

void SpreadGrid::keyboardSearch(const QString&) {
    // Typing does not jump between rows by itself: the dialogs' key-press
    // handling does their own type-ahead.
}

}  // namespace kvr::ui
