#pragma once
// "<model> - Surface Settings": a grid of the surfaces 1 to 255 of one model
// of a display, with fill and cut colour, texture picture, use, dip and name.
// A double click on a colour, texture or use cell changes it; the dip and
// name cells are edited in place. Every change goes at once to the model
// through the display, which redraws where the change is visible.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class DXDisplay;
class KVRModel;
class QTableWidget;

class VolLayers : public QDialog {
    Q_OBJECT
public:
    VolLayers(DXDisplay& display, int modelNum, QWidget* parent = nullptr);

    QTableWidget* Grid1;

    // Shows the surface settings of model `modelNum` (corrected as the
    // display corrects it) modally, then the display saves the model.
    static void GetModelLayerSettings(DXDisplay& display, int& modelNum, QWidget* owner);

    // What a double click on the cell of surface `surface` (its row) and column c does.
    void Grid1_DblClick(int surface, int column);

    // Dialogs, replaced by tests: the colour (none when cancelled) and the
    // texture picture (empty when cancelled).
    std::function<std::optional<int32_t>(int32_t initial, QWidget* owner)> pickColour;
    std::function<std::string(const std::string& folder, QWidget* owner)> pickTexture;

private:
    void fillVolumeLayerGrid(const KVRModel& model);
    void showTexture(int surface, const std::string& file);
    void cellEdited(int row, int column);

    DXDisplay& display_;
    int modelNum_;
    std::string textureFolder_;
    bool filling_ = false;
};
