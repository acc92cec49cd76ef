#pragma once
// The question asked when a name to save to already exists: append to the
// file, overwrite it, or choose a new name. OK sets DialogOK and hides the
// window, leaving the answer to be read; Cancel (or Escape) clears DialogOK
// and closes it.
#include <QDialog>

#include "FileOpenDialog.h"

class QLabel;
class QRadioButton;
class QPushButton;

class FileExistsDialog : public QDialog, public kvr::FileExistsQuestion {
    Q_OBJECT
public:
    explicit FileExistsDialog(QWidget* parent = nullptr);

    // True when "Overwrite" (Append) is selected and the user pressed OK.
    bool Overwrite() const;
    bool Append() const;

    // FileExistsQuestion.
    void setFileName(const std::string& path) override;
    void setOptionVisible(int option, bool visible) override;
    void showModal() override;
    int selectedOption() const override;

    QLabel* fileName = nullptr;
    QRadioButton* Opt[3] = {};
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpCommand = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
