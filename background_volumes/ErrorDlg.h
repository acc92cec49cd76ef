#pragma once
// "Errors": the modal window that lists an error log, one row per entry with
// its number, description and message. The windows library registers it at
// start-up as the log's report window.
#include <QDialog>
#include <vector>

#include "ErrorLog.h"

namespace kvr::ui {
class SpreadGrid;
}

class ErrorDlg final : public QDialog {
    Q_OBJECT
public:
    explicit ErrorDlg(QWidget* parent = nullptr);

    kvr::ui::SpreadGrid* grid;

    // Rows 1 to n, columns 1 to 3.
    void fill(const std::vector<ErrorLog::Row>& rows);

    // The grid's size (twips) for a window of the given size: the width
    // follows above 200 twips, the height (less 600) above 800; below those
    // the grid keeps its size.
    static void gridSizeFor(double windowWidth, double windowHeight, double& gridWidth, double& gridHeight);

    // Makes this window the error log's report window.
    static void registerWithErrorLog();

protected:
    void resizeEvent(QResizeEvent* event) override;
};
