#pragma once
// "Grid Setup": the plan grid of the feature symbol editor's drawing area:
// spacings along X and Y (East and North), whether they are shown, the
// grid's origin, its display style and its colour. The caller fills the
// controls, shows the window modally and reads them back when DialogOK is
// true: OK hides the window (refused with "No interval set." while both
// spacings are 0), Cancel closes it with DialogOK false. A spacing that is
// not a number is refused when the focus leaves its box, except towards
// Cancel. The colour chooser starts from the current grid colour, and
// cancelling it keeps that colour.
#include <QDialog>

#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kvr::printing {

class GridSetup final : public QDialog {
    Q_OBJECT
public:
    explicit GridSetup(QWidget* parent = nullptr);
    ~GridSetup() override;

    QGroupBox* Frame1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* EFreq = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* NFreq = nullptr;
    QCheckBox* ScaleOpt = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* GridOriginOption[2] = {};
    QGroupBox* Frame3 = nullptr;
    QRadioButton* DisplayOpt[3] = {};
    QGroupBox* ColourFrame = nullptr;
    QPushButton* ChangeColourButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // The colour frame's caption colour (0x00BBGGRR): the grid colour.
    int32_t captionColour() const { return colour_; }
    void setCaptionColour(int32_t colour);

    void ChangeColourButton_Click();
    void OKButton_Click();
    void CancelButton_Click();

protected:
    void reject() override;

private:
    void focusMoved(QWidget* from, QWidget* to);
    int32_t colour_ = 0x00C00000;
    QWidget* returning_ = nullptr;
    QMetaObject::Connection focusWatch_;
};

}  // namespace kvr::printing
