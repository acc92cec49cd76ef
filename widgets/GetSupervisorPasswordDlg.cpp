/*
 * Builds the authorisation dialog at fixed twips positions and runs its check. OK passes both
 * boxes to UserAccountRules::checkSupervisor. On success it sets okTag to "OK" and hides; on
 * failure it shows a message and moves the focus to the box to correct. Cancel and Escape reach
 * reject, which sets okTag to "Cancel" and hides. askSupervisorAuthorisation runs the dialog
 * modally and reads okTag after exec returns. The two boxes have their focus-in events filtered
 * through the dialog.
 */
#include "GetSupervisorPasswordDlg.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "Interaction.h"
#include "TwipsGeometry.h"
#include "UserAccountRules.h"

namespace tw = kvr::twips;
namespace ui = kvr::ui;
using UserAccountRules::SupervisorAnswer;

GetSupervisorPasswordDlg::GetSupervisorPasswordDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Enter Authorisation"));
    // The fixed size is the designed size in twips, converted to pixels.
    setFixedSize(tw::toPixelsX(4575), tw::toPixelsY(2370));
    Label3 = new QLabel(QStringLiteral("Supervisor privilege is required for this operation.  Since you do not have "
                                       "this privilege yourself, please enter the name and password of someone who "
                                       "does."),
                        this);
    Label3->setWordWrap(true);
    tw::place(Label3, 180, 120, 4155, 615);
    SuperNameBox = new QLineEdit(this);
    tw::place(SuperNameBox, 2640, 900, 1695, 315);
    Label1 = new QLabel(QStringLiteral("Enter supervisor &name:"), this);
    tw::move(Label1, 180, 900);
    Label1->adjustSize();
    // The buddy lets the label's access letter move the focus to the name box.
    Label1->setBuddy(SuperNameBox);
    SuperPasswordBox = new QLineEdit(this);
    tw::place(SuperPasswordBox, 2640, 1260, 1695, 315);
    SuperPasswordBox->setEchoMode(QLineEdit::Password);
    SuperPasswordBox->setStyleSheet(QStringLiteral("lineedit-password-character: 35"));  // "#"
    Label2 = new QLabel(QStringLiteral("Enter supervisor &password:"), this);
    tw::move(Label2, 180, 1260);
    Label2->adjustSize();
    Label2->setBuddy(SuperPasswordBox);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    tw::place(OKButton, 1080, 1740, 1215, 375);
    // As the default button, OK is also pressed by Enter.
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    tw::place(CancelButton, 2460, 1740, 1215, 375);
    connect(OKButton, &QPushButton::clicked, this, &GetSupervisorPasswordDlg::okClicked);
    connect(CancelButton, &QPushButton::clicked, this, &GetSupervisorPasswordDlg::reject);
    SuperNameBox->installEventFilter(this);
    SuperPasswordBox->installEventFilter(this);
}

// The boxes select their whole text when they take the focus.
bool GetSupervisorPasswordDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, box, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

void GetSupervisorPasswordDlg::okClicked() {
    switch (UserAccountRules::checkSupervisor(SuperNameBox->text().toStdString(),
                                              SuperPasswordBox->text().toStdString())) {
    case SupervisorAnswer::Accepted:
        // Callers go by okTag, set before the dialog hides.
        okTag_ = QStringLiteral("OK");
        hide();
        setResult(QDialog::Accepted);
        return;
    case SupervisorAnswer::WrongPassword:
        // A wrong password keeps the dialog open and returns the focus to the password box.
        ui::msgBox(UserAccountRules::WrongPasswordMessage, ui::vbExclamation, UserAccountRules::SupervisorTitle);
        SuperPasswordBox->setFocus();
        return;
    case SupervisorAnswer::NotASupervisor:
        // An unknown name or one without supervisor privilege sends the focus back to the name
        // box.
        ui::msgBox(UserAccountRules::NotSupervisorMessage, ui::vbExclamation, UserAccountRules::SupervisorTitle);
        SuperNameBox->setFocus();
        return;
    }
}

void GetSupervisorPasswordDlg::reject() {
    okTag_ = QStringLiteral("Cancel");
    hide();
    setResult(QDialog::Rejected);
}

bool askSupervisorAuthorisation(QWidget* parent) {
    // The dialog lives on the stack and is destroyed on return. An okTag other than "OK",
    // including an empty one, means not authorised.
    GetSupervisorPasswordDlg dlg(parent);
    dlg.exec();
    return dlg.okTag() == QStringLiteral("OK");
}
