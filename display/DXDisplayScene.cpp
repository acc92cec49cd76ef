// The scene of a display: view and projection, the two lights, the fixed
// render states, shading and ambient light, and the start view.
#include <cmath>
#include <numbers>

#include "D3DStepRunner.h"
#include "D3DXMath.h"
#include "DXDisplay.h"
#include "Direct3DDevice8.h"
#include "DirectXMod.h"
#include "DisplayWindow.h"
#include "geomcalc.h"

namespace {

constexpr double Pi = std::numbers::pi;
constexpr float LightStrength = 0.5f;  // diffuse of the two lights

float extentsDiagonal(const CameraState& c) {
    return float(geomcalc::FN3DDISTANCE(c.extentsMin.x, c.extentsMin.y, c.extentsMin.z, c.extentsMax.x, c.extentsMax.y,
                              c.extentsMax.z));
}

// A colour from red, green and blue 0 to 255, each rounded to a whole number (halves to even).
D3DCOLOR colourRGB(const D3DCOLORVALUE& c) {
    auto channel = [](float v) {
        const double r = std::nearbyint(double(v));
        return uint32_t(r < 0 ? 0 : (r > 255 ? 255 : r));
    };
    return 0xFF000000u | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

// Client width over client height, as the picture is seen; a window of no
// size keeps a square projection until it has one.
float aspectOf(const DisplayWindow* w) {
    if (!w) return 1.0f;
    const QSize s = w->clientSize();
    if (s.width() <= 0 || s.height() <= 0) return 1.0f;
    return float(s.width()) / float(s.height());
}

}  // namespace

float DXDisplay::aspect() const { return aspectOf(myTarget_); }

float DXDisplay::startDistance(float aspect) const {
    // The diagonal of the extents, or farther when that would cut the models
    // off: the extents box, seen from above its centre under the vertical
    // field π/4, fits the window's height and width with a margin, its top
    // face (the nearest to the eye) included.
    const float diagonal = extentsDiagonal(cam_);
    const double t = std::tan(Pi / 8);
    const double halfX = std::fabs(double(cam_.extentsMax.x) - cam_.extentsMin.x) / 2;
    const double halfY = std::fabs(double(cam_.extentsMax.y) - cam_.extentsMin.y) / 2;
    const double halfZ = std::fabs(double(cam_.extentsMax.z) - cam_.extentsMin.z) / 2;
    const double a = aspect > 0 ? double(aspect) : 1.0;
    const double fit = std::max(halfY / t, halfX / (t * a)) + halfZ;
    return fit <= diagonal ? diagonal : float(1.05 * fit);
}

void DXDisplay::setPerspective(float fov) {
    device_->SetTransform(D3DTS_PROJECTION, D3DXMatrixPerspectiveFovLH(fov, aspect(), 1.0f, 100000.0f));
}

bool DXDisplay::InitScene(DisplayWindow& diplayForm, bool doTrans) {
    howFarAway = extentsDiagonal(cam_);
    cam_.modelEye = D3DVECTOR{0, 0, startDistance(aspectOf(&diplayForm))};
    cam_.modelTarget = D3DVECTOR{0, 0, 0};
    cam_.modelUp = D3DVECTOR{0, 1, 0};
    if (!device_) return false;
    DirectXMod::DisplayInHand hand(this);
    if (!setupLights()) return false;

    DirectXHelper::D3DStepRunner run("Setting Transformation.");
    if (!run.step([&] { setRenderStates(); })) return false;
    if (doTrans) {
        cam_.ZPosition = cam_.XPosition = cam_.YPosition = 0;
        cam_.rotationMatrix = D3DXMatrixIdentity();
        cam_.worldBase = D3DXMatrixIdentity();
        cam_.cameraViewMatrix = D3DXMatrixLookAtLH(cam_.cameraEye, cam_.cameraTarget, cam_.cameraUp);
        cam_.modelViewMatrix = D3DXMatrixLookAtLH(cam_.modelEye, cam_.modelTarget, cam_.modelUp);
        cam_.viewMatrix = cam_.view == 1 ? cam_.cameraViewMatrix : cam_.modelViewMatrix;
        if (!run.step([&] { device_->SetTransform(D3DTS_VIEW, cam_.viewMatrix); })) return false;
        if (!run.step([&] { device_->SetTransform(D3DTS_WORLD, cam_.worldBase); })) return false;
    } else {
        if (!run.step([&] {
                device_->SetTransform(D3DTS_VIEW, cam_.view == 1 ? cam_.cameraViewMatrix : cam_.modelViewMatrix);
            }))
            return false;
    }
    if (cam_.fieldOfView == 0) cam_.fieldOfView = float(Pi / 4);
    cam_.projectionMatrix = D3DXMatrixPerspectiveFovLH(cam_.fieldOfView, aspectOf(&diplayForm), 1.0f, 100000.0f);
    if (!run.step([&] { device_->SetTransform(D3DTS_PROJECTION, cam_.projectionMatrix); })) return false;
    return true;
}

bool DXDisplay::setupLights() {
    if (!device_) return false;
    DirectXMod::DisplayInHand hand(this);
    DirectXHelper::D3DStepRunner run("Initialising Lighting.");
    cam_.displayLights = {};
    if (!run.step([&] { device_->LightEnable(0, false); })) return false;
    if (!run.step([&] { device_->LightEnable(1, false); })) return false;

    // Relief shows when faces turned to the light are brighter than faces
    // turned away: the light of the model view falls obliquely, from the
    // north-west of the start view (upper left) at 45° above the ground, and
    // the lights are half as strong as full white, so that with the ambient
    // light a level face of a pale colour is not already as bright as white
    // (which would draw every face alike).
    D3DLIGHT8& l1 = cam_.displayLights[1];
    if (cam_.view == 0) {
        l1.Type = D3DLIGHT_DIRECTIONAL;
        l1.Position = cam_.modelEye;
    } else {
        l1.Type = D3DLIGHT_POINT;
        l1.Position = cam_.cameraEye;
    }
    l1.Diffuse = D3DCOLORVALUE{LightStrength, LightStrength, LightStrength, 0};
    l1.Range = 10000;
    // Travelling east (−x in the mirrored frame), south and down.
    l1.Direction = D3DVECTOR{-0.5f, -0.5f, -0.70710678f};
    l1.Attenuation0 = 1;

    D3DLIGHT8& l2 = cam_.displayLights[2];
    l2.Type = D3DLIGHT_DIRECTIONAL;
    l2.Diffuse = D3DCOLORVALUE{LightStrength, LightStrength, LightStrength, 0};
    l2.Range = 10000;
    l2.Position = D3DVECTOR{0, 0, -150};
    l2.Direction = D3DVECTOR{0, 0, 10};
    l2.Attenuation0 = 2;

    if (!run.step([&] { device_->SetLight(0, l1); })) return false;
    if (!run.step([&] { device_->SetLight(1, l2); })) return false;
    if (!run.step([&] { device_->LightEnable(0, true); })) return false;
    if (!run.step([&] { device_->LightEnable(1, true); })) return false;
    return true;
}

bool DXDisplay::setRenderStates() {
    if (shade_ == 0) shade_ = 2;
    device_->SetRenderState(D3DRS_SHADEMODE, uint32_t(shade_));
    device_->SetRenderState(D3DRS_LIGHTING, 1);
    D3DCOLORVALUE& a = cam_.ambientColour;
    if (a.r + a.g + a.b == 0) a.r = a.g = a.b = 150;
    device_->SetRenderState(D3DRS_AMBIENT, colourRGB(a));
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_NORMALIZENORMALS, 0);
    return true;
}

