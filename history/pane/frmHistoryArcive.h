#pragma once
// "Archive History": the archive file (completed as it is typed, or chosen
// with "..."), the cutoff date and time with "Events Before" or "Events
// After", the tracking import and the history options on its toolbar. OK
// ("Archive") keeps the file name as the job's current archive.
#include <QDialog>
#include <string>

class QAction;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QWidget;

namespace Lib_History {

class frmHistoryArcive : public QDialog {
    Q_OBJECT
public:
    explicit frmHistoryArcive(QWidget* parent = nullptr);

    bool OK_Pressed() const { return okPressed_; }
    int16_t TimeEvent() const;
    void Return_Time_OlderorNewerThan(double& days, double& hours, double& minutes) const;
    double Return_Time_Modified() const;
    bool Apply_to_All() const { return false; }
    bool Remove_Sequential() const { return true; }
    std::string SaveTo() const;

    QToolBar* Toolbar1;
    QAction* importButton;
    QAction* optionsButton;
    QGroupBox* Frame4;
    QLineEdit* FileName;
    QPushButton* Command2;
    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QLabel* Label4;
    QComboBox* Combo1;
    QWidget* DateFrame;
    QDateTimeEdit* DTPicker1;
    QDateTimeEdit* DTPicker2;
    QWidget* TimePanel;
    QLineEdit* DayBox;
    QLineEdit* HourBox;
    QLineEdit* MinuteBox;
    QPushButton* OKButton;
    QPushButton* CancelButton;

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void browse();
    void importTracking();
    void limitBox(QLineEdit* box, int top);
    bool okPressed_ = false;
};

}  // namespace Lib_History
