#pragma once
// The name entry of a new category (or material): a text box that refuses
// punctuation and an empty name, OK and Cancel.
#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class AddMatCatDlg : public QDialog {
    Q_OBJECT
public:
    explicit AddMatCatDlg(QWidget* parent = nullptr);
    void setPrompt(const std::string& caption, const std::string& label);
    std::string name() const;
    // OK: accepts an acceptable name; otherwise tells why and keeps the dialog open.
    void tryAccept();

    QLabel* Label1 = nullptr;
    QLineEdit* EditMat = nullptr;
    QPushButton* OKButt = nullptr;
    QPushButton* CancelButt = nullptr;
};
