#pragma once
// "Margins": the four page margins in millimetres and the page-footer
// choice. The printer is measured when the window loads, so that the paper
// size shown (and checked) is the current printer's. OK refuses a box that
// is not a number, a negative margin, and margins that leave no room to
// print; it then stores PageMargins (twips), FooterChoice and FooterText.
// Cancel stores nothing.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QFrame;
class QWidget;

namespace kvr::printing {

// Twips in one metre.
inline constexpr double TwipsPerUnit = 56693;

class MarginsDialogue : public QDialog {
    Q_OBJECT
public:
    explicit MarginsDialogue(QWidget* parent = nullptr);

    QLabel* Label9;
    QLabel* WidthValue;
    QLabel* Label10;
    QLabel* LengthValue;
    QLineEdit* NumberBox[4];  // top, left, right, bottom
    QPushButton* footerButton;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QRadioButton* footerOption[3];
    QLineEdit* FooterBox;
    QWidget* footerPart;

    void footerButton_Click();
    void footerOption_Click();
    void OKButton_Click();

    // Millimetres of a length in twips, as the boxes show them ("0.##").
    static QString millimetres(double twips);

private:
    void refuse(const char* text, QLineEdit* focus);
};

}  // namespace kvr::printing
