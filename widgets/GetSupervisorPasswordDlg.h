#pragma once
// "Enter Authorisation": a supervisor's name and password authorise an
// operation the current user's privilege does not allow. OK checks them
// (UserAccountRules::checkSupervisor, which leaves the current user's levels
// as they were) and keeps the dialog open with a message until a supervisor
// is accepted; the caller reads okTag() ("OK" or "Cancel") once the modal
// show returns. The dialog only hides itself.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class GetSupervisorPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit GetSupervisorPasswordDlg(QWidget* parent = nullptr);

    QLabel* Label3;
    QLabel* Label1;
    QLineEdit* SuperNameBox;
    QLabel* Label2;
    QLineEdit* SuperPasswordBox;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    QString okTag() const { return okTag_; }

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void okClicked();
    QString okTag_;
};

// Runs the dialog modally: true when a supervisor authorised the operation.
bool askSupervisorAuthorisation(QWidget* parent);
