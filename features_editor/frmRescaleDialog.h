#pragma once
// "Rescale Feature": the minimum and maximum values within which the symbol
// definition editor rescales the strokes of the definition it edits. OK and
// Cancel only hide the dialog, so that the caller can read OK_Pressed and
// the two boxes before it destroys it.
#include <QDialog>
#include <array>

class QLineEdit;
class QPushButton;
class QLabel;

class frmRescaleDialog : public QDialog {
    Q_OBJECT
public:
    explicit frmRescaleDialog(QWidget* parent = nullptr);

    // True after a valid OK; false after Cancel and before any button.
    bool OK_Pressed() const { return okPressed_; }

    void OKButton_Click();
    void CancelButton_Click();

    QLabel* Heading = nullptr;
    // 0 the minimum, 1 the maximum.
    std::array<QLineEdit*, 2> valbox{};
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    // Closing the window counts as Cancel.
    void reject() override { CancelButton_Click(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool okPressed_ = false;
};
