// The triangle edit of a display: a click moves the triangle under it to
// another surface.
#include "D3DXMath.h"
#include "DXDisplay.h"
#include "DirectXMod.h"
#include "DisplayModelServices.h"
#include "KVRModel.h"

bool DXDisplay::ChangeSurface(float x, float y, const std::array<bool, 256>& oldSurfaces, int16_t newSurface) {
    if (numModels() < 1) return false;
    // The current model only, picked through the transform it is drawn with.
    const auto model = ModelDetails(DirectXMod::CurrentModel);
    if (!model) return false;
    const D3DMATRIX modelMatrix =
        D3DXMatrixMultiply(D3DXMatrixScaling(1, 1, ModelVertScale == 0 ? 1.0f : ModelVertScale), cam_.rotationMatrix);
    const auto hit =
        DisplayModelServices::PickPoint(*model, modelMatrix, cam_.panMatrix, x, y, cam_.view != 1, false);
    if (hit.triangle <= 0) return false;
    const int16_t surface = model->GetTriangleSurface(hit.triangle);
    if (surface < 1 || !oldSurfaces[size_t(surface)] || surface == newSurface) return false;
    model->ChangeTriangleSurface(hit.triangle, hit.originalTriangle, newSurface);
    RenderDisplay();
    return true;
}

bool DXDisplay::GetModelLayerSettings(int& modelNum, const std::function<void(KVRModel& model)>& showWindow) {
    if (modelNum <= 0 || modelNum > numModels()) modelNum = numModels();
    const auto model = ModelDetails(modelNum);
    if (!model) return false;
    showWindow(*model);
    model->SaveModelFile(false);
    return true;
}

void DXDisplay::SetModelColour(int model, int16_t surface, int32_t col, bool fill) {
    const auto m = ModelDetails(model);
    if (!m || model < 1) return;
    if (fill)
        m->setFilColour(surface, col);
    else
        m->SetCutColour(surface, col);
    RenderDisplay();
}

void DXDisplay::setModelVisibilty(int model, int16_t surface, bool visible) {
    const auto m = ModelDetails(model);
    if (!m || model < 1) return;
    m->SetSurfaceVisible(surface, visible);
    RenderDisplay();
}

void DXDisplay::setModelTexture(int model, int16_t surface, std::string& textureName) {
    const auto m = ModelDetails(model);
    if (!m || model < 1 || !myD3DX8_) return;
    m->setTexture(*myD3DX8_, surface, textureName);
    RenderDisplay();
}

void DXDisplay::setModelSurfaceName(int model, int16_t surface, const std::string& newName) {
    if (const auto m = ModelDetails(model); m && model >= 1) m->setSurfaceName(surface, newName);
}

void DXDisplay::setModelSurfaceDip(int model, int16_t surface, double newDip) {
    if (const auto m = ModelDetails(model); m && model >= 1) m->setSurfaceDip(surface, newDip);
}

int32_t DXDisplay::screenColour() const { return DirectXMod::ScreenColour; }
