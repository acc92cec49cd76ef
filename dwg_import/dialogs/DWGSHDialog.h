#pragma once
// The "Spot Heights" window: whether numeric CAD texts and numeric block
// attributes are taken as spot heights, each with a lower and an upper
// level limit and a feature code. It loads its settings from "kvr.ini"
// (section "DXF Options") when made, and writes them back on OK. The caller
// shows it modally and reads its answers after it has hidden itself; they
// are what the drawing reader's Import_SpotHeight takes.
//
// A limit box that loses the focus with a text that is not a number says so
// and takes the focus back; OK checks both limits of each frame in use the
// same way before it writes anything. Cancel (and Escape) write nothing.
#include <QDialog>
#include <array>
#include <string>

#include "SpotHeightSettings.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Lib_DWGImport {

class DWGSHDialog final : public QDialog {
    Q_OBJECT

public:
    // The settings file: "kvr.ini" in the support folder unless given.
    explicit DWGSHDialog(QWidget* parent = nullptr, std::string iniFile = {});

    bool OK_Pressed() const { return ok_; }
    // A box that is not unchecked (checked or greyed) asks for the limits.
    bool CheckLimits() const;
    bool CheckBlockLimits() const;
    // Index 0 texts, 1 block attributes: the leading number of the limit
    // box (0 when none), and the code as typed.
    double MinVal(int index) const;
    double MaxVal(int index) const;
    std::string SpotHeightCode(int index) const;

    // The settings the boxes hold now.
    kvr::cad::spot::SpotHeightSettings settings() const;

    QFrame* Frame3 = nullptr;
    QFrame* Frame1 = nullptr;
    QCheckBox* LevCheck = nullptr;
    QCheckBox* BlockCheck = nullptr;
    std::array<QLabel*, 2> Label1{}, Label2{}, Label10{};
    std::array<QLineEdit*, 2> LowerLimit{}, UpperLimit{}, txtSH{};
    QLabel* Label6 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void applyLevCheck();
    void applyBlockCheck();
    void okClicked();
    // The message of a limit box whose text is not a number ("" when it passes).
    std::string limitMessage(const QLineEdit* box) const;
    // Tells the user and puts the focus back into the box.
    void refuse(QLineEdit* box, const std::string& message);

    std::string iniFile_;
    bool ok_ = false;
    bool refusing_ = false;
};

}  // namespace Lib_DWGImport
