#pragma once
// The older "Print to File" form: the save form's lists and name box with the
// column separator of print directed to a file. OK stores the separator in
// ColumnSeparator and then acts as the save form's OK. OK is not the default
// button and Escape does not cancel. No window of the program opens it; other
// code may: show it modally, then read File_Name (empty when cancelled) and
// ColumnSeparator.
#include "FileSaveForm.h"

namespace PrintingOlder {

class SeparatorChoice;

class frmPrint2File : public OlderForms::FileSaveForm {
    Q_OBJECT
public:
    explicit frmPrint2File(QWidget* parent = nullptr);
    SeparatorChoice* SeparatorFrame;

    std::string File_Name() const;
    void OKButton_Click() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};

}  // namespace PrintingOlder
