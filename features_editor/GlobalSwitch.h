#pragma once
// "Global Switches": the choices for changing many feature codes at once.
// The caller writes DoingLines (which lays the window out and refills the
// four lists with their fixed entries), adds the codes to FeatList and the
// plan features and layers to FeatCombo(0) and (1), shows the dialog modally
// and, when OK() is true, applies every control that does not read
// "No Change" and every lower frame whose "No Change" box is cleared.
#include <QDialog>
#include <array>
#include <cstdint>
#include <vector>

#include "GlobalSwitchChoices.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class GlobalSwitch : public QDialog {
    Q_OBJECT
public:
    explicit GlobalSwitch(QWidget* parent = nullptr);

    bool DoingLines() const { return doingLines_; }
    void setDoingLines(bool lines);
    bool OK() const { return ok_; }
    // The colour chosen on ColourLabel (its caption is then empty).
    int32_t chosenColour() const { return colour_; }

    std::array<QComboBox*, 4> FeatCombo;
    std::array<QLabel*, 4> featTitles;
    QLabel* ColourLabel;
    QLineEdit* WidthBox;
    QListWidget* FeatList;
    std::array<QPushButton*, 3> SelectionButton;
    std::array<QCheckBox*, 4> ChkChange;
    std::array<QGroupBox*, 4> changeFrames;  // annotation, size, additional text, line switches
    std::array<QCheckBox*, 3> DefaultAnno;
    QLineEdit* TextSize;
    QLineEdit* OffsetX;
    QLineEdit* OffsetY;
    QLineEdit* DPbox;
    QLabel* FontLabel;
    QPushButton* FontButton;
    std::array<QLineEdit*, 2> DefaultSize;
    QLabel* sizeYLabel;
    QLineEdit* additionalTextBox;
    std::array<QRadioButton*, 2> posOpt;
    std::array<QRadioButton*, 4> addToOpt;
    std::array<QCheckBox*, 3> ParallelCheck;
    QCheckBox* ScaleCheck;
    QCheckBox* AspectCheck;
    QCheckBox* FirstPtAnnotateCheck;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // What the controls ask to change.
    features_editor::GlobalChoices choices() const;

    // Adds a code to FeatList with a cleared tick.
    void addFeature(const QString& code);
    // Indexes of the ticked FeatList entries, in list order.
    std::vector<int> tickedFeatures() const;
    void chooseColour();
    void setFontName(const QString& name);

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseFont();
    bool doingLines_ = false;
    bool ok_ = false;
    int32_t colour_ = 0;
};
