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
