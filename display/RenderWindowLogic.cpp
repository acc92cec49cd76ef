#include "RenderWindowLogic.h"

#include <cmath>
#include <filesystem>

#include "D3DInit.h"
#include "DXDisplay.h"
#include "DirectXMod.h"
#include "DisplayWindow.h"
#include "Errors.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "KVRModel.h"
#include "MainWindowLink.h"
#include "RenderWindowHooks.h"
#include "RenderWindowKeys.h"
#include "RtFormat.h"
#include "Sphere.h"

namespace {

using Box = MainWindowLink::Box;

// Whole pixels, halves to the even number (CInt).
int wholePixel(float v) { return int(std::nearbyint(double(v))); }

std::string format3(double v) { return kvr::rt::Format(v, "0.000"); }

void setBoxes(Box box, const D3DVECTOR& v) {
    MainWindowLink& mw = DirectXMod::mainWindow();
    mw.setPositionBox(box, 0, format3(v.x));
    mw.setPositionBox(box, 1, format3(v.y));
    mw.setPositionBox(box, 2, format3(v.z));
}

}  // namespace

RenderWindowLogic::RenderWindowLogic(DisplayWindow& window)
    : window_(window), keys_(std::make_unique<RenderWindowKeys>(*this)) {}

RenderWindowLogic::~RenderWindowLogic() = default;

int RenderWindowLogic::Index() const { return window_.Index(); }

DXDisplay* RenderWindowLogic::ownDisplay() const { return DirectXMod::display(window_.Index()); }

DXDisplay* RenderWindowLogic::currentDisplay() const { return DirectXMod::currentDisplay(); }

std::string RenderWindowLogic::readOut(double x, double y, double z) {
    return " X: " + format3(x) + "  Y: " + format3(y) + "  Z: " + format3(z);
}

std::string RenderWindowLogic::readOutNone() { return std::string(" X: ") + "n/a" + "  Y: " + "n/a" + "  Z: " + "n/a"; }

void RenderWindowLogic::showCameraBoxes(DXDisplay& d, bool camera, bool view) {
    if (camera) setBoxes(Box::CamBox, d.LogicalCameraPos());
    if (view) setBoxes(Box::ViewBox, d.LogicalCameraDir());
}

void RenderWindowLogic::forgetHalfMadeInput() {
    if (zoomBoxStarted) window_.setRubberBand(std::nullopt);
    zoomBoxStarted = false;
    dragLineActive = false;
}

void RenderWindowLogic::mouseDown(int button, int shift, float x, float y) {
    DXDisplay* own = ownDisplay();
    if (!own) return;
    own->setLast_X(x);
    own->setLast_Y(y);
    RenderWindowHooks& hooks = renderWindowHooks();
    const InteractionMode mode = DirectXMod::CurrentMode;

    if (button == 2) {
        if (hooks.pointMenu && hooks.pointMenu(*this, x, y)) return;
        // A right drag pans in "3D Orbit" and "Zoom Realtime": it starts from
        // where the view is now.
        DXDisplay* current = currentDisplay();
        if (mode.kind == 1 && (mode.value == 2 || mode.value == 5) && current && current->view() == 0 && ownDisplay()) {
            DirectXMod::PanAnchorX = own->XPosition();
            DirectXMod::PanAnchorY = own->YPosition();
        }
    } else {
        DXDisplay* current = currentDisplay();
        if (mode.kind == 1 && current && current->view() == 0) {
            switch (mode.value) {
            case 3:
            case 5:
            case 7:
                DirectXMod::PanAnchorX = own->XPosition();
                DirectXMod::PanAnchorY = own->YPosition();
                break;
            case 2: {
                // The middle of the window becomes the centre of rotation.
                const QSize client = window_.clientSize();
                own->setRotationCentre(float(wholePixel(float(client.width()) / 2)),
                                       float(wholePixel(float(client.height()) / 2)));
                break;
            }
            case 4:
                if (!zoomBoxStarted) {
                    zoomBoxStarted = true;
                    zoomBoxStartX = zoomBoxLastX = x;
                    zoomBoxStartY = zoomBoxLastY = y;
                } else {
                    zoomBoxStarted = false;
                    zoomBoxEndX = x;
                    zoomBoxEndY = y;
                    window_.setRubberBand(std::nullopt);
                    own->ZoomIn(zoomBoxStartX, zoomBoxStartY, zoomBoxEndX, zoomBoxEndY);
                }
                break;
            default: break;
            }
        } else if (mode.kind == 4 && button == 1) {
            if (mode.value == 2) {
                if (hooks.changeSurface) hooks.changeSurface(*this, x, y);
            } else if (mode.value == 1) {
                if (!dragLineActive) {
                    dragStartX = x;
                    dragStartY = y;
                    dragLineActive = true;
                } else {
                    dragLineActive = false;
                }
            }
        }
    }
    // The press may have closed the display (a dialog of the point menu).
    if (hooks.sectionPress && ownDisplay()) hooks.sectionPress(*this, button, x, y);
}

