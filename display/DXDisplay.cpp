// The display as a whole: building it on its window's device, removing it,
// its list of models, and one frame.
#include "DXDisplay.h"

#include <algorithm>
#include <functional>

#include "D3DStepRunner.h"
#include "D3DX8.h"
#include "Direct3DSurface8.h"
#include "D3DXFont.h"
#include "D3DXMath.h"
#include "D3DXMesh.h"
#include "Direct3D8.h"
#include "Direct3DDevice8.h"
#include "Direct3DVertexBuffer8.h"
#include "DirectX8.h"
#include "DirectXHelper.h"
#include "DirectXMod.h"
#include "DisplayModelServices.h"
#include "DisplayWindow.h"
#include "Errors.h"
#include "GlobalState.h"
#include "Interaction.h"
#include "KVRModel.h"
#include "RtError.h"

namespace {

std::function<QFont()>& overlayFontSource() {
    static std::function<QFont()> source;
    return source;
}

const bool registered = kvr::rt::registerStateReset([] { overlayFontSource() = nullptr; });

// The steps of a frame: a failing step is reported under "Render Display";
// the answer 0 runs it again, 1 goes on with the next step, anything else
// leaves the frame where it stands.
class FrameSteps {
public:
    template <class F>
    bool step(F&& f) {
        if (left_) return false;
        for (;;) {
            try {
                f();
                return true;
            } catch (...) {
                const int16_t answer =
                    DirectXHelper::d3dErrorMessage(Errors::pendingFromCurrentException(), "Render Display");
                if (answer == 0) continue;
                if (answer == 1) return true;
                kvr::ui::interaction().setHourglass(false);
                left_ = true;
                return false;
            }
        }
    }
    bool left() const { return left_; }

private:
    bool left_ = false;
};

// Material of the frame: diffuse 255 on every channel, as the frame sets it.
D3DMATERIAL8 frameMaterial() {
    D3DMATERIAL8 m;
    m.Diffuse = D3DCOLORVALUE{255.0f, 255.0f, 255.0f, 255.0f};
    return m;
}

// World units per mesh unit of the section end markers at relative point
// `p`: MarkerPixelsPerUnit pixels on the screen at p's depth in the view.
float sectionMarkerScale(Direct3DDevice8& dev, const D3DVECTOR& p, const D3DMATRIX& world) {
    constexpr float MarkerPixelsPerUnit = 0.5f;  // the sphere 10 pixels across, lifted 10 above the end
    const D3DMATRIX projection = dev.GetTransform(D3DTS_PROJECTION);
    const D3DVIEWPORT8 viewport = dev.GetViewport();
    const D3DVECTOR v = D3DXVec3TransformCoord(D3DXVec3TransformCoord(p, world), dev.GetTransform(D3DTS_VIEW));
    if (!(v.z > 0) || projection.m[1][1] == 0 || viewport.Height == 0) return 1.0f;
    // The view is 2·z / projection₂₂ units high at depth z.
    return MarkerPixelsPerUnit * 2.0f * v.z / (projection.m[1][1] * float(viewport.Height));
}

// The drag band: opaque red, lit or not.
D3DMATERIAL8 dragBandMaterial() {
    D3DMATERIAL8 m;
    m.Diffuse = D3DCOLORVALUE{1.0f, 0.0f, 0.0f, 1.0f};
    m.Ambient = m.Diffuse;
    m.Emissive = D3DCOLORVALUE{0.5f, 0.0f, 0.0f, 1.0f};
    return m;
}

}  // namespace

DXDisplay::DXDisplay() {
    (void)registered;
    savedWorld_ = D3DXMatrixIdentity();
    cam_.worldBase = D3DXMatrixIdentity();
    cam_.viewMatrix = D3DXMatrixIdentity();
    cam_.projectionMatrix = D3DXMatrixIdentity();
    cam_.rotationMatrix = D3DXMatrixIdentity();
    cam_.panMatrix = D3DXMatrixIdentity();
    cam_.cameraViewMatrix = D3DXMatrixIdentity();
    cam_.modelViewMatrix = D3DXMatrixIdentity();
    cam_.rotationStep = D3DXQuaternionIdentity();
}

