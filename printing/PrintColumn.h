#pragma once
// A print column: one printable column of a report with its identity
// (Name, IndexKey), width in twips, visibility, header texts (one per
// header row) and cell texts (one per data row); it writes itself into a
// column of a spreadsheet grid. A print job is a keyed table of columns:
// the key of each is its IndexKey, "0" for the leftmost, consecutive
// numbers up to Count - 1, and "-1" for a row-label column. Every walk
// over a job goes by key number (firstKey() to lastKey()), never by the
// table's own order, except where a caller says so.
//
// Indices outside the arrays raise run-time error 9 (subscript out of
// range), as does any use of the data texts before NoData was set.
#include <QColor>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvr::grid {
class SpreadModel;
}

namespace kvr::printing {

class PrintColumn {
public:
    std::string Name;
    std::string IndexKey;
    int32_t Width = 1000;
    bool Visible = true;

    int32_t NoColRows() const { return colRows_; }
    // Header rows 0 to n - 1, all empty; earlier header texts are lost.
    void setNoColRows(int32_t n);
    std::string DisplayName(int32_t index) const;
    void setDisplayName(int32_t index, const std::string& text);
    // Cell text of data row index (from 0).
    std::string data(int32_t index) const;
    // Grows the data to index when it lies above the upper bound; an empty
    // text is stored as " ".
    void setData(int32_t index, const std::string& text);
    // The upper bound; from 0 up the data become rows 0 to n, all empty; a
    // negative n leaves the rows as they are.
    void setNoData(int32_t n);
    int32_t dataUpperBound() const { return upper_; }
    bool hasData() const { return hasData_; }

    // Writes data rows startpt to EndPt into grid column col from grid row
    // TopRow down, cell by cell: plain text for a text that is not a number,
    // left aligned, 225 twips high, outlined.
    void FillGridCol(kvr::grid::SpreadModel& grid, int32_t col, int32_t TopRow, int32_t startpt, int32_t EndPt,
                     int32_t CellWidth, bool Fit2Page) const;
    // Sets the column's width and places every data row from grid row 1.
    void QuickFillGridCol(kvr::grid::SpreadModel& grid, int32_t col, int32_t CellWidth, bool Fit2Page) const;

private:
    std::vector<std::string> headers_ = std::vector<std::string>(1);
    int32_t colRows_ = 0;
    std::vector<std::string> data_;
    int32_t upper_ = 0;
    bool hasData_ = false;
};

using PrintColumnPtr = std::shared_ptr<PrintColumn>;

// The job: columns under text keys, in the order they were added (the
// table's own order) and found by key.
class PrintJob {
public:
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    bool Exists(const std::string& key) const;
    PrintColumnPtr Item(const std::string& key) const;  // null when absent
    // Adds a column under a key; a key already present raises error 457.
    void Add(const std::string& key, PrintColumnPtr column);
    void Remove(const std::string& key);
    // The columns in the table's own order.
    const std::vector<std::pair<std::string, PrintColumnPtr>>& items() const { return items_; }

    // The first and last key numbers of a walk: -1 and Count - 2 with a
    // row label, else 0 and Count - 1.
    static int32_t firstKey(bool rowLabel) { return rowLabel ? -1 : 0; }
    int32_t lastKey(bool rowLabel) const { return rowLabel ? Count() - 2 : Count() - 1; }
    PrintColumnPtr byNumber(int32_t k) const { return Item(std::to_string(k)); }

private:
    std::vector<std::pair<std::string, PrintColumnPtr>> items_;
};

// The colour of a cell outline of the print grid (the first system colour).
QColor outlineColour();

}  // namespace kvr::printing
