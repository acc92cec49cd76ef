#pragma once
// "Shift": the amounts by which points are shifted in easting, northing and
// level, with parts for offsetting a line, for constants applied to
// observations and for levels taken from another model. OK and Cancel only
// hide the dialog and set DialogOK, so that the caller reads the boxes
// before it destroys it. The number boxes refuse letters as they are typed
// and check their text when the user leaves them.
#include <QDialog>
#include <array>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace symbol_editor {

class ShiftPoints : public QDialog {
    Q_OBJECT
public:
    explicit ShiftPoints(QWidget* parent = nullptr);

    // The other model's file chosen with the file button; empty at load.
    const std::string& FileName() const { return fileName_; }
    void setFileName(const std::string& f) { fileName_ = f; }

    void OKButton_Click();
    void cancelButton_Click();
    void NullCheck_Click();
    void NullCheckObs_Click();
    void SpecifiedCheck_Click();
    void OtherModelCheck_Click();
    void OpenFileButton_Click();
    // The numeric check of a box left for `next`: false (after the message,
    // the focus back in the box) when its text is neither empty nor a number.
    bool checkNumeric(QLineEdit* box, const std::string& name, QWidget* next);
    // The design layout in twips: left, top, width, height.
    void placeTwips(QWidget* w, double left, double top, double width, double height);
    void setHeightTwips(QWidget* w, double height);
    void setTopTwips(QWidget* w, double top);

    QGroupBox* Frame1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    QLineEdit *east = nullptr, *north = nullptr, *level = nullptr;
    QCheckBox *NullCheck = nullptr, *SpecifiedCheck = nullptr, *OtherModelCheck = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel *Label4 = nullptr, *Label8 = nullptr;
    QLineEdit *OffsetLine = nullptr, *OffsetLineLevel = nullptr;
    QGroupBox* FileFrame = nullptr;
    QLabel* Label9 = nullptr;
    QComboBox* primaryList = nullptr;
    QPushButton* OpenFileButton = nullptr;
    QCheckBox* dipCheck = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* levelCorrectionBox = nullptr;
    std::array<QRadioButton*, 3> shiftOption{};
    QGroupBox* Frame4 = nullptr;
    std::array<QRadioButton*, 3> extendOption{};
    QGroupBox* Frame3 = nullptr;
    QLabel *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr;
    QLineEdit *txtTargetHt = nullptr, *txtSlopeDist = nullptr, *mebAngle = nullptr;
    std::array<QRadioButton*, 2> optVAsign{};
    QCheckBox* NullCheckObs = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void reject() override { cancelButton_Click(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string fileName_;
    bool checking_ = false;
};

}  // namespace symbol_editor
