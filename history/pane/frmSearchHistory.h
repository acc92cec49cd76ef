#pragma once
// "Search History": the criteria of a search of the history list (text in
// chosen columns, notes, a date), the Search button enabled only when a
// ticked criterion can find something, and the last search's settings
// brought back when it opens.
#include <QDialog>
#include <array>
#include <string>

#include "HistorySearch.h"

class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Lib_History {

class frmSearchHistory : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchHistory(QWidget* parent = nullptr);

    bool OK_Pressed() const { return okPressed_; }
    std::string Search_For_Text(int n) const;
    double Search_For_Date1() const;
    double Search_For_Date2() const;
    int SearchMethod() const;
    // The criteria handed to the search (SearchHistoryList).
    void RetSearch_Opt(std::array<bool, SearchCriterionCount>& selected) const;
    // Whether check box n is ticked.
    bool SearchChk(int n) const;
    void setSearchChk(int n, bool ticked);
    std::array<bool, SearchCriterionCount> ticks() const;
    std::array<std::string, SearchTextCount> texts() const;

    QGroupBox* Frame1;
    // Frames 0..5, each headed by its check box (SearchChk n).
    std::array<QGroupBox*, SearchCriterionCount> Frame2{};
    std::array<QLineEdit*, SearchTextCount> SearchForBox{};
    QComboBox* Combo3;
    QLabel* MethodLabel;
    QDateTimeEdit* DTPicker1;
    QLabel* AndLabel;
    QDateTimeEdit* DTPicker2;
    QPushButton* OK_Button;
    QPushButton* Cancel_Button;

protected:
    void reject() override;

private:
    void load();
    void methodChosen(int index);
    void EnableCriterionFrame(int n);
    void updateSearchButton();
    bool okPressed_ = false;
};

}  // namespace Lib_History
