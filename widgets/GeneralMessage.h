#pragma once
// The shared message form: a prompt over a row of buttons whose captions the
// caller gives (the answer is the index of the button pressed, left in Tag),
// or, in colour mode, a row of coloured items that each open the colour
// dialog, with OK and Cancel. The form lays itself out from its Tag each time
// it is shown or activated: the item count, followed by "C" in colour mode.
// LIB_WND::customMessageBox and LIB_WND::chooseColour drive it.
#include <QDialog>
#include <QLabel>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DialogLayout.h"

class QPushButton;

// A colour item: a label that reports clicks.
class ColourItem : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    int32_t colour() const { return colour_; }
    // Sets the background (0x00BBGGRR) and the text colour that reads on it.
    void setColour(int32_t colour);
    // The caption with its access letter underlined.
    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    int32_t colour_ = 0xFFFFFF;
    QString caption_;
};

class GeneralMessage : public QDialog {
    Q_OBJECT
public:
    explicit GeneralMessage(QWidget* parent = nullptr);

    QLabel* Prompt;
    // Button(0) and colourButton(0) exist from the start; loadButton and
    // loadColourButton add the further elements.
    std::vector<QPushButton*> Button;
    std::vector<ColourItem*> colourButton;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    QString Tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }
    int32_t helpTopic = 0;

    QPushButton* loadButton(int index);
    ColourItem* loadColourButton(int index);
    // Enter presses this button; Escape this one (a negative index: none).
    void setDefaultIndex(int index);
    void setCancelIndex(int index);

    // How a colour is chosen for an item: the colour dialog over HostForm by
    // default; empty when the user cancelled. Tests may replace it.
    std::function<std::optional<int32_t>(int32_t initial, QWidget* parent)> pickColour;

    // The layout of the last activation.
    const DialogLayout::MessageLayout& lastLayout() const { return layout_; }
    // Lays the form out from its Tag (what each activation does).
    void layoutFromTag();
    // The access letter of item i ("" when it has none).
    QString accessLetterOf(int index) const;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buttonClicked(int index);
    void colourClicked(int index);
    int itemCount() const { return itemCount_; }

    QString tag_;
    int itemCount_ = 0;
    bool colourMode_ = false;
    std::vector<QString> accessLetters_;
    int cancelIndex_ = -1;
    DialogLayout::MessageLayout layout_;
};
