#pragma once
// A hidden window whose controls other windows use as storage: the
// program-wide material list of the boreholes, a picture whose back colour
// the symbol editor sets, and a status bar that the drawing conversion writes
// its progress to. It is loaded hidden on first use and can be shown (the 3D
// display shows it when its device fails for good).
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

#include "Progometer.h"

class QComboBox;
class QPushButton;
class QStatusBar;

// The simple-text pane of a status bar.
class StatusBarLine final : public kvr::ui::StatusLine {
public:
    explicit StatusBarLine(QStatusBar* bar) : bar_(bar) {}
    void setSimpleText(const std::string& text) override;
    void Refresh() override;
    QStatusBar* bar() const { return bar_; }

private:
    QStatusBar* bar_;
};

class Editobservations final : public QWidget {
    Q_OBJECT
public:
    explicit Editobservations(QWidget* parent = nullptr);

    QComboBox* kvrRBList;
    std::array<QWidget*, 2> ObsPic;
    QComboBox* MaterialList;
    std::array<QWidget*, 1> picEditObsInvisible;
    QComboBox* StringList;
    QPushButton* UpdateAllInformation;
    kvr::ui::KVR_Progometer Progometer;
    StatusBarLine StatusBar;

    // Set by the points-beyond-the-model dialog's model button; nothing reads it.
    bool existingGround = false;

    // Hooks the borehole editor and the raster editor call; they do nothing.
    void showPoint(int32_t index);
    void file_save(int32_t thing);
    void RBPopup(int32_t& enmOperation);
    void Form_Load();
};

// The program's one instance, loaded (hidden) on first use.
Editobservations& editobservations();
// True when the instance has been loaded.
bool editobservationsLoaded();
