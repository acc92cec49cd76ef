/*
 * Implements PrintColumn's bounds-checked header and data arrays and how a column writes itself
 * into a SpreadModel column. Also implements PrintJob's key table, a vector of key and column
 * pairs searched linearly in the order of addition. Every bad index goes through subscript(),
 * which raises run-time error 9.
 */
#include "PrintColumn.h"

#include <algorithm>

#include "RtError.h"
#include "RtNumber.h"
#include "SpreadModel.h"

namespace kvr::printing {

using kvr::grid::HAlign;

QColor outlineColour() { return QColor(0xC8, 0xC8, 0xC8); }

namespace {
[[noreturn]] void subscript() { kvr::rt::raise(9, "Subscript out of range"); }
}  // namespace

// At least one header row is required. A new count replaces every header text with an empty
// string.
void PrintColumn::setNoColRows(int32_t n) {
    if (n < 1) subscript();
    headers_.assign(static_cast<size_t>(n), std::string());
    colRows_ = n;
}

std::string PrintColumn::DisplayName(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= headers_.size()) subscript();
    return headers_[static_cast<size_t>(index)];
}

void PrintColumn::setDisplayName(int32_t index, const std::string& text) {
    if (index < 0 || static_cast<size_t>(index) >= headers_.size()) subscript();
    headers_[static_cast<size_t>(index)] = text;
}

std::string PrintColumn::data(int32_t index) const {
    // Reading fails until setNoData has been called with n of 0 or more.
    if (!hasData_ || index < 0 || static_cast<size_t>(index) >= data_.size()) subscript();
    return data_[static_cast<size_t>(index)];
}

void PrintColumn::setData(int32_t index, const std::string& text) {
    if (!hasData_ || index < 0) subscript();
    // For example, after setNoData(2) the rows are 0 to 2; setData(5, "x") resizes data_ to 6
    // entries and raises upper_ to 5.
    if (index > upper_) {
        if (static_cast<size_t>(index) >= data_.size()) data_.resize(static_cast<size_t>(index) + 1);
        upper_ = index;
    }
    // A row that has been set never reads back empty; rows that were never set stay empty.
    data_[static_cast<size_t>(index)] = text.empty() ? std::string(" ") : text;
}

void PrintColumn::setNoData(int32_t n) {
    // upper_ takes n even when n is negative, while data_ and hasData_ keep their old state.
    upper_ = n;
    if (n < 0) return;
    data_.assign(static_cast<size_t>(n) + 1, std::string());
    hasData_ = true;
}

void PrintColumn::FillGridCol(kvr::grid::SpreadModel& grid, int32_t col, int32_t TopRow, int32_t startpt,
                              int32_t EndPt, int32_t CellWidth, bool Fit2Page) const {
    grid.setCurrent(col, grid.currentRow());
    // The current cell moves to col even when the range is empty.
    if (EndPt < startpt) return;
    // With Fit2Page the caller's CellWidth is used; otherwise the column's own Width.
    grid.setColWidthTwips(col, Fit2Page ? CellWidth : Width);
    int32_t row = TopRow;
    for (int32_t i = startpt; i <= EndPt; ++i) {
        grid.setCurrent(col, row);
        const std::string text = data(i);
        // Numeric texts keep the grid's cell type; only non-numeric texts become static text.
        if (!kvr::rt::IsNumeric(text)) grid.setCellType(col, row, kvr::grid::CellType::StaticText);
        grid.setAlignRange(col, row, col, row, HAlign::Left);
        grid.setRowHeightTwips(row, 225);
        grid.setText(col, row, QString::fromStdString(text));
        grid.setOutlineRange(col, row, col, row, outlineColour(), 1);
        ++row;
    }
}

void PrintColumn::QuickFillGridCol(kvr::grid::SpreadModel& grid, int32_t col, int32_t CellWidth, bool Fit2Page) const {
    // The width is set before the data check, so a column without data still gets its width before
    // error 9 is raised.
    grid.setColWidthTwips(col, Fit2Page ? CellWidth : Width);
    if (!hasData_) subscript();
    std::vector<QString> texts;
    texts.reserve(data_.size());
    for (const std::string& t : data_) texts.push_back(QString::fromStdString(t));
    // Data row 0 lands in grid row 1, so data row i lands in grid row i + 1.
    grid.setColumnTexts(col, 1, texts);
}

bool PrintJob::Exists(const std::string& key) const {
    return std::any_of(items_.begin(), items_.end(), [&](const auto& it) { return it.first == key; });
}

PrintColumnPtr PrintJob::Item(const std::string& key) const {
    for (const auto& it : items_)
        if (it.first == key) return it.second;
    return nullptr;
}

void PrintJob::Add(const std::string& key, PrintColumnPtr column) {
    // A duplicate key raises error 457 and leaves the table unchanged.
    if (Exists(key)) kvr::rt::raise(457, "This key is already associated with an element of this collection");
    items_.emplace_back(key, std::move(column));
}

void PrintJob::Remove(const std::string& key) {
    // Removes every pair with this key; an absent key does nothing.
    std::erase_if(items_, [&](const auto& it) { return it.first == key; });
}

}  // namespace kvr::printing
