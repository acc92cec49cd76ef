/*
 * Shows an error log in a three-column grid. The constructor sets the header row, the column
 * widths and the window's twips geometry; fill writes one row per entry below the headers.
 * resizeEvent turns the new pixel size into twips, lets gridSizeFor decide the grid's size and
 * turns it back into pixels. registerWithErrorLog gives the log a callback that builds a new
 * dialog for each report and runs it modally.
 */
#include "ErrorDlg.h"

#include <QResizeEvent>

#include "SpreadGrid.h"
#include "TwipsGeometry.h"

ErrorDlg::ErrorDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Errors");
    grid = new kvr::ui::SpreadGrid(this);
    QFont f("MS Sans Serif");
    f.setPointSizeF(8.25);
    grid->setFont(f);
    grid->setMaxCols(3);
    grid->setText(1, 0, "Number");
    grid->setText(2, 0, "Description");
    grid->setText(3, 0, "Message");
    grid->setColWidth(1, 8);
    grid->setColWidth(2, 30);
    grid->setColWidth(3, 60);
    kvr::twips::place(grid, 0, 0, 11895, 3975);
    kvr::twips::placeForm(this, 60, 450, 11940, 4035);
}

void ErrorDlg::fill(const std::vector<ErrorLog::Row>& rows) {
    grid->setMaxRows(static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        // Row 0 holds the headers, so entry i goes to row i + 1.
        const int row = static_cast<int>(i) + 1;
        grid->setText(1, row, QString::fromStdString(rows[i].number));
        grid->setText(2, row, QString::fromStdString(rows[i].description));
        grid->setText(3, row, QString::fromStdString(rows[i].message));
    }
}

void ErrorDlg::gridSizeFor(double windowWidth, double windowHeight, double& gridWidth, double& gridHeight) {
    if (windowWidth > 200) gridWidth = windowWidth;
    if (windowHeight > 800) gridHeight = windowHeight - 600;
}

void ErrorDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Starts from the grid's current size, so a side that gridSizeFor leaves alone keeps it: for a
    // 900 by 700 twip window the width becomes 900 and the height stays as it was.
    double w = kvr::twips::widthOf(grid), h = kvr::twips::heightOf(grid);
    gridSizeFor(event->size().width() * kvr::twips::perPixelX(), event->size().height() * kvr::twips::perPixelY(),
                w, h);
    grid->resize(kvr::twips::toPixelsX(w), kvr::twips::toPixelsY(h));
}

void ErrorDlg::registerWithErrorLog() {
    // Each report gets its own dialog on the stack; exec blocks until the user closes it.
    ErrorLog::setReportWindow([](const std::vector<ErrorLog::Row>& rows) {
        ErrorDlg dlg;
        dlg.fill(rows);
        dlg.exec();
    });
}
