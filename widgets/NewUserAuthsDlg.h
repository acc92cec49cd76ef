#pragma once
// "Set User Access Rights": the privilege of a new user in each module of the
// suite. Choosing a module shows its level on the five option buttons; a
// click on an option gives the module that level (the supervisor option asks
// first and makes the user a supervisor in every module). OK sets DialogOK
// and leaves the rights code in okTag(); Cancel clears DialogOK. The dialog
// only hides itself.
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

class NewUserAuthsDlg : public QDialog {
    Q_OBJECT
public:
    explicit NewUserAuthsDlg(QWidget* parent = nullptr);

    QLabel* PromptLabel;
    QLabel* Label1;
    QListWidget* ModuleList;
    QGroupBox* UsernameFrame;
    std::array<QRadioButton*, 5> AuthorityOpt{};
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // The rights code after OK.
    QString okTag() const { return okTag_; }
    // Each module's level, in the list's order.
    std::vector<int16_t> moduleLevels() const;

public slots:
    void reject() override;

private:
    void moduleClicked();
    void optionClicked(int option);
    void okClicked();
    void setLevel(int row, int16_t level);
    // The chosen module's row, -1 when none is chosen.
    int selectedRow() const;
    QString okTag_;
};
