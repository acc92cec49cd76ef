// The nearest surveyed point to a plan position, and the ring that marks a
// point.
#include <cmath>

#include "D3DX8.h"
#include "D3DXMath.h"
#include "D3DXMesh.h"
#include "KVRMesh.h"
#include "KVRModel.h"
#include "ModelUtils.h"
#include "ModelViewer.h"
#include "RtError.h"
#include "RtText.h"

bool KVRModel::GetNearestPt(double Xin, double Yin, double zin, SurveyVector& vout, std::string& CodeOut) {
    (void)zin;
    int32_t n = 0;
    // Points without a level are passed over; the search reports its own
    // failures ("Finding Nearest Point") and then finds nothing.
    if (ModelUtils::findNearestModelPoint(Xin, Yin, pointX_, pointY_, pointZ_, pointCount_, -1, n) == 0 || n < 1)
        return false;
    // Survey coordinates stay double: a read-out of "0.000" needs millimetres
    // at a northing of millions.
    vout = SurveyVector{pointX_.at(n), pointY_.at(n), pointZ_.at(n)};
    std::string label = n < pointLabels_.capacity() ? pointLabels_.at(n) : std::string();
    if (const size_t nul = label.find('\0'); nul != std::string::npos) label.resize(nul);
    CodeOut = kvr::rt::Trim(label);
    return true;
}

void KVRModel::HighLightPoint(const SurveyVector& coord) {
    const std::optional<D3DVECTOR> eye = ModelViewer::currentEye();
    if (!eye) kvr::rt::raise(kvr::rt::InvalidCall, "No display is current.");
    // The ring's size follows its distance from the eye, both in the model
    // frame (a ring 500 away is drawn twice its own size).
    const D3DVECTOR at = ModelFrame::toModel(centre_, coord);
    const float s = D3DXVec3Length(D3DXVec3Subtract(at, *eye)) / 250.0f;

    highlightMesh.reset();
    if (!d3dx_ || !device_) kvr::rt::raise(kvr::rt::InvalidCall, "The model has no device to draw on.");
    auto ring = std::make_shared<KVRMesh>();
    ring->setMesh(d3dx_->CreateTorus(device_, 1.0f, 2.0f, 8, 8));
    ring->setNumSubsets(1);
    D3DMATERIAL8 white{};
    white.Diffuse = D3DCOLORVALUE{1, 1, 1, 1};
    white.Ambient = D3DCOLORVALUE{1, 1, 1, 1};
    ring->setMaterials(0, white);
    highlightMesh = std::move(ring);
    highlightMatrix = D3DXMatrixMultiply(D3DXMatrixScaling(s, s, s), D3DXMatrixTranslation(at.x, at.y, at.z));
    highlightShown = true;
}
