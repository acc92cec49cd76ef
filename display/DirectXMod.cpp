#include "DirectXMod.h"

#include <cstdlib>

#include <QCoreApplication>
#include <string>

#include "D3DInit.h"
#include "DXDisplay.h"
#include "DirectXHelper.h"
#include "DisplayHooks.h"
#include "DisplayWindow.h"
#include "GlobalState.h"
#include "Interaction.h"
#include "KVRModel.h"
#include "MainWindowLink.h"
#include "ModelGlobals.h"
#include "PickingHooks.h"

namespace DirectXMod {

std::vector<std::shared_ptr<DXDisplay>> DisplayList(2);
std::vector<DisplayWindow*> DisplayWindows(2, nullptr);
int DisplayCount = 0;
int CurrentDisplay = 0;
int CurrentModel = 0;
InteractionMode CurrentMode;
InteractionMode ModeBeforeNavigation;
InteractionMode ReturnMode;
float PanAnchorX = 0, PanAnchorY = 0;
bool WalkMode = false;
int32_t ScreenColour = 0xFFFFFF;
int32_t ClearColour = 0x00FFFFFF;
int32_t MaxActiveLights = 0, MaxSimultaneousTextures = 0;

namespace {

WindowFactory& factory() {
    static WindowFactory f;
    return f;
}

const DXDisplay*& inHand() {
    static const DXDisplay* d = nullptr;
    return d;
}

const bool registered = kvr::rt::registerStateReset([] {
    // Displays left over from a test end with their devices.
    for (auto& d : DisplayList)
        if (d) d->RemoveDisplay();
    DisplayList.assign(2, nullptr);
    DisplayWindows.assign(2, nullptr);
    DisplayCount = 0;
    CurrentDisplay = 0;
    CurrentModel = 0;
    CurrentMode = {};
    ModeBeforeNavigation = {};
    ReturnMode = {};
    PanAnchorX = PanAnchorY = 0;
    WalkMode = false;
    ScreenColour = 0xFFFFFF;
    ClearColour = 0x00FFFFFF;
    MaxActiveLights = MaxSimultaneousTextures = 0;
    factory() = nullptr;
    inHand() = nullptr;
});

// The device routines below the display call back through these.
void installDeviceHooks() {
    DisplayHooks::setFatalDeviceError([] { fatalDeviceError(); });
    DisplayHooks::setSceneRebuilder([](D3DWindow& w) {
        auto* win = dynamic_cast<DisplayWindow*>(&w);
        if (!win) return;
        if (DXDisplay* d = display(win->Index())) d->InitScene(*win, false);
    });
}

// Whether a window is still entry n after window events have run (the user
// may have closed it meanwhile).
bool stillThere(int n, const DisplayWindow* w) { return window(n) == w && display(n); }

void processEvents() { kvr::ui::interaction().processEvents(); }

}  // namespace

DXDisplay* display(int n) {
    (void)registered;
    if (n < 1 || n > DisplayCount || size_t(n) >= DisplayList.size()) return nullptr;
    return DisplayList[size_t(n)].get();
}

DisplayWindow* window(int n) {
    if (n < 1 || n > DisplayCount || size_t(n) >= DisplayWindows.size()) return nullptr;
    return DisplayWindows[size_t(n)];
}

DXDisplay* currentDisplay() { return display(CurrentDisplay); }

void setWindowFactory(WindowFactory f) { factory() = std::move(f); }

DisplayInHand::DisplayInHand(const DXDisplay* display) : previous_(inHand()) { inHand() = display; }
DisplayInHand::~DisplayInHand() { inHand() = previous_; }

namespace {

// Displays still open when the application object ends go with it, while
// their devices' contexts can still be let go of (not later, with the
// program's static objects).
void releaseDisplaysAtExit() {
    static bool registered = false;
    if (registered || !QCoreApplication::instance()) return;
    registered = true;
    qAddPostRoutine([] {
        for (auto& d : DisplayList)
            if (d) d->RemoveDisplay();
        DisplayList.assign(2, nullptr);
        DisplayWindows.assign(2, nullptr);
        DisplayCount = 0;
    });
}

}  // namespace

bool createDisplay() {
    installDeviceHooks();
    installPickingHooks();
    releaseDisplaysAtExit();
    DisplayWindow* w = factory() ? factory()() : nullptr;
    if (!w) {
        kvr::ui::msgBox(D3DInit::NoDeviceText, kvr::ui::vbCritical);
        return false;
    }

    const int n = DisplayCount + 1;
    const size_t oldSize = DisplayList.size();
    if (size_t(n) >= DisplayList.size()) {
        DisplayList.resize(size_t(n) + 1);
        DisplayWindows.resize(size_t(n) + 1, nullptr);
    }
    DisplayWindows[size_t(n)] = w;
    auto d = std::make_shared<DXDisplay>();
    DisplayList[size_t(n)] = d;

    // The device routines note the window once they ask for a device.
    D3DInit::state().PresentParams.hDeviceWindow = nullptr;
    if (!d->BuildDisplay(*w)) {
        // Nothing of the display stays: no counted slot, no window. The device
        // routines have told the user unless they failed before asking for a device.
        if (D3DInit::state().PresentParams.hDeviceWindow != w)
            kvr::ui::msgBox(D3DInit::NoDeviceText, kvr::ui::vbCritical);
        d->RemoveDisplay();
        DisplayList[size_t(n)].reset();
        DisplayWindows[size_t(n)] = nullptr;
        if (oldSize < DisplayList.size()) {
            DisplayList.resize(oldSize);
            DisplayWindows.resize(oldSize);
        }
        w->requestClose();
        return false;
    }

    DisplayCount = n;
    mainWindow().displaysChanged();
    w->setCaption(std::to_string(n));
    w->setIndex(n);
    w->setBackColour(ScreenColour);
    CurrentDisplay = n;

    processEvents();
    if (!stillThere(n, w)) return false;
    w->showWindow();
    processEvents();
    if (!stillThere(n, w)) return false;
    d->InitScene(*w, true);
    processEvents();
    if (!stillThere(n, w)) return false;
    d->setVisible(-1);
    d->RenderDisplay();
    return true;
}

void deleteDisplay(int n) {
    if (n < 1 || n > DisplayCount) return;
    const int count = DisplayCount;
    DisplayList[size_t(n)]->RemoveDisplay();
    if (n == CurrentDisplay) {
        mainWindow().clearModelList();
        mainWindow().clearPropertyGrid();
    }
    if (DisplayWindow* removed = DisplayWindows[size_t(n)]) removed->setIndex(0);
    for (int i = n; i <= count; ++i) {
        if (i == count) {
            DisplayList.resize(size_t(count));
            DisplayWindows.resize(size_t(count));
        } else {
            DisplayList[size_t(i)] = DisplayList[size_t(i) + 1];
            DisplayWindows[size_t(i)] = DisplayWindows[size_t(i) + 1];
            if (DisplayWindow* moved = DisplayWindows[size_t(i)]) {
                moved->setIndex(i);
                // The caption names the display by its number, so that no
                // two windows share a caption once a new display is made.
                moved->setCaption(std::to_string(i));
            }
            DisplayList[size_t(i)]->setMyTarget(DisplayWindows[size_t(i)]);
        }
    }
    DisplayCount = count - 1;
    mainWindow().displaysChanged();
    // A current display after the removed one keeps being current under its
    // new number; the removed one's own number is left for its window's
    // successor to take when activated.
    if (n < CurrentDisplay) --CurrentDisplay;
}

void setCurrentDisplay(int n) {
    if (n <= 0) return;
    CurrentDisplay = n;
    if (DXDisplay* d = display(n))
        if (CurrentModel > d->numModels()) CurrentModel = d->numModels();
    mainWindow().populateModelList();
}

void renderAllDisplays() {
    for (int i = 1; i <= DisplayCount; ++i)
        if (DXDisplay* d = display(i)) d->RenderDisplay();
}

void renderFirstDisplay() {
    if (DXDisplay* d = display(1)) d->RenderDisplay();
}

void resizeDisplay(DisplayWindow& w) {
    if (CurrentDisplay == 0 || w.Index() == 0) return;
    DXDisplay* d = display(w.Index());
    if (!d || !d->MyD3DDevice()) return;
    DisplayInHand hand(d);
    if (D3DInit::resetDeviceForResize(w, *d->MyD3DDevice())) renderAllDisplays();
}

void setDeviceLimits(const D3DCAPS8& caps) {
    kvr::MaxPrimitivesPerCall = kvr::primitivesPerCallFor(caps.MaxPrimitiveCount);
    MaxActiveLights = int32_t(caps.MaxActiveLights);
    MaxSimultaneousTextures = int32_t(caps.MaxSimultaneousTextures);
}

void setModelSingleColour(int k, int32_t colour) {
    DXDisplay* d = currentDisplay();
    if (!d) return;
    if (auto model = d->ModelDetails(k + 1)) model->setSingleColourValue(colour);
}

void applyScreenColour() {
    ClearColour = std::abs(DirectXHelper::rgbToD3DColour(ScreenColour));
    for (int i = 1; i <= DisplayCount; ++i) {
        if (DXDisplay* d = display(i)) d->RenderDisplay();
        if (DisplayWindow* w = window(i)) w->setBackColour(ScreenColour);
    }
}

void fatalDeviceError() {
    const DXDisplay* failing = inHand() ? inHand() : currentDisplay();
    for (int i = 1; i <= DisplayCount; ++i) {
        if (DisplayList[size_t(i)].get() != failing) continue;
        DisplayList[size_t(i)]->setVisible(0);
        if (DisplayWindow* w = window(i)) w->requestClose();
        return;
    }
}

InteractionMode setInteractionMode(InteractionMode& request) {
    using C = MainWindowLink::Control;
    using O = MainWindowLink::ModeOption;
    MainWindowLink& mw = mainWindow();
    const InteractionMode sections{2, 2};
    const InteractionMode off{1, 0};

    // Every mode control released.
    for (int i = 2; i <= 5; ++i) mw.setControl(C::MNU_Display, i, false);
    for (O o : {O::optNoneMode, O::optMoveMode, O::optRotateMode, O::optZoomArea, O::optZoomMode})
        mw.setModeOption(o, false);
    for (int b = 1; b <= 2; ++b) {
        mw.setControl(C::MNU_Camera_Move, b, false);
        mw.setControl(C::CamBar, b, false);
    }
    mw.setControl(C::MNU_Camera, 1, false);
    mw.setControl(C::MNU_Camera, 2, false);
    mw.setControl(C::MNU_Edit_Triangle, 1, false);
    mw.setControl(C::MNU_Edit_Triangle, 2, false);
    mw.setControl(C::TriangleBar, 1, false);
    mw.setControl(C::TriangleBar, 2, false);

    const InteractionMode previous = CurrentMode;
    DXDisplay* current = currentDisplay();
    const bool anyDisplay = DisplayCount >= 1 && current;

    // Asking for the current mode again switches it off, or back to the
    // sections when navigation was chosen from within them.
    bool sectionsSwitchedOff = false;
    if (request == CurrentMode) {
        if (!(ModeBeforeNavigation == sections)) {
            request = off;
        } else if (request == sections) {
            request = off;
            ModeBeforeNavigation = off;
            sectionsSwitchedOff = true;
            mw.setControl(C::MNU_Tools, 2, false);
            mw.setControl(C::ToolsToolBar, 2, false);
            mw.setSectionStripHeight(0);
            if (anyDisplay) {
                current->doingSections = 0;
                current->setShowSection(0);
                current->GotSectionPt1 = 0;
                current->GotSectionPt2 = 0;
            }
        } else {
            request = sections;
        }
    }

    switch (request.kind) {
    case 1:
        if (!sectionsSwitchedOff) ModeBeforeNavigation = previous;
        if (!anyDisplay) break;
        if (current->view() == 0) {
            switch (request.value) {
            case 0: mw.setModeOption(O::optNoneMode, true); break;
            case 2: mw.setModeOption(O::optRotateMode, true); break;
            case 3: mw.setModeOption(O::optMoveMode, true); break;
            case 4: mw.setModeOption(O::optZoomArea, true); break;
            case 5: mw.setModeOption(O::optZoomMode, true); break;
            default: break;
            }
            if (request.value >= 2 && request.value <= 5) mw.setControl(C::MNU_Display, request.value, true);
        } else if (current->view() == 1 && (request.value == 1 || request.value == 2)) {
            mw.setControl(C::MNU_Camera_Move, request.value, true);
            mw.setControl(C::CamBar, request.value, true);
        }
        break;
    case 2:
        if (anyDisplay && request.value == 2) {
            mw.setControl(C::MNU_Tools, 2, true);
            mw.setControl(C::ToolsToolBar, 2, true);
            mw.setSectionStripHeight(2000);
            current->doingSections = -1;
        }
        break;
    case 3:
        if (!anyDisplay) break;
        mw.enableCameraBoxes();
        if (current->CameraEditMode() == 0) current->setCameraEditMode(-1);
        if (request.value == 1 || request.value == 2) mw.setControl(C::MNU_Camera, request.value, true);
        break;
    case 4:
        if (request.value == 1 || request.value == 2) {
            mw.setControl(C::MNU_Edit_Triangle, request.value, true);
            mw.setControl(C::TriangleBar, request.value, true);
        }
        break;
    default:
        break;
    }

    // Leaving a mode (or choosing it afresh) forgets what it had half taken.
    for (int i = 1; i <= DisplayCount; ++i)
        if (DisplayWindow* w = window(i)) w->forgetHalfMadeInput();
    CurrentMode = request;
    mw.setStatusMessage();
    return previous;
}

}  // namespace DirectXMod
