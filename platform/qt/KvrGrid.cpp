#include "KvrGrid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <algorithm>

namespace kvr::ui {

namespace {

struct Quiet {
    explicit Quiet(int& q) : q_(q) { ++q_; }
    ~Quiet() { --q_; }
    int& q_;
};

}  // namespace

KvrGrid::KvrGrid(QWidget* parent) : QTableWidget(parent) {
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(this, &QTableWidget::cellChanged, this, [this](int row, int col) {
        if (quiet_) return;
        // Typing into the last row gives the user a new blank row below it.
        if (row == rowCount() - 1 && !cellText(row + 1, col).isEmpty()) {
            const Quiet q(quiet_);
            insertRow(rowCount());
        }
        emit CellChanged(col, row + 1);
    });
    QAbstractItemModel* m = model();
    auto bump = [this] { ++revision_; };
    connect(m, &QAbstractItemModel::dataChanged, this, bump);
    connect(m, &QAbstractItemModel::rowsInserted, this, bump);
    connect(m, &QAbstractItemModel::rowsRemoved, this, bump);
    connect(m, &QAbstractItemModel::columnsInserted, this, bump);
    connect(m, &QAbstractItemModel::columnsRemoved, this, bump);
    connect(m, &QAbstractItemModel::modelReset, this, bump);
    connect(m, &QAbstractItemModel::layoutChanged, this, bump);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) {
        if (!quiet_) emit SelChange();
    });
}

// The table's own model and the table itself signal while the base classes
// take them apart (the model is deleted as a child); the grid's handlers end
// here, before anything they touch is gone.
KvrGrid::~KvrGrid() {
    disconnect(model(), nullptr, this, nullptr);
    disconnect(this, nullptr, this, nullptr);
}

void KvrGrid::setColumnHeaders(const QStringList& headers) {
    const Quiet q(quiet_);
    setColumnCount(int(headers.size()));
    setHorizontalHeaderLabels(headers);
    formats_.resize(size_t(headers.size()));
}

void KvrGrid::setRows(int rows) {
    const Quiet q(quiet_);
    setRowCount(std::max(0, rows - 1));
}

QString KvrGrid::cellText(int row, int col) const {
    const QTableWidgetItem* it = item(row - 1, col);
    return it ? it->text() : QString();
}

QTableWidgetItem* KvrGrid::cell(int row, int col) {
    QTableWidgetItem* it = item(row - 1, col);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row - 1, col, it);
    }
    return it;
}

void KvrGrid::setCellText(int row, int col, const QString& text) {
    if (row < 1 || row > rowCount() || col < 0 || col >= columnCount()) return;
    const Quiet q(quiet_);
    cell(row, col)->setText(text);
}

int KvrGrid::SelStartRow() const {
    const auto ranges = selectedRanges();
    if (!ranges.isEmpty()) return ranges.first().topRow() + 1;
    return std::max(currentRow(), 0) + 1;
}

int KvrGrid::SelStartCol() const {
    const auto ranges = selectedRanges();
    if (!ranges.isEmpty()) return ranges.first().leftColumn();
    return std::max(currentColumn(), 0);
}

int KvrGrid::SelEndRow() const {
    const auto ranges = selectedRanges();
    if (!ranges.isEmpty()) return ranges.first().bottomRow() + 1;
    return SelStartRow();
}

int KvrGrid::SelEndCol() const {
    const auto ranges = selectedRanges();
    if (!ranges.isEmpty()) return ranges.first().rightColumn();
    return SelStartCol();
}

void KvrGrid::setSelection(int startCol, int startRow, int endCol, int endRow) {
    const Quiet q(quiet_);
    clearSelection();
    if (rowCount() == 0 || columnCount() == 0) return;
    const int r0 = std::clamp(startRow - 1, 0, rowCount() - 1), r1 = std::clamp(endRow - 1, 0, rowCount() - 1);
    const int c0 = std::clamp(startCol, 0, columnCount() - 1), c1 = std::clamp(endCol, 0, columnCount() - 1);
    setCurrentCell(r0, c0, QItemSelectionModel::NoUpdate);
    setRangeSelected(QTableWidgetSelectionRange(std::min(r0, r1), std::min(c0, c1), std::max(r0, r1),
                                                std::max(c0, c1)),
                     true);
}