DXDisplay::~DXDisplay() = default;

void DXDisplay::setOverlayFontSource(std::function<QFont()> source) { overlayFontSource() = std::move(source); }

QFont DXDisplay::overlayFont() { return overlayFontSource() ? overlayFontSource()() : QFont(); }

bool DXDisplay::BuildDisplay(DisplayWindow& renderTarget) {
    ModelHeightAdjustment = 2.0;
    rotationRadius_ = 50.0f;
    myTarget_ = &renderTarget;
    const bool made = setupDevice(renderTarget);
    if (made) {
        cam_.cameraEye = D3DVECTOR{1, 1, 1};
        cam_.cameraTarget = D3DVECTOR{0, 0, 0};
        cam_.cameraUp = D3DVECTOR{0, 0, 1};
    }
    return made;
}

bool DXDisplay::setupDevice(DisplayWindow& target) {
    if (shade_ == 0) shade_ = 2;
    DirectXMod::DisplayInHand hand(this);
    DirectXHelper::D3DStepRunner run("Initialising Rendering Device");
    bool made = false;
    if (!run.step([&] {
            made = DirectXHelper::initDirect3D(&target, 0, 0, D3DDEVTYPE_HAL, nullptr, myDX8_, myD3D8_, myD3DX8_,
                                               device_);
        }))
        return false;
    // Without a device there is nothing to make the section markers on.
    if (!made || !device_) return false;
    // The models split their draw calls by what this device takes in one.
    if (!run.step([&] { DirectXMod::setDeviceLimits(device_->GetDeviceCaps()); })) return false;
    if (!run.step([&] { sectionCylinder_ = myD3DX8_->CreateCylinder(device_, 5.0f, 5.0f, 50.0f, 20, 20); }))
        return false;
    if (!run.step([&] { sectionSphere_ = myD3DX8_->CreateSphere(device_, 10.0f, 20, 20); })) return false;
    return true;
}

void DXDisplay::RemoveDisplay() {
    for (auto& m : models_)
        if (m) m->KillModel();
    models_.clear();
    measureLine_.reset();
    dragBand_.reset();
    sectionMarker_.reset();
    sectionCylinder_.reset();
    sectionSphere_.reset();
    device_.reset();
    myD3DX8_.reset();
    myD3D8_.reset();
    myDX8_.reset();
}

// ---- The models ----

std::shared_ptr<KVRModel> DXDisplay::ModelDetails(int modelNum) const {
    if (modelNum < 1 || modelNum > numModels()) return nullptr;
    return models_[size_t(modelNum) - 1];
}

void DXDisplay::setModelDetails(int modelNum, std::shared_ptr<KVRModel> model) {
    if (modelNum < 1 || modelNum > numModels()) return;
    models_[size_t(modelNum) - 1] = std::move(model);
}

std::shared_ptr<KVRModel> DXDisplay::GetModelDetails(int modelNum) const { return ModelDetails(modelNum); }

void DXDisplay::setExtentsFromPoints(std::span<const double> x, std::span<const double> y,
                                     std::span<const double> z) {
    D3DVECTOR lo{1e20f, 1e20f, 1e20f}, hi{-1e20f, -1e20f, -1e20f};
    const size_t n = std::min({x.size(), y.size(), z.size()});
    for (size_t i = 0; i < n; ++i) {
        const float px = float(x[i]), py = float(y[i]);
        if (px < lo.x) lo.x = px;
        if (py < lo.y) lo.y = py;
        if (px > hi.x) hi.x = px;
        if (py > hi.y) hi.y = py;
        if (z[i] != -999) {
            const float pz = float(z[i]);
            if (pz < lo.z) lo.z = pz;
            if (pz > hi.z) hi.z = pz;
        }
    }
    // An axis that no point gave a value (no levels at all, or no points)
    // spans 0 to 0, so the start eye is placed by the other axes.
    auto settle = [](float& a, float& b) {
        if (a > b) a = b = 0;
    };
    settle(lo.x, hi.x);
    settle(lo.y, hi.y);
    settle(lo.z, hi.z);
    cam_.extentsMin = lo;
    cam_.extentsMax = hi;
    cam_.modelOrigin = D3DVECTOR{lo.x + (hi.x - lo.x) / 2, lo.y + (hi.y - lo.y) / 2, lo.z + (hi.z - lo.z) / 2};
}