void RenderWindowLogic::mouseMove(int buttons, int shift, float x, float y) {
    if (DirectXMod::WalkMode) return;
    DXDisplay* own = ownDisplay();
    if (!own) return;
    const InteractionMode mode = DirectXMod::CurrentMode;
    DXDisplay* current = currentDisplay();
    bool showTri = false;

    if (mode.kind == 1 && current && current->view() == 0) {
        const int px = wholePixel(x), py = wholePixel(y);
        switch (mode.value) {
        case 2:
            if (buttons == 1) {
                own->RotateTrackBall(px, py, false);
                showCameraBoxes(*own, true, true);
            } else if (buttons == 2) {
                own->PanModel(px, py);
            } else if (buttons == 3 || buttons == 4) {
                own->MoveIn(y);
            }
            break;
        case 3:
            if (buttons == 1)
                own->PanModel(px, py);
            else if (buttons == 2)
                own->MoveIn(y);
            break;
        case 5:
            if (buttons == 2)
                own->PanModel(px, py);
            else if (buttons == 1 || buttons == 3 || buttons == 4)
                own->MoveIn(y);
            break;
        case 4:
            if (zoomBoxStarted) {
                // The band from the first corner to the pointer, drawn over
                // the picture until the next frame.
                const QPoint a(wholePixel(zoomBoxStartX), wholePixel(zoomBoxStartY));
                const QPoint b(wholePixel(x), wholePixel(y));
                window_.setRubberBand(QRect(a, b).normalized());
                zoomBoxLastX = x;
                zoomBoxLastY = y;
            }
            break;
        default: break;
        }
    }
    if (mode.kind == 2 && mode.value == 3 && current) current->drawDragLine(1, x, y);
    if (mode.kind == 4) {
        showTri = (buttons & 1) == 0;
        if (mode.value == 1 && dragLineActive && current) {
            dragEndX = x;
            dragEndY = y;
            current->createDragLine(dragStartX, dragStartY, dragEndX, dragEndY);
        }
    }
    if (renderWindowHooks().sectionMove) renderWindowHooks().sectionMove(*this, buttons, x, y);
    coordinateReadOut(buttons, x, y, showTri);
}

void RenderWindowLogic::coordinateReadOut(int buttons, float x, float y, bool showTri) {
    MainWindowLink& mw = DirectXMod::mainWindow();
    const InteractionMode mode = DirectXMod::CurrentMode;
    const bool busy = buttons != 0 || zoomBoxStarted || mode.value != 0;
    if ((mode.kind == 2 && mode.value == 1) || (busy && mode.kind != 4)) {
        mw.setStatusPanel(2, readOutNone(), false);
        return;
    }
    DXDisplay* current = currentDisplay();
    if (!current || current->numModels() == 0 || buttons != 0) return;
    const auto first = current->ModelDetails(1);
    if (!first || first->PrimCount() == 0) return;
    int32_t triangle = 0;
    int modelIndex = 0;
    const SurveyVector p = current->Pick(x, y, triangle, false, showTri, modelIndex);
    mw.setStatusPanel(2, triangle >= 1 ? readOut(p.x, p.y, p.z) : readOutNone(), true);
}

