// Moving the view: the trackball, drag pan, drag and wheel zoom, the zoom
// window, the rotation centre, the reset, the drive-through's camera and the
// speed-driven steps of the keys and the navigation buttons.
#include <cmath>
#include <numbers>
#include <utility>

#include "D3DXMath.h"
#include "DXDisplay.h"
#include "Direct3DDevice8.h"
#include "DirectXMod.h"
#include "DisplayWindow.h"
#include "MainWindowLink.h"
#include "geomcalc.h"

namespace {

constexpr double Pi = std::numbers::pi;

// `p` turned by `angle` about the line through `a` with direction b − a
// (right-hand rule), by the rotation-matrix form of Rodrigues' formula.
D3DVECTOR rotateAboutAxis(const D3DVECTOR& p, float angle, const D3DVECTOR& a, const D3DVECTOR& b) {
    double kx = double(b.x) - a.x, ky = double(b.y) - a.y, kz = double(b.z) - a.z;
    const double len = std::sqrt(kx * kx + ky * ky + kz * kz);
    if (len == 0) return p;
    kx /= len;
    ky /= len;
    kz /= len;
    const double c = std::cos(double(angle)), s = std::sin(double(angle)), t = 1 - c;
    const double x = double(p.x) - a.x, y = double(p.y) - a.y, z = double(p.z) - a.z;
    const double rx = (t * kx * kx + c) * x + (t * kx * ky - s * kz) * y + (t * kx * kz + s * ky) * z;
    const double ry = (t * kx * ky + s * kz) * x + (t * ky * ky + c) * y + (t * ky * kz - s * kx) * z;
    const double rz = (t * kx * kz - s * ky) * x + (t * ky * kz + s * kx) * y + (t * kz * kz + c) * z;
    return D3DVECTOR{float(rx + a.x), float(ry + a.y), float(rz + a.z)};
}

float length(const D3DVECTOR& v) { return D3DXVec3Length(v); }

}  // namespace

void DXDisplay::AddRotation(int combinetype, float x, float y, float z, float rot) {
    cam_.rotationStep = D3DXQuaternionRotationAxis(D3DVECTOR{x, y, z}, rot);
    const D3DMATRIX m = D3DXMatrixTransformation(D3DVECTOR{}, D3DXQuaternionIdentity(), D3DVECTOR{1, 1, 1},
                                                 cam_.rotationCentre, cam_.rotationStep, D3DVECTOR{});
    switch (combinetype) {
    case 0: cam_.rotationMatrix = D3DXMatrixMultiply(m, cam_.rotationMatrix); break;
    case 1: cam_.rotationMatrix = D3DXMatrixMultiply(cam_.rotationMatrix, m); break;
    case 2: cam_.rotationMatrix = m; break;
    default: break;
    }
}

void DXDisplay::RotateTrackBall(int x, int y, bool planView) {
    const float dx = float(x) - cam_.Last_X, dy = float(y) - cam_.Last_Y;
    cam_.Last_X = float(x);
    cam_.Last_Y = float(y);
    const float d = std::sqrt(dx * dx + dy * dy);
    const float h = std::sqrt(d * d + rotationRadius_ * rotationRadius_);
    if (d == 0 || h == 0) return;
    float angle = d / h;
    D3DVECTOR axis{-dy / d, -dx / d, 0};
    if (planView) {
        angle = 0;
        axis = D3DVECTOR{};
    }
    if (device_) {
        cam_.viewMatrix = device_->GetTransform(D3DTS_VIEW);
        cam_.worldBase = device_->GetTransform(D3DTS_WORLD);
    }
    const auto inv = D3DXMatrixInverse(D3DXMatrixMultiply(cam_.rotationMatrix, cam_.worldBase));
    const D3DMATRIX m = inv ? *inv : D3DXMatrixIdentity();
    const D3DVECTOR tip = D3DXVec3TransformCoord(D3DXVec3TransformCoord(axis, cam_.viewMatrix), m);
    const D3DVECTOR base = D3DXVec3TransformCoord(D3DXVec3TransformCoord(D3DVECTOR{}, cam_.viewMatrix), m);
    const D3DVECTOR a = D3DXVec3Subtract(tip, base);
    AddRotation(planView ? 2 : 0, a.x, a.y, a.z, angle);
    RenderDisplay();
}

void DXDisplay::MoveIn(float y) {
    Zoom(-(y - cam_.Last_Y), true);
    cam_.Last_Y = y;
}

void DXDisplay::WheelIn(int32_t rot) {
    const float speed = DirectXMod::mainWindow().moveSpeed();
    Zoom(rot > 0 ? 10 * speed : -10 * speed, true);
}