int DXDisplay::addBuiltModel(std::shared_ptr<KVRModel> model) {
    const bool first = models_.empty();
    if (first) {
        // Placing the first model's view draws a frame at each step; a frame
        // shows at the window's next paint, so only the last is ever seen:
        // the steps set the view without drawing, the frame below draws it.
        ++framesHeld_;
        struct Release {
            int& held;
            ~Release() { --held; }
        } release{framesHeld_};
        ModelVertScale = 1;
        originalview();
        models_.push_back(std::move(model));
        setPresetView(2);
        if (myTarget_) InitScene(*myTarget_, true);
    } else {
        models_.push_back(std::move(model));
    }
    RenderDisplay();
    return numModels();
}

void DXDisplay::sortFeatures() {
    const D3DVECTOR eye = relativeCamPos();
    for (auto& m : models_)
        if (m) DisplayModelServices::sortFeatures(*m, eye);
}

// ---- Visibility and colour ----

int16_t DXDisplay::Visible() {
    RenderDisplay();
    return visible_;
}

void DXDisplay::setVisible(int16_t value) {
    visible_ = value;
    if (!myTarget_) return;
    if (value == -1)
        myTarget_->showWindow();
    else
        myTarget_->hideWindow();
}

void DXDisplay::setScreenColour(int32_t colour) {
    DirectXMod::ScreenColour = colour;
    DirectXMod::ClearColour = DirectXHelper::rgbToD3DColour(colour);
}

void DXDisplay::SaveScreenShot(const std::string& sFileName) {
    if (!device_) d3dRaise(D3DERR_INVALIDCALL);
    auto surface = device_->CreateImageSurface(device_->backBufferWidth(), device_->backBufferHeight(),
                                               D3DFMT_A8R8G8B8);
    device_->GetFrontBuffer(*surface);
    // The picture file is written beside the target and put in its place once
    // whole; a file that cannot be written there is a file error, named as such.
    try {
        myD3DX8_->SaveSurfaceToFile(sFileName, D3DXIFF_BMP, *surface, nullptr);
    } catch (const kvr::rt::Error& e) {
        if (e.number() == E_FAIL) kvr::rt::raise(kvr::rt::PathFileAccessError);
        throw;
    }
}

// ---- One frame ----

void DXDisplay::RenderDisplay() {
    if (!myTarget_ || !device_) return;
    if (myTarget_->isMinimised()) return;
    const QSize client = myTarget_->clientSize();
    if (client.width() <= 0 || client.height() <= 0) return;
    if (visible_ == 0) return;
    // A message box shown while drawing lets other events run; none of them
    // starts this display's frame again.
    if (drawing_ || framesHeld_ > 0) return;
    drawing_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{drawing_};
    DirectXMod::DisplayInHand hand(this);
    drawFrame();
}

