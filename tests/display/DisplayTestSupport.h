#pragma once
// Displays on recording devices for the display tests: render windows that
// are plain fakes, a main window that writes down what it was told, and a
// fixture that installs both with a recording Direct3D object.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "D3DXMath.h"
#include "DXDisplay.h"
#include "DirectX8.h"
#include "DirectXMod.h"
#include "DisplayWindow.h"
#include "MainWindowLink.h"
#include "RecordingDevice8.h"
#include "RecordingDirect3D8.h"

namespace kvr::test {

class FakeDisplayWindow : public DisplayWindow {
public:
    explicit FakeDisplayWindow(QSize size = QSize(400, 300)) : size_(size) {}

    QSize size_;
    bool minimised = false;
    int index = 0;
    std::string title = "Rendered Model";
    int32_t back = 0;
    bool shown = false;
    int closeRequests = 0;
    int presented = 0;
    std::optional<QRect> band;
    std::vector<std::optional<QRect>> bands;

    QSize clientSize() const override { return minimised ? QSize(0, 0) : size_; }
    bool isMinimised() const override { return minimised; }
    void framePresented() override {
        ++presented;
        band.reset();
    }
    int Index() const override { return index; }
    void setIndex(int i) override { index = i; }
    std::string caption() const override { return title; }
    void setCaption(const std::string& c) override { title = c; }
    void setBackColour(int32_t c) override { back = c; }
    void showWindow() override { shown = true; }
    void hideWindow() override { shown = false; }
    bool isShown() const override { return shown; }
    void requestClose() override { ++closeRequests; }
    void setRubberBand(std::optional<QRect> b) override {
        band = b;
        bands.push_back(b);
    }
};

// A main window that keeps the state of every control it was told to set.
class RecordingMainWindow : public MainWindowLink {
public:
    std::map<std::pair<Control, int>, bool> controls;
    std::map<ModeOption, bool> options;
    std::vector<ModeOption> pressed;  // option buttons pressed, in order
    int strip = 0;
    int cameraBoxesEnabled = 0;
    int statusMessages = 0;
    int modelListCleared = 0, gridCleared = 0, modelListFilled = 0;
    std::map<std::pair<Box, int>, std::string> boxes;
    std::map<int, std::string> panels;
    int panelRefreshes = 0;
    float speed = 0.5f;

    void setControl(Control c, int item, bool on) override { controls[{c, item}] = on; }
    void setModeOption(ModeOption o, bool on) override {
        options[o] = on;
        if (on) pressed.push_back(o);
    }
    void setSectionStripHeight(int twips) override { strip = twips; }
    int sectionStripHeight() const override { return strip; }
    void enableCameraBoxes() override { ++cameraBoxesEnabled; }
    void setStatusMessage() override { ++statusMessages; }
    void clearModelList() override { ++modelListCleared; }
    void clearPropertyGrid() override { ++gridCleared; }
    void populateModelList() override { ++modelListFilled; }
    void setPositionBox(Box b, int i, const std::string& text) override { boxes[{b, i}] = text; }
    void setStatusPanel(int panel, const std::string& text, bool refresh) override {
        panels[panel] = text;
        panelRefreshes += refresh;
    }
    float moveSpeed() const override { return speed; }

    bool on(Control c, int item) const {
        auto it = controls.find({c, item});
        return it != controls.end() && it->second;
    }
    // The controls that are on, as "name item" texts in alphabetical order.
    std::vector<std::string> onControls() const;
    std::vector<std::string> onOptions() const;
};

struct DisplayFixture : ::testing::Test {
    DisplayFixture() {
        DirectX8::setDirect3DFactory([this] { return d3d; });
        DirectXMod::setWindowFactory([this]() -> DisplayWindow* {
            if (refuseWindows) return nullptr;
            windows.push_back(std::make_unique<FakeDisplayWindow>(nextSize));
            return windows.back().get();
        });
        DirectXMod::setMainWindow(mainWindow);
    }

    std::shared_ptr<RecordingDirect3D8> d3d = std::make_shared<RecordingDirect3D8>();
    std::shared_ptr<RecordingMainWindow> mainWindow = std::make_shared<RecordingMainWindow>();
    std::vector<std::unique_ptr<FakeDisplayWindow>> windows;
    QSize nextSize{400, 300};
    bool refuseWindows = false;

    DXDisplay& display(int n = 1) { return *DirectXMod::display(n); }
    FakeDisplayWindow& window(int n = 1) { return static_cast<FakeDisplayWindow&>(*DirectXMod::window(n)); }
    RecordingDevice8& device(int n = 1) { return dynamic_cast<RecordingDevice8&>(*display(n).MyD3DDevice()); }
    // A display made and its calls so far forgotten.
    DXDisplay& newDisplay() {
        EXPECT_TRUE(DirectXMod::createDisplay());
        device(DirectXMod::DisplayCount).clearCalls();
        return display(DirectXMod::DisplayCount);
    }
};

// The pixel at which the display's frame draws a survey point: through the
// transform the models are drawn with, vertical scale included.
D3DVECTOR pixelOf(DXDisplay& d, const SurveyVector& p);

// Matrices and vectors compared within `tol`.
::testing::AssertionResult near(const D3DMATRIX& a, const D3DMATRIX& b, float tol = 1e-4f);
::testing::AssertionResult near(const D3DVECTOR& a, const D3DVECTOR& b, float tol = 1e-4f);
::testing::AssertionResult near(const SurveyVector& a, const SurveyVector& b, double tol = 1e-4);

}  // namespace kvr::test
