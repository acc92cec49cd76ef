// The camera's properties: the two views, the preset views, the camera of
// the camera view placed from a picked pixel or from survey coordinates, the
// rotation centre and the logical camera, and the conversions between survey
// coordinates and the relative frame.
#include <numbers>

#include "D3DXMath.h"
#include "DXDisplay.h"
#include "Direct3DDevice8.h"
#include "MATHSLIB.h"
#include "geomcalc.h"

namespace {
constexpr double Pi = std::numbers::pi;
}

D3DVECTOR DXDisplay::toRelative(double x, double y, double z) const {
    const D3DVECTOR& o = cam_.modelOrigin;
    return D3DVECTOR{float(double(o.x) - x), float(y - double(o.y)), float(z - double(o.z))};
}

void DXDisplay::toReal(const D3DVECTOR& r, double& x, double& y, double& z) const {
    const D3DVECTOR& o = cam_.modelOrigin;
    x = double(o.x) - double(r.x);
    y = double(o.y) + double(r.y);
    z = double(o.z) + double(r.z);
}

SurveyVector DXDisplay::toSurvey(const D3DVECTOR& r) const {
    SurveyVector s;
    toReal(r, s.x, s.y, s.z);
    return s;
}

D3DVECTOR DXDisplay::toReal(const D3DVECTOR& r) const {
    double x, y, z;
    toReal(r, x, y, z);
    return D3DVECTOR{float(x), float(y), float(z)};
}

void DXDisplay::setView(int16_t v) {
    if (v == cam_.view) return;
    if (v == 1) {
        cam_.view = 1;
        cam_.cameraViewMatrix = D3DXMatrixLookAtLH(cam_.cameraEye, cam_.cameraTarget, cam_.cameraUp);
        cam_.projectionMatrix = D3DXMatrixPerspectiveFovLH(float(Pi / 4), aspect(), 1.0f, 100000.0f);
        if (device_) {
            device_->SetTransform(D3DTS_VIEW, cam_.cameraViewMatrix);
            device_->SetTransform(D3DTS_PROJECTION, cam_.projectionMatrix);
        }
    } else if (v == 0) {
        cam_.view = 0;
        cam_.modelViewMatrix = D3DXMatrixLookAtLH(cam_.modelEye, cam_.modelTarget, cam_.modelUp);
        cam_.projectionMatrix = D3DXMatrixPerspectiveFovLH(cam_.fieldOfView, aspect(), 1.0f, 100000.0f);
        if (device_) {
            device_->SetTransform(D3DTS_VIEW, cam_.modelViewMatrix);
            device_->SetTransform(D3DTS_PROJECTION, cam_.projectionMatrix);
        }
    }
    setupLights();
    RenderDisplay();
}

void DXDisplay::SetCameraPosition() {
    setupLights();
    if (cam_.view == 1) {
        cam_.cameraViewMatrix = D3DXMatrixLookAtLH(cam_.cameraEye, cam_.cameraTarget, cam_.cameraUp);
        if (device_) device_->SetTransform(D3DTS_VIEW, cam_.cameraViewMatrix);
    }
}

void DXDisplay::setPresetView(int16_t v) {
    double bearing = 0;
    switch (v) {
    case 0: bearing = 2 * Pi - Pi / 4; break;
    case 1: bearing = Pi / 4 + Pi; break;
    case 2: bearing = Pi / 4; break;
    case 3: bearing = Pi / 2 + Pi / 4; break;
    default: break;
    }
    const auto diagonal = [&] {
        return float(geomcalc::FN3DDISTANCE(cam_.extentsMin.x, cam_.extentsMin.y, cam_.extentsMin.z, cam_.extentsMax.x,
                                  cam_.extentsMax.y, cam_.extentsMax.z));
    };
    if (v == 4) {
        howFarAway = diagonal();
        cam_.cameraEye = D3DVECTOR{1, 1, howFarAway};
        cam_.cameraTarget = D3DVECTOR{0, 0, 0};
        cam_.cameraUp = D3DVECTOR{0, 1, 0};
    } else {
        if (howFarAway == 0) howFarAway = diagonal();
        double e = 0, n = 0;
        MATHSLIB::calcPolarPoint(0, 0, bearing, howFarAway, e, n, 1);
        cam_.cameraEye = D3DVECTOR{float(e), float(n), howFarAway / 2};
        cam_.cameraTarget = D3DVECTOR{0, 0, 0};
        cam_.cameraUp = D3DVECTOR{0, 0, 1};
    }
    SetCameraPosition();
    RenderDisplay();
}

D3DVECTOR DXDisplay::RelativeCameraPoistion() const { return toReal(cam_.cameraEye); }

void DXDisplay::setRelativeCameraPoistion(const D3DVECTOR& screenPoint) {
    int32_t triangle = 0;
    int modelIndex = 0;
    const SurveyVector picked = Pick(screenPoint.x, screenPoint.y, triangle, false, false, modelIndex);
    if (triangle == 0) return;
    D3DVECTOR eye = toRelative(picked);
    eye.z += 10;
    cam_.cameraEye = eye;
    SetCameraPosition();
}

D3DVECTOR DXDisplay::RelativeCameraDir() {
    cam_.cameraUp = D3DVECTOR{0, 0, 1};
    return toReal(cam_.cameraTarget);
}

void DXDisplay::setRelativeCameraDir(const D3DVECTOR& screenPoint) {
    int32_t triangle = 0;
    int modelIndex = 0;
    const SurveyVector picked = Pick(screenPoint.x, screenPoint.y, triangle, false, false, modelIndex);
    if (triangle == 0) return;
    cam_.cameraTarget = toRelative(picked);
    cam_.cameraUp = D3DVECTOR{0, 0, 1};
    SetCameraPosition();
}

void DXDisplay::setAbsoluteCameraPosition(const D3DVECTOR& real) {
    setAbsoluteCameraPosition(SurveyVector{real.x, real.y, real.z});
}

void DXDisplay::setAbsoluteCameraDir(const D3DVECTOR& real) { setAbsoluteCameraDir(SurveyVector{real.x, real.y, real.z}); }

D3DVECTOR DXDisplay::CameraPosition() const { return toReal(cam_.cameraEye); }
void DXDisplay::setCameraPosition(const D3DVECTOR& real) { cam_.cameraEye = toRelative(real); }
D3DVECTOR DXDisplay::CameraDirection() const { return toReal(cam_.cameraTarget); }
void DXDisplay::setCameraDirection(const D3DVECTOR& real) { cam_.cameraTarget = toRelative(real); }
D3DVECTOR DXDisplay::CentreOfRotation() const { return toReal(cam_.rotationCentre); }
void DXDisplay::setCentreOfRotation(const D3DVECTOR& real) { cam_.rotationCentre = toRelative(real); }
D3DVECTOR DXDisplay::LogicalCameraPos() const { return toReal(cam_.logicalCameraPos); }
D3DVECTOR DXDisplay::LogicalCameraDir() const { return toReal(cam_.logicalCameraDir); }
