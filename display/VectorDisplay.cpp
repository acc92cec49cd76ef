#include "VectorDisplay.h"

#include <numbers>

#include "AxisIndicator.h"
#include "D3DWindow.h"
#include "D3DX8.h"
#include "D3DXMath.h"
#include "D3DXMesh.h"
#include "Direct3DDevice8.h"
#include "DirectXHelper.h"
#include "DirectXMod.h"
#include "Errors.h"
#include "Interaction.h"
#include "RtError.h"

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// Colours of the arrows: diffuse and ambient, alpha 0.
D3DMATERIAL8 material(float r, float g, float b) {
    D3DMATERIAL8 m;
    m.Diffuse = D3DCOLORVALUE{r, g, b, 0};
    m.Ambient = m.Diffuse;
    return m;
}

}  // namespace

void VectorDisplay::InitializeVectorDisp(D3DWindow& renderTarget, const QFont& font) {
    target_ = &renderTarget;
    if (!DirectXHelper::initDirect3D(&renderTarget, 0, 0, D3DDEVTYPE_HAL, nullptr, dx8_, d3d8_, d3dx8_, device_) ||
        !device_)
        kvr::rt::raise(kvr::rt::InvalidCall, "No 3D device for the axis display");
    const QSize size = renderTarget.clientSize();
    // Client width over client height, so the arrows keep their proportions.
    const float aspect = size.height() > 0 ? float(size.width()) / float(size.height()) : 1.0f;
    projection_ = D3DXMatrixPerspectiveFovLH(Pi / 4, aspect, 1.0f, 100.0f);
    device_->SetTransform(D3DTS_PROJECTION, projection_);
    view_ = D3DXMatrixLookAtLH(D3DVECTOR{5, 5, -30}, D3DVECTOR{5, 5, 0}, D3DVECTOR{0, 1, 0});
    device_->SetTransform(D3DTS_VIEW, view_);
    shaft_ = d3dx8_->CreateCylinder(device_, 0.5f, 0.5f, 20, 20, 20);
    head_ = d3dx8_->CreateCylinder(device_, 2, 0, 7, 20, 20);
    QFont letters = font;
    letters.setPointSize(20);
    letterX_ = d3dx8_->CreateText(device_, letters, "X", 10.0f, 0.1f);
    letterY_ = d3dx8_->CreateText(device_, letters, "Y", 10.0f, 0.1f);
    letterZ_ = d3dx8_->CreateText(device_, letters, "Z", 10.0f, 0.1f);
    // Light 0 with the device's default settings lights the arrows.
    device_->LightEnable(0, false);
    device_->LightEnable(0, true);
}

void VectorDisplay::renderVectorDisp(const D3DMATRIX& g) {
    if (!device_) return;
    Direct3DDevice8& dev = *device_;
    Errors::StepRunner run("Render Vector Disp");
    auto step = [&](auto&& f) {
        if (run.left()) return false;
        if (run.step(f)) return true;
        kvr::ui::interaction().setHourglass(false);
        return false;
    };
    const D3DMATRIX a = D3DXMatrixMultiply(AxisIndicator::rotationPart(g), view_);
    const D3DMATERIAL8 red = material(1, 0, 0), green = material(0, 1, 0), blue = material(0, 0, 1);
    const D3DMATRIX up = D3DXMatrixRotationYawPitchRoll(0, -Pi / 2, 0);     // z turned to +y
    const D3DMATRIX right = D3DXMatrixRotationYawPitchRoll(Pi / 2, 0, 0);   // z turned to +x
    const D3DMATRIX alongShaft = D3DXMatrixTranslation(0, 0, 10), atTip = D3DXMatrixTranslation(0, 0, 20);
    const D3DMATRIX letterSize = D3DXMatrixScaling(6, 6, 6);
    auto draw = [&](const D3DMATRIX& world, const D3DXMesh& mesh) {
        step([&] { dev.SetTransform(D3DTS_WORLD, world); });
        step([&] { mesh.DrawSubset(0); });
    };

    step([&] {
        dev.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR(DirectXMod::ClearColour), 1.0f, 0);
    });
    step([&] { dev.BeginScene(); });
    // Shafts: red along z, blue along y, green along x.
    for (const auto& shaft : {std::pair{red, D3DXMatrixIdentity()}, std::pair{blue, up}, std::pair{green, right}}) {
        step([&] { dev.SetMaterial(shaft.first); });
        draw(D3DXMatrixMultiply(D3DXMatrixMultiply(alongShaft, shaft.second), a), *shaft_);
    }
    // Heads, each followed by its letter in the same colour.
    step([&] { dev.SetMaterial(red); });
    draw(D3DXMatrixMultiply(atTip, a), *head_);
    draw(D3DXMatrixMultiply(D3DXMatrixMultiply(letterSize, D3DXMatrixTranslation(0, -5, 25)), a), *letterZ_);
    step([&] { dev.SetMaterial(blue); });
    const D3DMATRIX blueHead = D3DXMatrixMultiply(D3DXMatrixMultiply(atTip, up), a);
    draw(blueHead, *head_);
    draw(D3DXMatrixMultiply(D3DXMatrixMultiply(letterSize, D3DXMatrixTranslation(0, -5, 5)), blueHead), *letterY_);
    step([&] { dev.SetMaterial(green); });
    const D3DMATRIX greenHead = D3DXMatrixMultiply(D3DXMatrixMultiply(atTip, right), a);
    draw(greenHead, *head_);
    draw(D3DXMatrixMultiply(D3DXMatrixMultiply(letterSize, D3DXMatrixTranslation(0, -5, 5)), greenHead), *letterX_);
    step([&] { dev.EndScene(); });
    step([&] { dev.Present(); });
}
