#pragma once
// "Extend Slope from Nearest Point": the small modal window in which the
// user enters a slope (1 in n) to carry the nearest model point's level on
// to a point beyond the model, or the level itself. The caller sets the mode
// word in the first label's Tag ("SLOPE" for a slope, anything else for a
// level) and the window's Tag to "targetX,targetY,nearX,nearY,nearLevel",
// shows it modally and reads back the Tag ("OK" or "Cancel"), the level
// label's caption (the level) and its Tag (the number entered).
//
// The level is computed from the current text when the window is shown, on
// every change of the text and on OK, so that OK at once gives the near
// level for a slope and 0 for a level.
#include <QDialog>
#include <array>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class ManualSlopeLevel final : public QDialog {
    Q_OBJECT
public:
    explicit ManualSlopeLevel(QWidget* parent = nullptr);

    QLabel* Label1[2];
    QLineEdit* EntryBox;
    QLabel* CalcLevel;
    QPushButton* OkButton;
    QPushButton* CancelButton;

    // The Tags of the window, of the labels and of the level label.
    std::string Tag;
    std::array<std::string, 2> Label1Tag;
    std::string CalcLevelTag;

    double targetX = 0, targetY = 0, nearX = 0, nearY = 0, nearLevel = 0;
    bool slopeMode() const { return slopeMode_; }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void activate();
    void entryChanged();
    void ok();

    bool slopeMode_ = true;
};
