#pragma once
// "Dimension Properties": the modal dialog in which the style of a new
// dimension is chosen (prefix, measurements shown, colour, text height and
// font, arrowhead style and size). It loads from section "dimensions" of
// "Quorvel.ini" in the program folder and writes back there on OK, so each
// dimension starts with the style of the one before.
#include <QDialog>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class DimsDlg : public QDialog {
    Q_OBJECT
public:
    explicit DimsDlg(QWidget* parent = nullptr);

    // True when the dialog was closed with OK.
    bool OK() const { return confirmed; }
    // The colour box's background colour, 0x00BBGGRR.
    uint32_t colour() const { return colourValue; }
    void setColour(uint32_t c);

    QGroupBox* ElementFrame;
    QLabel* Label1;
    QLineEdit* PrefixBox;
    QCheckBox* ShowCheck[5];
    QGroupBox* colourFrame;
    QLabel* colourPic;
    QGroupBox* textFrame;
    QLabel* Label2;
    QLineEdit* heightBox;
    QLabel* Label3;
    QComboBox* fontList;
    QGroupBox* arrowFrame;
    QLabel* Label4;
    QComboBox* arrowStyleList;
    QLabel* Label5;
    QLabel* Label6;
    QLineEdit* xBox;
    QLabel* Label7;
    QLineEdit* yBox;
    QPushButton* OKButton;
    QPushButton* cancelButton;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void OKButton_Click();
    void colourPic_Click();

    std::string settingsFile;
    bool confirmed = false;
    std::string savedText;
    uint32_t colourValue = 0;
};
