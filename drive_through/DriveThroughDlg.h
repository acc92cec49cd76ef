#pragma once
// The drive-through dialog: the string the current display holds, the
// chainage range, interval, height, offset, view direction and options; its
// buttons start, pause, step and stop the run. It lies over the main
// window's side panel and stays loaded until Exit or File > Close.
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "DriveThroughRun.h"

class KVR_BearingControl;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QRadioButton;
class QToolButton;

class DriveThroughDlg : public QWidget {
public:
    explicit DriveThroughDlg(QWidget* parent = nullptr);
    ~DriveThroughDlg() override;

    // Shows the dialog over the panel (loading it when it is not loaded)
    // and gives it the focus: the panel's left, top and width, and down to
    // the foot of `cover` (a control of the panel the dialog hides whole),
    // following the panel's size while it shows.
    void showOver(QWidget* sidePanel, QWidget* cover = nullptr);
    bool loaded() const { return loaded_; }
    // The display the dialog drives; the current display unless replaced.
    void setTarget(std::shared_ptr<DriveThrough::RunTarget> target);

    QToolButton *StartButton, *lastButton, *pauseButton, *nextButton, *StopButton, *RecordButton, *ExitButton,
        *WalkButton;
    KVR_BearingControl* Lookbrg;
    QLabel *ChainageLabel, *StringLabel, *StringName;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    QLineEdit *ChStartBox, *ChEndBox, *ChIntBox, *HeightBox, *OffsetBox;
    QCheckBox *HugCheck, *BombCheck, *ChkLoop;
    std::array<QRadioButton*, 2> OffsetOption{};
    QMenuBar* menuBar;
    QAction *MNU_Open, *MNU_MXAlignment, *MNU_Close;

    const DriveThrough::RunFlags& flags() const { return *flags_; }
    double stringStartChainage() const { return stringStartChainage_; }
    double stringEndChainage() const { return stringEndChainage_; }

    void load();
    void unload();
    void StartButton_Click();
    void StopButton_Click();
    void pauseButton_Click();
    void nextButton_Click();
    void lastButton_Click();
    void WalkButton_Click();
    void startWalkMode();
    void setWalkButtons(bool lock);
    void MNU_Open_Click();
    void MNU_MXAlignment_Click();
    // The older form of File > Open: asks for a string file (no starting
    // folder) and reads it into a slot of the string table, which becomes the
    // display's string number; the name shows and Start is enabled. The
    // string stays in its slot and the display's own copy is not replaced.
    void chooseStringFile();
    // The folder of a shell folder id (Lib_Browse::ShellFolder), asked for
    // this window; empty for an id with no folder or a path longer than the
    // 1,023 characters the answer holds.
    std::string specialFolderPath(int32_t folderId) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Places the dialog over the side panel as showOver asked.
    void placeOverPanel();
    void showChosen(const std::string& name, double start, double end, int decimals);
    void boxLostFocus(QLineEdit* box);
    std::shared_ptr<DriveThrough::RunTarget> target_;
    std::shared_ptr<DriveThrough::RunFlags> flags_ = std::make_shared<DriveThrough::RunFlags>();
    std::array<bool, 8> savedButtonStates_{true, true, true, true, true, true, true, true};
    double stringStartChainage_ = 0, stringEndChainage_ = 0;
    std::string savedBoxText_;
    std::string mossAlignmentName_;
    bool loaded_ = false;
    int32_t windowHandle_ = 0;  // kept at load: the owner of the shell's folder lookup
    QPointer<QWidget> sidePanel_, cover_;
};