void DXDisplay::drawFrame() {
    Direct3DDevice8& dev = *device_;
    FrameSteps run;
    D3DMATERIAL8 material = frameMaterial();
    D3DMATRIX frameWorld = D3DXMatrixIdentity();
    bool worldSaved = false;

    run.step([&] { dev.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR(DirectXMod::ClearColour), 1.0f, 0); });
    run.step([&] { dev.BeginScene(); });
    run.step([&] {
        savedWorld_ = dev.GetTransform(D3DTS_WORLD);
        worldSaved = true;
    });
    run.step([&] {
        const D3DMATRIX scale = D3DXMatrixScaling(1, 1, ModelVertScale);
        cam_.panMatrix = D3DXMatrixTranslation(cam_.XPosition, cam_.YPosition, cam_.ZPosition);
        if (cam_.view == 1)
            frameWorld = savedWorld_;
        else
            frameWorld = D3DXMatrixMultiply(
                D3DXMatrixMultiply(D3DXMatrixMultiply(scale, cam_.rotationMatrix), cam_.panMatrix), savedWorld_);
        dev.SetTransform(D3DTS_WORLD, frameWorld);
    });
    run.step([&] { dev.SetVertexShader(LitVertexFVF); });
    run.step([&] { dev.SetRenderState(D3DRS_ALPHABLENDENABLE, 1); });
    run.step([&] { dev.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA); });
    run.step([&] { dev.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA); });

    for (size_t i = 0; i < models_.size(); ++i)
        run.step([&] {
            if (models_[i]) models_[i]->render();
        });

    if (drawSec != 0 && doingSections != 0 && sectionMarker_) {
        // The end markers keep their size on the screen: a mesh unit is
        // MarkerPixelsPerUnit pixels at the end's distance from the eye,
        // so that the markers neither hide the line's ends nor vanish.
        auto marker = [&](int end, float lift) {
            const D3DVECTOR p = toRelative(sectionPoints_[end][0], sectionPoints_[end][1], sectionPoints_[end][2]);
            const float s = sectionMarkerScale(dev, p, frameWorld);
            dev.SetTransform(D3DTS_WORLD,
                             D3DXMatrixMultiply(D3DXMatrixMultiply(D3DXMatrixScaling(s, s, s),
                                                                   D3DXMatrixTranslation(p.x, p.y, p.z + lift * s)),
                                                frameWorld));
        };
        run.step([&] { dev.SetStreamSource(0, sectionMarker_, sizeof(LitVertex)); });
        run.step([&] {
            material.Diffuse.a = 0.5f;
            dev.SetMaterial(material);
        });
        run.step([&] { dev.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 3); });
        run.step([&] {
            material.Diffuse.a = 1.0f;
            material.Diffuse.b = 1.0f;
            dev.SetMaterial(material);
        });
        run.step([&] { marker(0, 0.0f); });
        run.step([&] { sectionCylinder_->DrawSubset(0); });
        run.step([&] { marker(0, 20.0f); });
        run.step([&] { sectionSphere_->DrawSubset(0); });
        run.step([&] { marker(1, 0.0f); });
        run.step([&] {
            material.Diffuse.g = 1.0f;
            dev.SetMaterial(material);
        });
        run.step([&] { sectionCylinder_->DrawSubset(0); });
        run.step([&] { marker(1, 20.0f); });
        run.step([&] { dev.SetMaterial(material); });
        run.step([&] { sectionSphere_->DrawSubset(0); });
        run.step([&] { dev.SetTransform(D3DTS_WORLD, frameWorld); });
    }

    if (measureLine_) run.step([&] { measureLine_->renderLine(); });

    if (GotDragLine != 0 && dragBand_) {
        run.step([&] { dev.SetTexture(0, nullptr); });
        run.step([&] { dev.SetMaterial(dragBandMaterial()); });
        run.step([&] { dev.SetStreamSource(0, dragBand_, sizeof(LitVertex)); });
        run.step([&] { dev.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2); });
    }

    run.step([&] { dev.SetTransform(D3DTS_WORLD, savedWorld_); });

    if (axisIndicatorShown()) {
        drawAxisIndicator([&](const std::function<void()>& f) { return run.step(f); });
        run.step([&] { dev.SetTransform(D3DTS_WORLD, savedWorld_); });
    }

    if (ShowTextInRenderWindow == -1) {
        std::shared_ptr<D3DXFont> font;
        run.step([&] {
            font = myD3DX8_->CreateFont(device_, overlayFont());
        });
        run.step([&] {
            if (!font) return;
            const RECT rect{10, 10, 600, 30};
            font->Begin();
            myD3DX8_->DrawText(*font, D3DCOLOR(0x80000012u), ShowTextInRenderWindowText, rect, DT_TOP | DT_LEFT);
            font->End();
        });
        font.reset();
    }

    run.step([&] { dev.EndScene(); });
    run.step([&] { dev.SetTexture(0, nullptr); });
    run.step([&] { dev.Present(); });

    if (run.left()) {
        // The frame is not shown; the device is left ready for the next one.
        try {
            if (dev.inScene()) dev.EndScene();
            if (worldSaved) dev.SetTransform(D3DTS_WORLD, savedWorld_);
        } catch (...) {
        }
    }
}
