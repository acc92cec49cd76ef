#pragma once
// The modeless dialog of the triangle-surface edit ("Change Surface"): while
// the edit mode is on, a left click in a render window moves the triangle
// under it to the surface chosen in LayerList ("Change to:") when its own
// surface is ticked in LayerToChangeList ("Layers to change"). The lists show
// the surface numbers 1 to 255 with the names of the model that was current
// when the dialog was first made; named surfaces start ticked. "Done" ends
// the mode and hides the dialog; closing it from its frame only hides it,
// and the mode goes on.
#include <QDialog>
#include <array>
#include <cstdint>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class ChangeLayer3D : public QDialog {
    Q_OBJECT
public:
    explicit ChangeLayer3D(QWidget* parent = nullptr);

    QLabel* Label1;
    QComboBox* LayerList;
    QLabel* Label2;
    QListWidget* LayerToChangeList;
    QPushButton* cmdSelectAll;
    QPushButton* cmdDeselectAll;
    QPushButton* cmdInvertSelection;
    QPushButton* cmdDone;

    // The target surface: LayerList's entry + 1.
    int16_t changeTo() const;
    // By surface number: true for the surfaces whose triangles may change (element 0 stays false).
    std::array<bool, 256> changeFrom() const { return changeFromFlags_; }

    void cmdSelectAll_Click();
    void cmdDeselectAll_Click();
    void cmdInvertSelection_Click();
    void cmdDone_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void LayerToChangeList_ItemCheck(QListWidgetItem* item);

    std::array<bool, 256> changeFromFlags_{};
};
