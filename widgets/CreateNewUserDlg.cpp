/*
 * Builds a fixed-size "Create New User" dialog whose controls are placed in twips through the tw
 * helpers. OK checks the two password boxes with UserAccountRules. On refusal it shows a message
 * and stays open. On success, and on Cancel, it records okTag_ and a result, then hides rather
 * than closes.
 */
#include "CreateNewUserDlg.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "FunctionKeyFilter.h"
#include "Interaction.h"
#include "ProgramSettings.h"
#include "TwipsGeometry.h"
#include "UserAccountRules.h"

namespace tw = kvr::twips;

namespace {
// Labels are sized to their text after being placed; the buddy makes the label's "&" letter move
// focus to its box.
QLabel* label(QWidget* parent, const char* text, double left, double top, QWidget* buddy = nullptr) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    tw::move(l, left, top);
    l->adjustSize();
    if (buddy) l->setBuddy(buddy);
    return l;
}
// Every box has the same 1635x315-twip size; password boxes echo a fixed character per typed one.
QLineEdit* box(QWidget* parent, double left, double top, bool password) {
    auto* b = new QLineEdit(parent);
    tw::place(b, left, top, 1635, 315);
    if (password) {
        b->setEchoMode(QLineEdit::Password);
        b->setStyleSheet(QStringLiteral("lineedit-password-character: 35"));  // "#"
    }
    return b;
}
}  // namespace

CreateNewUserDlg::CreateNewUserDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Create New User"));
    setFixedSize(tw::toPixelsX(4080), tw::toPixelsY(2670));
    // Each box is created before its label so the label can take it as buddy.
    NewUserNameBox = box(this, 2220, 180, false);
    Label1 = label(this, "New &user:", 240, 240, NewUserNameBox);
    Line1 = new QFrame(this);
    Line1->setFrameShape(QFrame::HLine);
    tw::place(Line1, 240, 540, 3600, 15);
    Label4 = label(this, "Enter and confirm password (at least 6 characters).", 240, 660);
    NewPasswordBox = box(this, 2220, 1020, true);
    Label2 = label(this, "New user's &password:", 240, 1020, NewPasswordBox);
    VerifyPasswordBox = box(this, 2220, 1380, true);
    Label3 = label(this, "&Verify password:", 240, 1440, VerifyPasswordBox);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    tw::place(OKButton, 660, 1980, 1275, 375);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    tw::place(CancelButton, 2100, 1980, 1275, 375);
    connect(OKButton, &QPushButton::clicked, this, &CreateNewUserDlg::okClicked);
    connect(CancelButton, &QPushButton::clicked, this, &CreateNewUserDlg::reject);
    kvr::installFunctionKeys(this, kvr::FunctionKeyEvent::KeyUp);
}

void CreateNewUserDlg::okClicked() {
    // Only the two password texts and the operator name are checked; the user name box is not. An
    // empty string means the entry is accepted.
    const std::string refused = UserAccountRules::refuseNewPassword(
        NewPasswordBox->text().toStdString(), VerifyPasswordBox->text().toStdString(), kvr::OperatorName);
    if (!refused.empty()) {
        kvr::ui::msgBox(refused, kvr::ui::vbExclamation, UserAccountRules::CreateUserTitle);
        // Focus returns to the first password box so the entry can be retyped.
        NewPasswordBox->setFocus();
        return;
    }
    okTag_ = QStringLiteral("success");
    hide();
    setResult(QDialog::Accepted);
}

void CreateNewUserDlg::reject() {
    // QDialog also calls reject on Escape, so Escape records "failure" too.
    okTag_ = QStringLiteral("failure");
    hide();
    setResult(QDialog::Rejected);
}
