#pragma once
// "Print Features": before the feature symbol editor prints its report, the
// user picks the features to print (All, None, or one by one) and whether
// their text, their graphic or both are printed. OK hides the window with
// DialogOK true when something is chosen; otherwise "You have not selected
// anything to print." and the window stays open with its settings. Cancel
// closes it with DialogOK false. Printer Setup opens the printer set-up.
#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace kvr::printing {

class PrintFeaturesDlg final : public QDialog {
    Q_OBJECT
public:
    explicit PrintFeaturesDlg(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QListWidget* featureList = nullptr;
    QPushButton* AllButton = nullptr;
    QPushButton* NoneButton = nullptr;
    QCheckBox* PrintText = nullptr;
    QCheckBox* PrintGraphic = nullptr;
    QPushButton* PrintsetupButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void OKButton_Click();
    void CancelButton_Click();

protected:
    void reject() override;
};

}  // namespace kvr::printing
