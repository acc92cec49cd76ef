#pragma once
// "Shader editor": colours the points of model 1 of the current display by
// their easting, northing, level or a notes value, mapped between a maximum
// and a minimum value to a maximum and a minimum colour and size. "Auto"
// fills the value boxes with the model's range in survey coordinates; typing
// a value clears it. "Shade" shades the model where it stands in its display
// (nothing is reloaded or removed); "Remove shading" takes the shading off.
// The window is made once and then only hidden and shown again, so its
// choices stay as the user left them.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ShaderSettings : public QDialog {
    Q_OBJECT
public:
    explicit ShaderSettings(QWidget* parent = nullptr);

    QComboBox* cmbFields;
    QLineEdit* txtMaxVal;
    QLineEdit* txtMinVal;
    QCheckBox* chkAuto;
    QLineEdit* txtMaxSize;
    QLineEdit* txtMinSize;
    QPushButton* cmdMaxCol;
    QLabel* lblMaxCol;
    QPushButton* cmdMinCol;
    QLabel* lblMinCol;
    QPushButton* ShadeButton;
    QPushButton* CancelButton;

    // The swatches' colours (0x00BBGGRR).
    int32_t maxColour() const { return maxColour_; }
    int32_t minColour() const { return minColour_; }
    // The colour dialog ("Material Colour"); none when cancelled. Tests replace it.
    std::function<std::optional<int32_t>(int32_t initial, QWidget* owner)> pickColour;

    // Fills the field list from model 1 of the current display and selects "Remove shading".
    void fillFieldList();
    void autoRange();
    void ShadeButton_Click();

private:
    void chooseColour(bool maximum);
    void showSwatch(QLabel* swatch, int32_t colour);

    int32_t maxColour_ = 0x0000FF;
    int32_t minColour_ = 0xFF0000;
};