void DXDisplay::originalview() {
    if (cam_.view == 1) return;
    howFarAway = extentsDiagonal(cam_);
    cam_.XPosition = cam_.YPosition = cam_.ZPosition = 0;
    cam_.cameraEye = D3DVECTOR{0, 0, howFarAway};
    cam_.cameraTarget = D3DVECTOR{0, 0, 0};
    cam_.cameraUp = D3DVECTOR{0, 1, 0};
    cam_.worldBase = D3DXMatrixIdentity();
    cam_.viewMatrix = D3DXMatrixLookAtLH(cam_.cameraEye, cam_.cameraTarget, cam_.cameraUp);
    if (device_) device_->SetTransform(D3DTS_VIEW, cam_.viewMatrix);
    setupLights();
    RenderDisplay();
}

void DXDisplay::setShade(int32_t value) {
    shade_ = value;
    if (device_) device_->SetRenderState(D3DRS_SHADEMODE, uint32_t(value));
}

void DXDisplay::SwitchShadeMode(int32_t shadeType) {
    if (device_) device_->SetRenderState(D3DRS_SHADEMODE, uint32_t(shadeType));
    shade_ = shadeType;
    RenderDisplay();
}

void DXDisplay::setAmbientLight(const D3DCOLORVALUE& colour) {
    cam_.ambientColour = colour;
    if (device_) device_->SetRenderState(D3DRS_AMBIENT, colourRGB(colour));
}