QString KvrGrid::SelText() const {
    QStringList lines;
    for (int r = SelStartRow(); r <= SelEndRow(); ++r) {
        QStringList cells;
        for (int c = SelStartCol(); c <= SelEndCol(); ++c) cells << cellText(r, c);
        lines << cells.join('\t');
    }
    return lines.join('\n');
}

void KvrGrid::setSelText(const QString& text) {
    const QStringList lines = text.split('\n');
    int r = SelStartRow();
    for (int i = 0; r <= SelEndRow(); ++r, ++i) {
        const QStringList cells = i < lines.size() ? lines[i].split('\t') : QStringList();
        int c = SelStartCol();
        for (int k = 0; c <= SelEndCol(); ++c, ++k) setCellText(r, c, k < cells.size() ? cells[k] : QString());
    }
}

std::string KvrGrid::ColumnNumberFormat(int col) const {
    if (col < 0 || size_t(col) >= formats_.size()) return defaultFormat_;
    return formats_[size_t(col)];
}

bool KvrGrid::setColumnNumberFormat(int col, const std::string& format) {
    if (col < 0 || size_t(col) >= formats_.size() || format.find(',') != std::string::npos) return false;
    formats_[size_t(col)] = format;
    return true;
}

void KvrGrid::addRowText(const QString& tabbed) {
    const Quiet q(quiet_);
    const int row = rowCount() + 1;
    insertRow(rowCount());
    const QStringList cells = tabbed.split('\t');
    for (int c = 0; c < columnCount() && c < cells.size(); ++c) cell(row, c)->setText(cells[c]);
}

void KvrGrid::selectRow(int row) {
    if (row < 1 || row > rowCount()) return;
    setSelection(0, row, columnCount() - 1, row);
    emit SelChange();
}

void KvrGrid::editCell(int col, int row) {
    if (row < 1 || row > rowCount() || col < 0 || col >= columnCount()) return;
    setCurrentCell(row - 1, col);
    editItem(cell(row, col));
}

void KvrGrid::removeDataRow(int row) {
    if (row < 1 || row > rowCount()) return;
    const Quiet q(quiet_);
    removeRow(row - 1);
}

void KvrGrid::copySelection() {
    if (QClipboard* clip = QGuiApplication::clipboard()) clip->setText(SelText());
}

bool KvrGrid::cutSelection() {
    copySelection();
    return clearSelectedCells();
}

bool KvrGrid::clearSelectedCells() {
    if (rowCount() == 0) return false;
    const Quiet q(quiet_);
    bool any = false;
    for (int r = SelStartRow(); r <= SelEndRow(); ++r)
        for (int c = SelStartCol(); c <= SelEndCol(); ++c)
            if (QTableWidgetItem* it = item(r - 1, c); it && !it->text().isEmpty()) {
                it->setText(QString());
                any = true;
            }
    return any;
}

bool KvrGrid::pasteBlock(const std::vector<std::vector<QString>>& cells) {
    if (cells.empty() || cells.front().empty()) return false;
    const int r0 = rowCount() == 0 ? 1 : SelStartRow(), c0 = SelStartCol();
    const int nr = int(cells.size()), nc = int(cells.front().size());
    if (c0 + nc > columnCount()) return false;
    const Quiet q(quiet_);
    setUpdatesEnabled(false);
    if (r0 + nr - 1 > rowCount()) setRowCount(r0 + nr - 1);
    for (int i = 0; i < nr; ++i)
        for (int k = 0; k < nc && k < int(cells[size_t(i)].size()); ++k) cell(r0 + i, c0 + k)->setText(cells[size_t(i)][size_t(k)]);
    setUpdatesEnabled(true);
    setSelection(c0, r0, c0 + nc - 1, r0 + nr - 1);
    return true;
}

bool KvrGrid::insertRowAtSelection() {
    const int r = rowCount() == 0 ? 1 : SelStartRow();
    const int c = SelStartCol();
    insertEmptyRows(r, 1);
    setSelection(c, r, c, r);
    return true;
}

bool KvrGrid::deleteSelectedRows() {
    if (rowCount() == 0) return false;
    const int r0 = SelStartRow(), r1 = SelEndRow();
    const Quiet q(quiet_);
    for (int r = r1; r >= r0; --r) removeRow(r - 1);
    return true;
}

void KvrGrid::insertEmptyRows(int row, int n) {
    const Quiet q(quiet_);
    const int at = std::clamp(row - 1, 0, rowCount());
    for (int i = 0; i < n; ++i) insertRow(at);
}

}  // namespace kvr::ui