void RenderWindowLogic::mouseUp(int button, int shift, float x, float y) {
    DXDisplay* own = ownDisplay();
    if (!own) return;
    const InteractionMode mode = DirectXMod::CurrentMode;
    DXDisplay* current = currentDisplay();

    if (mode.kind == 1 && current && current->view() == 0 && mode.value == 1) {
        if (button == 1) {
            {
                kvr::ui::HourglassCursor busy;
                own->setRotationCentre(x, y);
            }
            setBoxes(Box::RotationBox, own->CentreOfRotation());
        }
        // The kept mode itself is handed over, as the toggle may rewrite it.
        DirectXMod::setInteractionMode(DirectXMod::ReturnMode);
    } else if (mode.kind == 2) {
        if (current) current->Pnt2PntClick(DirectXMod::CurrentModel, x, y);
    } else if (mode.kind == 3 && current) {
        if (mode.value == 1) {
            current->setRelativeCameraPoistion(D3DVECTOR{x, y, 0});
            setBoxes(Box::CamBox, current->RelativeCameraPoistion());
        } else if (mode.value == 2) {
            current->setRelativeCameraDir(D3DVECTOR{x, y, 0});
            setBoxes(Box::ViewBox, current->RelativeCameraDir());
        }
    }
    if (DXDisplay* d = ownDisplay()) {
        d->sortFeatures();
        d->RenderDisplay();
    }
}

void RenderWindowLogic::wheel(int delta) {
    DXDisplay* current = currentDisplay();
    if (!current) return;
    if (delta == -WheelNotches::Notch)
        current->WheelIn(-1);
    else if (delta == WheelNotches::Notch)
        current->WheelIn(1);
}

void RenderWindowLogic::wheelMoved(int delta) {
    for (int notch : notches_.add(delta)) wheel(notch);
}

void RenderWindowLogic::keyDown(int keyCode, int shift) { keys_->keyDown(keyCode, shift); }

void RenderWindowLogic::keyUp(int keyCode, int shift) { keys_->keyUp(keyCode, shift); }

void RenderWindowLogic::activate() {
    const int n = Index();
    if (!DirectXMod::display(n)) return;
    DirectXMod::setCurrentDisplay(n);
    const QSize client = window_.clientSize();
    D3DInit::state().clientWidth = client.width();
    D3DInit::state().clientHeight = client.height();
    D3DInit::rebuildScene(window_);
    DXDisplay* current = currentDisplay();
    if (!current) return;
    MainWindowLink& mw = DirectXMod::mainWindow();
    setBoxes(Box::RotationBox, current->CentreOfRotation());
    mw.setPositionBox(Box::RotationBox, 3, format3(current->RotationRadius()));
    showCameraBoxes(*current, true, true);
    if (mw.sectionStripHeight() > 0 && renderWindowHooks().drawSections)
        if (DXDisplay* own = ownDisplay()) renderWindowHooks().drawSections(*own);
}

void RenderWindowLogic::unload() {
    RenderWindowHooks& hooks = renderWindowHooks();
    if (hooks.unloadFeatureEditor) hooks.unloadFeatureEditor(*this);
    if (hooks.unloadDefaultFeatureAttributes) hooks.unloadDefaultFeatureAttributes();
    // The shared sphere mesh holds the device it was made on: let both go.
    SphereMesh.reset();
    zoomBoxStarted = false;
    dragLineActive = false;
    DirectXMod::deleteDisplay(Index());
}

void RenderWindowLogic::saveViewAsBitmap() {
    if (!chooser_) return;
    const std::optional<std::string> chosen = chooser_(kvr::JobFolder, "Bitmap (*.bmp)|*.BMP");
    if (!chosen || chosen->empty()) return;
    const std::string& name = *chosen;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(name), ec)) {
        const int answer = kvr::ui::msgBox(name + " already exists, are you sure you want to overwrite?",
                                           kvr::ui::vbYesNo | kvr::ui::vbInformation, "File Save");
        if (answer != kvr::ui::vbYes) return;
    }
    DXDisplay* current = currentDisplay();
    if (!current) return;
    // A picture that cannot be written is reported, not passed over.
    Errors::StepRunner run = Errors::StepRunner::forFile(name, "Save View");
    run.step([&] { current->SaveScreenShot(name); });
}
