#pragma once
// "Printing": the small window that shows which page (and chainage) a long
// printout has reached, with a "Cancel Printing" button. The printing loop
// sets the page before each page, refreshes the window and may stop once the
// button's tag reads "cancel"; pressing the button hides the window at once.
// The tag is cleared each time the window is activated.
#include <QDialog>

#include <memory>
#include <string>

#include "PrintingWindows.h"

class QLabel;
class QPushButton;

namespace kvr::printing {

class PrintIndicator final : public QDialog {
    Q_OBJECT
public:
    explicit PrintIndicator(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* ChainageValue = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* PageValue = nullptr;
    QPushButton* CancelButton = nullptr;
    // The cancel request the button carries ("cancel" once pressed).
    std::string CancelTag;

protected:
    bool event(QEvent* e) override;
    void reject() override;

private:
    void CancelButton_Click();
};

// The window as the reports drive it through PrintingWindows.
std::unique_ptr<PrintingWindows::PrintIndicator> loadPrintIndicator();

}  // namespace kvr::printing
