#pragma once
// "<model> Settings": opacity, underside, faces, colouring and grid of one
// model (selectedModel, from 1) of the current display. Every change applies
// at once; a grid interval that is not a number brings back the text the box
// had before the edit.
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class KVRModel;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

class ModelSettings : public QWidget {
    Q_OBJECT
public:
    explicit ModelSettings(QWidget* parent = nullptr);

    QGroupBox* Frame1;
    QSlider* TransSlider;
    QGroupBox* UndersideFrame;
    std::array<QRadioButton*, 2> UndersideOpt{};
    QGroupBox* trisFrame;
    std::array<QRadioButton*, 3> renderOpt{};
    QGroupBox* Frame2;
    std::array<QRadioButton*, 2> ColOpt{};
    QPushButton* colourButton;
    QGroupBox* GridFrame;
    QCheckBox* GridCheck;
    QLineEdit* GridBox;

    // Below 1 becomes 1; the controls show that model's settings.
    void setSelectedModel(int n);
    int selectedModel() const { return selectedModel_; }
    // The colour dialog; none when cancelled. Tests replace it.
    std::function<std::optional<int32_t>(int32_t initial, QWidget* owner)> pickColour;

    void colourButton_Click();
    void GridBox_LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::shared_ptr<KVRModel> model() const;
    void render() const;

    int selectedModel_ = 1;
    QString gridBoxText_;  // the interval shown when the box took the focus
};
