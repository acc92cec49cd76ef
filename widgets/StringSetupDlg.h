#pragma once
// The String Graphics Settings window: the graphics settings of each design
// string and of the defaults, the strings to display, and, in one mode, the
// kinds of line to draw. The caller fills the collection of settings, the
// string list (row 0 a row without a string of its own, then the string
// names, ticked when shown), the seven line kinds and the fonts, sets the tag
// (a string slot) and the mode, and shows the window modally. The window
// edits copies of the settings; OK puts them into the collection, Cancel
// leaves the collection as it was.
#include <QDialog>
#include <QString>
#include <array>
#include <memory>
#include <string>

#include "StringSetupLogic.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class StringSetupDlg : public QDialog {
    Q_OBJECT
public:
    explicit StringSetupDlg(QWidget* parent = nullptr);
    ~StringSetupDlg() override;

    // True when the window was last closed with OK.
    bool OK() const { return ok_; }
    // True shows the "Lines to draw" frame beside the markers.
    void setSetMode(bool mode);
    // The slot (0 to 4) of the string being set up, or empty.
    QString Tag;

    QGroupBox* dispFrame;
    QListWidget* StringList;
    std::array<QPushButton*, 3> SelectButton;
    QGroupBox* linesFrame;
    QListWidget* ItemList;
    QPushButton* allButton;
    QPushButton* noneButton;
    QGroupBox* markerFrame;
    QGroupBox* fraCh;
    QLineEdit* txtChStart;
    QLineEdit* txtInterval;
    QLineEdit* txtChEnd;
    QPushButton* Command1;
    QGroupBox* fraText;
    QCheckBox* chkShowText;
    QComboBox* cmbFontStyle;
    QLineEdit* txtFontSize;
    QLineEdit* txtTextOffset;
    QGroupBox* Frame2;
    QCheckBox* sectionCheck;
    QCheckBox* edgeCheck;
    QLineEdit* txtOffsetLeft;
    QLineEdit* txtOffsetRight;
    QLineEdit* txtTriangleHeight;
    QCheckBox* chkTPSymbols;
    QLineEdit* txtTPSize;
    QPushButton* OKButton;
    QPushButton* CancelButton;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void fillControls();
    StringSetup::Controls controls() const;
    void storeControls();
    void selectString(int row);
    void setToLimits();
    void validated(QLineEdit* box, StringSetup::Box kind);

    std::unique_ptr<StringSetup::Edits> edits_;
    std::string currentName_;
    int currentRow_ = -1;
    bool loading_ = true;
    bool ok_ = false;
    bool loaded_ = false;
    double formWidth_ = 0;  // twips
};
