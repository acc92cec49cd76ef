// The grid members of a display, passed through to its models.
#include "DXDisplay.h"
#include "KVRModel.h"

float DXDisplay::getGridSize(int modelNum) const {
    const auto model = ModelDetails(modelNum);
    return model ? model->GridSpacing() : 0.0f;
}

void DXDisplay::GridSize(int modelNum, float value) {
    const auto model = ModelDetails(modelNum);
    if (!model) return;
    model->setGridSpacing(value);
    RenderDisplay();
}

void DXDisplay::ShowGrid(int modelNum, bool value) {
    const auto model = ModelDetails(modelNum);
    if (!model) return;
    model->setShowGrid(value);
    RenderDisplay();
}

int16_t DXDisplay::getShowGrid(int modelNum) const {
    const auto model = ModelDetails(modelNum);
    return model && model->ShowGrid() ? -1 : 0;
}
