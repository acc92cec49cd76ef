#pragma once
// "Create New User": a new user's name and password, the password typed
// twice. OK applies the password rules (UserAccountRules) and keeps the
// dialog open with a message while the entry is refused; the caller reads
// OKButton's tag ("success" or "failure") and the boxes once the modal show
// returns. The dialog only hides itself.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

class CreateNewUserDlg : public QDialog {
    Q_OBJECT
public:
    explicit CreateNewUserDlg(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* NewUserNameBox;
    QFrame* Line1;
    QLabel* Label4;
    QLabel* Label2;
    QLineEdit* NewPasswordBox;
    QLabel* Label3;
    QLineEdit* VerifyPasswordBox;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // "success" after a valid entry, "failure" after Cancel.
    QString okTag() const { return okTag_; }

public slots:
    void reject() override;

private:
    void okClicked();
    QString okTag_;
};
