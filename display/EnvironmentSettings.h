#pragma once
// "Environment": the ambient light, shade mode and background colour of one
// display (the one it was opened for, DisplayNumber), and the vertical
// exaggeration of whichever display is current. Every change applies at once.
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

class EnvironmentSettings : public QWidget {
    Q_OBJECT
public:
    explicit EnvironmentSettings(QWidget* parent = nullptr);

    QGroupBox* AmbientFrame;
    std::array<QSlider*, 3> AmbientSlider{};
    QGroupBox* shadeFrame;
    std::array<QRadioButton*, 2> shadeOpt{};
    QGroupBox* Frame1;
    QPushButton* ColourPic;  // shows the background colour; a click chooses another
    QLabel* Label1;
    QLineEdit* VertBox;

    // The display the ambient, shade and colour controls act on; reads its settings into them.
    void setDisplayNumber(int n);
    // The colour dialog; none when cancelled. Tests replace it.
    std::function<std::optional<int32_t>(int32_t initial, QWidget* owner)> pickColour;

    // Shows the current display's vertical exaggeration.
    void Form_Activate();
    void ColourPic_Click();

protected:
    bool event(QEvent* e) override;

private:
    void applyAmbient();
    void applyShade(int index);
    void showColour(int32_t colour);

    int displayNumber_ = 0;
    bool loading_ = false;
};