void DXDisplay::PanModel(int x, int y) {
    const double d = geomcalc::FN3DDISTANCE(cam_.XPosition, cam_.YPosition, cam_.modelEye.z, 0, 0, 0);
    const double w = std::tan(double(cam_.fieldOfView) / 2) * d;
    const QSize client = myTarget_ ? myTarget_->clientSize() : QSize();
    // An empty view (no extent at the eye's distance) or a window of no size
    // gives no scale to pan by.
    if (w == 0 || !std::isfinite(w) || client.width() <= 0 || client.height() <= 0) return;
    // Pixels per unit at the eye's distance: the view spans 2w units up the
    // window and 2w times the aspect across it.
    const double kx = client.width() / std::abs(2 * w * double(aspect()));
    const double ky = client.height() / std::abs(2 * w);
    cam_.XPosition = float(DirectXMod::PanAnchorX - (double(x) - cam_.Last_X) / kx);
    cam_.YPosition = float(DirectXMod::PanAnchorY - (double(y) - cam_.Last_Y) / ky);
    RenderDisplay();
}

void DXDisplay::ZoomIn(float& ZstartX, float& ZstartY, float& ZendX, float& ZendY) {
    if (ZendY > ZstartY) std::swap(ZendY, ZstartY);
    if (ZendX > ZstartX) std::swap(ZendX, ZstartX);
    const QSize client = myTarget_ ? myTarget_->clientSize() : QSize();
    const float w = float(client.width()), h = float(client.height());
    const float bw = ZendX - ZstartX, bh = ZendY - ZstartY;
    if (bw == 0 || bh == 0 || w <= 0 || h <= 0 || !device_) return;
    const float f = std::min(w / std::abs(bw), h / std::abs(bh));
    const D3DVECTOR c{(ZstartX + ZendX) / 2, (ZstartY + ZendY) / 2, 0};

    const D3DVIEWPORT8 viewport = device_->GetViewport();
    const D3DMATRIX projection = device_->GetTransform(D3DTS_PROJECTION);
    const D3DMATRIX world = D3DXMatrixMultiply(cam_.panMatrix, device_->GetTransform(D3DTS_WORLD));
    const auto nearPoint = D3DXVec3Unproject(D3DVECTOR{c.x, c.y, 0}, viewport, projection, cam_.viewMatrix, world);
    const auto farPoint = D3DXVec3Unproject(D3DVECTOR{c.x, c.y, 1}, viewport, projection, cam_.viewMatrix, world);
    if (!nearPoint || !farPoint) return;
    const D3DXPLANE ground = D3DXPlaneFromPoints(D3DVECTOR{0, 0, 0}, D3DVECTOR{-10, 0, 0}, D3DVECTOR{-5, 10, 0});
    const auto i = D3DXPlaneIntersectLine(ground, *nearPoint, *farPoint);
    if (!i) return;  // the view ray runs along the ground: no centre to zoom to
    cam_.XPosition = -i->x;
    cam_.YPosition = -i->y;

    int32_t triangle = 0;
    int modelIndex = 0;
    const D3DVECTOR r = toRelative(Pick(w / 2, h / 2, triangle, false, false, modelIndex));
    const float dist = length(D3DXVec3Subtract(relativeCamPos(), r));
    Zoom(dist - dist / f, true);
}

void DXDisplay::setRotationCentre(float x, float y) {
    int32_t triangle = 0;
    int modelIndex = 0;
    cam_.rotationCentre = toRelative(Pick(x, y, triangle, false, false, modelIndex));
    RenderDisplay();
}

void DXDisplay::DXUnzoom() {
    // A corner taken in the view being left means nothing in the new one.
    if (myTarget_) myTarget_->forgetHalfMadeInput();
    cam_.XPosition = cam_.YPosition = cam_.ZPosition = 0;
    cam_.fieldOfView = float(Pi / 4);
    if (device_) setPerspective(cam_.fieldOfView);
    ModelVertScale = 1;
    cam_.rotationCentre = D3DVECTOR{};
    cam_.rotationMatrix = D3DXMatrixIdentity();
    // The start view of the model view for the window as it is now: all of
    // the models in sight, whatever the window's shape.
    if (cam_.view == 0) {
        cam_.modelEye = D3DVECTOR{0, 0, startDistance(aspect())};
        cam_.modelTarget = D3DVECTOR{0, 0, 0};
        cam_.modelUp = D3DVECTOR{0, 1, 0};
        cam_.modelViewMatrix = D3DXMatrixLookAtLH(cam_.modelEye, cam_.modelTarget, cam_.modelUp);
        cam_.viewMatrix = cam_.modelViewMatrix;
        if (device_) device_->SetTransform(D3DTS_VIEW, cam_.viewMatrix);
    }
    RenderDisplay();
}

