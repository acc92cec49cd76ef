#pragma once
// The segment-table control: a grid of numeric columns under a header row,
// addressed as the editors that use it do: row 0 is the header and data rows
// start at 1; the row count includes the header row. It offers the roles the
// symbol editor needs: the row count, the selection's start and end (row and
// column), a cell's text, the text of the whole selection (rows by line
// feeds, cells by tabs), each column's number format and a default one,
// appending a row given as tab-separated text, selecting a row, starting the
// edit of a cell and removing a row. The user extends the table downwards:
// typing into the last row adds a blank row after it.
//
// Events come from the user only, except selectRow, which reports the
// selection change as a user's would: CellChanged after an edit,
// SelChange when the current cell moves.
#include <QString>
#include <QTableWidget>
#include <cstdint>
#include <string>
#include <vector>

namespace kvr::ui {

class KvrGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit KvrGrid(QWidget* parent = nullptr);
    ~KvrGrid() override;

    // Column headers, which also sets the column count.
    void setColumnHeaders(const QStringList& headers);

    // Rows including the header row (1 = no data rows); setting it keeps the
    // rows that remain and adds blank ones.
    int Rows() const { return rowCount() + 1; }
    void setRows(int rows);

    QString cellText(int row, int col) const;
    void setCellText(int row, int col, const QString& text);

    // The selection: start and end rows (from 1) and columns (from 0).
    int SelStartRow() const;
    int SelStartCol() const;
    int SelEndRow() const;
    int SelEndCol() const;
    void setSelection(int startCol, int startRow, int endCol, int endRow);
    // The selection's cells, rows separated by "\n", cells by "\t";
    // setting it writes the text into the selected cells (an empty text
    // empties them).
    QString SelText() const;
    void setSelText(const QString& text);

    // Number formats: the default for columns without their own, and one per
    // column. A format holding a comma is refused (false): the editors keep
    // the four formats as one comma-separated setting.
    const std::string& DefaultNumberFormat() const { return defaultFormat_; }
    void setDefaultNumberFormat(const std::string& format) { defaultFormat_ = format; }
    std::string ColumnNumberFormat(int col) const;
    bool setColumnNumberFormat(int col, const std::string& format);

    // Appends a row from tab-separated texts; it becomes the last row.
    void addRowText(const QString& tabbed);
    // Selects a row (start and end), reporting the selection change.
    void selectRow(int row);
    // Starts the edit of a cell.
    void editCell(int col, int row);
    // Removes a data row.
    void removeDataRow(int row);

    // The cell commands of an Edit menu, none reporting a cell change.
    // Copies the selection's text (SelText) to the clipboard.
    void copySelection();
    // Copies the selection to the clipboard and empties its cells; true when
    // a cell held text.
    bool cutSelection();
    // Empties the selection's cells; true when a cell held text.
    bool clearSelectedCells();
    // Writes a block of cell texts with its top-left cell at the selection's
    // start, adding rows at the end as needed, and selects the block; false
    // (nothing written) when it would reach past the last column.
    bool pasteBlock(const std::vector<std::vector<QString>>& cells);
    // Puts an empty row in at the selection's start row and selects it.
    bool insertRowAtSelection();
    // Removes the selection's rows; false when there is no data row.
    bool deleteSelectedRows();
    // Puts n empty rows in so that the first stands at data row `row`.
    void insertEmptyRows(int row, int n);

    // Counts every change of the cells or rows, by the user or by code, so
    // that a reader can keep what it read until the next change.
    uint64_t revision() const { return revision_; }

signals:
    void CellChanged(int col, int row);
    void SelChange();

private:
    QTableWidgetItem* cell(int row, int col);
    int quiet_ = 0;
    uint64_t revision_ = 0;
    std::string defaultFormat_;
    std::vector<std::string> formats_;
};

}  // namespace kvr::ui
