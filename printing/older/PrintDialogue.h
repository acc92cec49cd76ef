#pragma once
// The older print dialog "Print": the current printer and its font, the
// number of copies and collation, print to a text file with its column
// separator, and the printer set-up, margins and text-styles dialogs. The
// hidden Reformat box is ticked when the printer, the font or a margin changed
// while the dialog was open. No window of the program opens it; other code
// may: show it modally, then read DialogOK, Copies, Collate, the FileName
// caption (empty for the printer), ColumnSeparator and Reformat.
//
// The margins and text-styles dialogs are the printing windows'
// (PrintingWindows::Services); their buttons are disabled, with a status tip,
// while none is registered.
#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace PrintingOlder {

class SeparatorChoice;

class PrintDialogue : public QDialog {
    Q_OBJECT
public:
    explicit PrintDialogue(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* PrinterName;
    QLabel* Label2;
    QLabel* FontNameLabel;
    QLabel* Label3;
    QLabel* FontSizeLabel;
    QFrame* Line1;
    QLabel* Label4;
    QLineEdit* Copies;
    QCheckBox* Collate;
    QCheckBox* FileCheck;
    QLabel* FileName;
    QCheckBox* Reformat;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* PrintSetupButton;
    QPushButton* MarginsButton;
    QPushButton* FontButton;
    QPushButton* SeparatorButton;
    SeparatorChoice* SeparatorFrame;

    // The widths of the narrow and the widened dialog, in pixels (6270 and 8490 twips).
    static constexpr int NarrowWidth = 418;
    static constexpr int WideWidth = 566;

    // The handlers, as the controls' events run them.
    void ShowPrinterDetails();
    // False when the copies were refused (the focus went back into the box).
    bool Copies_LostFocus();
    void FileCheck_Click();
    void FontButton_Click();
    void MarginsButton_Click();
    void PrintSetupButton_Click();
    void SeparatorButton_Click();
    void SeparatorOpt_Click();
    void OKButton_Click();
    void CancelButton_Click();

    bool separatorShown() const { return separatorShown_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void load();
    bool separatorShown_ = false;
    bool checkingCopies_ = false;
};

}  // namespace PrintingOlder
