/*
 * Runs the two dialogs in turn and stops at the first cancel or problem. An empty trimmed name or
 * a store failure is reported in a message box titled "Create New User".
 */
#include "UserManagement.h"

#include <QLineEdit>

#include "CreateNewUserDlg.h"
#include "DialogState.h"
#include "Interaction.h"
#include "NewUserAuthsDlg.h"
#include "UserAccountRules.h"

bool createUserAccount(QWidget* parent) {
    CreateNewUserDlg user(parent);
    user.exec();
    if (user.okTag() != QStringLiteral("success")) return false;
    const std::string name = user.NewUserNameBox->text().trimmed().toStdString();
    if (name.empty()) {
        kvr::ui::msgBox("Please enter a name for the new user.", kvr::ui::vbExclamation,
                        UserAccountRules::CreateUserTitle);
        return false;
    }
    NewUserAuthsDlg rights(parent);
    rights.exec();
    // The rights dialog's result is read from the shared kvr::DialogOK flag, and its okTag carries
    // the rights code that is passed to addUser.
    if (kvr::DialogOK != kvr::vbTrue) return false;
    const std::string problem =
        UserStore::addUser(name, user.NewPasswordBox->text().toStdString(), rights.okTag().toStdString());
    if (!problem.empty()) {
        kvr::ui::msgBox(problem, kvr::ui::vbExclamation, UserAccountRules::CreateUserTitle);
        return false;
    }
    return true;
}