void DXDisplay::MoveCamera(double camX, double camY, double CamZ, double lookX, double lookY, double lookZ,
                           bool bomb) {
    (void)lookZ;  // the target is level with the eye, or on the origin's level for the bomb-bay view
    cam_.XPosition = cam_.YPosition = cam_.ZPosition = 0;
    RotateTrackBall(0, 0, true);
    const double ox = cam_.modelOrigin.x, oy = cam_.modelOrigin.y, oz = cam_.modelOrigin.z;
    const float eyeZ = float((CamZ - oz) * ModelVertScale);
    const D3DVECTOR eye{float(-(camX - ox)), float(camY - oy), eyeZ};
    const D3DVECTOR target{float(-(lookX - ox)), float(lookY - oy), bomb ? 0.0f : eyeZ};
    if (cam_.view != 0) {
        cam_.cameraEye = eye;
        cam_.cameraTarget = target;
        SetCameraPosition();
    } else if (device_) {
        D3DLIGHT8& l = cam_.displayLights[1];
        l.Position = eye;
        l.Direction = target;
        l.Type = D3DLIGHT_POINT;
        device_->SetLight(0, l);
        cam_.fieldOfView = float(Pi / 4);
        setPerspective(float(Pi / 4));
        device_->SetTransform(D3DTS_VIEW, D3DXMatrixLookAtLH(eye, target, D3DVECTOR{0, 0, 1}));
    }
    RenderDisplay();
}

void DXDisplay::rotate(float Angle, bool autoRender) {
    (void)autoRender;  // a rotation step always draws
    AddRotation(0, 0, 0, 1, Angle);
    RenderDisplay();
}

void DXDisplay::pan(float x, float y, bool autoRender) {
    cam_.XPosition += x;
    cam_.YPosition += y;
    if (autoRender) RenderDisplay();
}

void DXDisplay::Zoom(float amount, bool autoRender) {
    cam_.ZPosition += amount;
    if (autoRender) RenderDisplay();
}

void DXDisplay::pitch(float Angle, bool autoRender) {
    cam_.rotationCentre = D3DVECTOR{};
    const D3DVECTOR p{cam_.XPosition, cam_.YPosition, cam_.ZPosition};
    const D3DVECTOR b{cam_.modelEye.x + 1, cam_.modelEye.y, cam_.modelEye.z};
    const D3DVECTOR q = rotateAboutAxis(p, Angle, cam_.modelEye, b);
    cam_.XPosition = q.x;
    cam_.YPosition = q.y;
    cam_.ZPosition = q.z;
    AddRotation(1, 1, 0, 0, Angle);
    if (autoRender) RenderDisplay();
}

void DXDisplay::turn(float Angle, bool autoRender) {
    cam_.rotationCentre = relativeCamPos();
    rotate(Angle, autoRender);
}

void DXDisplay::tilt(float Angle, bool autoRender) {
    const float d = length(D3DXVec3Subtract(cam_.rotationCentre, relativeCamPos()));
    Zoom(d, false);
    pitch(Angle, false);
    Zoom(-d, autoRender);
}

D3DMATRIX DXDisplay::previousRotation() const {
    const D3DMATRIX step = D3DXMatrixTransformation(D3DVECTOR{}, D3DXQuaternionIdentity(), D3DVECTOR{1, 1, 1},
                                                    cam_.rotationCentre, cam_.rotationStep, D3DVECTOR{});
    const auto inverse = D3DXMatrixInverse(step);
    return inverse ? D3DXMatrixMultiply(*inverse, cam_.rotationMatrix) : cam_.rotationMatrix;
}

D3DVECTOR DXDisplay::relativeCamPos() const {
    // The eye taken back through the transform the models are drawn with; the
    // vertical exaggeration is undone too when there is one to undo.
    const D3DMATRIX rp = D3DXMatrixMultiply(
        cam_.rotationMatrix, D3DXMatrixTranslation(cam_.XPosition, cam_.YPosition, cam_.ZPosition));
    std::optional<D3DMATRIX> inv;
    if (ModelVertScale != 0) inv = D3DXMatrixInverse(D3DXMatrixMultiply(D3DXMatrixScaling(1, 1, ModelVertScale), rp));
    if (!inv) inv = D3DXMatrixInverse(rp);
    if (!inv) return cam_.modelEye;
    return D3DXVec3TransformCoord(cam_.modelEye, *inv);
}
