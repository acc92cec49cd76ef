/*
 * Builds the access-rights dialog. Each module's level is kept in its list item's LevelRole data,
 * starting at 0, and the five option buttons edit the level of the module selected now. Choosing a
 * module checks the option for its level and enables all five buttons; clicking an option writes a
 * level back; OK turns the levels into the rights code. OK and Cancel only hide the dialog and set
 * its result.
 */
#include "NewUserAuthsDlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "DialogState.h"
#include "FunctionKeyFilter.h"
#include "Interaction.h"
#include "TwipsGeometry.h"
#include "UserAccountRules.h"

namespace tw = kvr::twips;
namespace ui = kvr::ui;

namespace {
// The item data slot that holds each module's level as an int.
constexpr int LevelRole = Qt::UserRole;
// Captions of AuthorityOpt[0] to [4]; optionClicked handles option 4, the supervisor choice, on
// its own.
constexpr std::array<const char*, 5> Captions{"&Demo access only", "&Read-only access", "&Add new data",
                                              "&Change existing data", "&Supervisor privilege"};
}  // namespace

NewUserAuthsDlg::NewUserAuthsDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Set User Access Rights"));
    // The size is given in twips and fixed in pixels, so the user cannot resize the dialog.
    setFixedSize(tw::toPixelsX(4965), tw::toPixelsY(3420));
    kvr::DialogOK = kvr::vbFalse;
    PromptLabel = new QLabel(QStringLiteral("For each module in which the user is to have more than demo access, "
                                            "select the module and click the privilege to be granted."),
                             this);
    PromptLabel->setWordWrap(true);
    tw::place(PromptLabel, 180, 180, 4635, 435);
    ModuleList = new QListWidget(this);
    tw::place(ModuleList, 180, 990, 1695, 1620);
    Label1 = new QLabel(QStringLiteral("&Module:"), this);
    tw::move(Label1, 180, 750);
    Label1->adjustSize();
    Label1->setBuddy(ModuleList);
    // One row per module, in the order of UserAccountRules::modules(); moduleLevels() reports
    // levels in the same order.
    for (const UserAccountRules::Module& m : UserAccountRules::modules()) {
        auto* item = new QListWidgetItem(QString::fromUtf8(m.name), ModuleList);
        item->setData(LevelRole, 0);
    }
    UsernameFrame = new QGroupBox(QStringLiteral("Privileges"), this);
    tw::place(UsernameFrame, 2040, 900, 2655, 1680);
    for (int k = 0; k < 5; ++k) {
        AuthorityOpt[k] = new QRadioButton(QString::fromUtf8(Captions[k]), UsernameFrame);
        tw::place(AuthorityOpt[k], 180, 300 + 240 * k, 2400, 240);
        // The options stay disabled until moduleClicked enables them, so no click reaches
        // optionClicked before a module is chosen.
        AuthorityOpt[k]->setEnabled(false);
        // k is captured by value, so each button reports its own index.
        connect(AuthorityOpt[k], &QRadioButton::clicked, this, [this, k] { optionClicked(k); });
    }
    AuthorityOpt[0]->setChecked(true);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    tw::place(OKButton, 1200, 2820, 1155, 375);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    tw::place(CancelButton, 2580, 2820, 1155, 375);
    // A module is chosen when it becomes selected (a click or the arrow keys);
    // the list taking the focus makes a row current without choosing it.
    connect(ModuleList, &QListWidget::itemSelectionChanged, this, &NewUserAuthsDlg::moduleClicked);
    connect(OKButton, &QPushButton::clicked, this, &NewUserAuthsDlg::okClicked);
    connect(CancelButton, &QPushButton::clicked, this, &NewUserAuthsDlg::reject);
    // Function keys are handled on key release for this dialog.
    kvr::installFunctionKeys(this, kvr::FunctionKeyEvent::KeyUp);
}

std::vector<int16_t> NewUserAuthsDlg::moduleLevels() const {
    std::vector<int16_t> levels;
    for (int i = 0; i < ModuleList->count(); ++i)
        levels.push_back(static_cast<int16_t>(ModuleList->item(i)->data(LevelRole).toInt()));
    return levels;
}

// Stores the level in the row's LevelRole data; the callers pass the selected row or rows inside
// the list's count.
void NewUserAuthsDlg::setLevel(int row, int16_t level) { ModuleList->item(row)->setData(LevelRole, level); }

// Setting an option from code raises no click, so the list's own choice of
// option never counts as the user's.
void NewUserAuthsDlg::moduleClicked() {
    const int row = selectedRow();
    if (row < 0) return;
    const auto level = static_cast<int16_t>(ModuleList->item(row)->data(LevelRole).toInt());
    // optionOfLevel turns the stored level into the index of the option to check.
    AuthorityOpt[UserAccountRules::optionOfLevel(level)]->setChecked(true);
    for (QRadioButton* b : AuthorityOpt) b->setEnabled(true);
}

int NewUserAuthsDlg::selectedRow() const {
    const QList<QListWidgetItem*> selected = ModuleList->selectedItems();
    // When several items are selected, the first in selectedItems() is used.
    return selected.isEmpty() ? -1 : ModuleList->row(selected.first());
}

void NewUserAuthsDlg::optionClicked(int option) {
    const int row = selectedRow();
    if (row < 0) return;
    // Yes gives every module, not just the selected one, SupervisorPrivilege; No gives the
    // selected module ChangeExistingData instead.
    if (option == 4) {
        if (ui::msgBox("Create this user as a supervisor?", ui::vbQuestion | ui::vbYesNo, "Set Privileges") ==
            ui::vbYes) {
            for (int i = 0; i < ModuleList->count(); ++i) setLevel(i, UserStore::SupervisorPrivilege);
        } else {
            setLevel(row, UserStore::ChangeExistingData);
        }
        return;
    }
    // Options 0 to 3 go through levelOfOption to the level stored for the selected module.
    setLevel(row, UserAccountRules::levelOfOption(option));
}

void NewUserAuthsDlg::okClicked() {
    kvr::DialogOK = kvr::vbTrue;
    const std::vector<int16_t> levels = moduleLevels();
    // needsSupervisorWarning judges all the levels together; Cancel on the warning returns with
    // the dialog still open, so the levels can be changed.
    if (UserAccountRules::needsSupervisorWarning(levels) &&
        ui::msgBox("This user has been given supervisory authority.  This extends across the whole system and is "
                   "not restricted to one module.  This user will therefore have supervisory privilege, including "
                   "the ability to change existing data in all modules.",
                   ui::vbInformation | ui::vbOKCancel, "Creating a Supervisor") == ui::vbCancel)
        return;
    // The rights code is built from the levels in list order.
    okTag_ = QString::fromStdString(UserAccountRules::rightsCode(levels));
    // Hiding ends the modal exec, and the result is marked Accepted for callers that read it.
    hide();
    setResult(QDialog::Accepted);
}

void NewUserAuthsDlg::reject() {
    kvr::DialogOK = kvr::vbFalse;
    hide();
    setResult(QDialog::Rejected);
}
