/*
 * Turns the recording main window's state into readable text, and compares matrices and vectors
 * within a tolerance so display tests fail with a message naming the values. pixelOf rebuilds the
 * transform a display draws its models with and projects a survey point through the device's
 * recorded viewport and transforms. The name helpers in the anonymous namespace serve only
 * onControls and onOptions, which read the maps that the recording window's setters fill.
 */
#include "DisplayTestSupport.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace kvr::test {

namespace {

// Any value outside the listed enumerators prints as "?", so an unnamed control still shows in
// test output.
const char* controlName(MainWindowLink::Control c) {
    using C = MainWindowLink::Control;
    switch (c) {
    case C::MNU_Display: return "MNU_Display";
    case C::MNU_Camera_Move: return "MNU_Camera_Move";
    case C::CamBar: return "CamBar";
    case C::MNU_Camera: return "MNU_Camera";
    case C::MNU_Edit_Triangle: return "MNU_Edit_Triangle";
    case C::TriangleBar: return "TriangleBar";
    case C::MNU_Tools: return "MNU_Tools";
    case C::ToolsToolBar: return "ToolsToolBar";
    }
    return "?";
}

const char* optionName(MainWindowLink::ModeOption o) {
    using O = MainWindowLink::ModeOption;
    switch (o) {
    case O::optNoneMode: return "optNoneMode";
    case O::optMoveMode: return "optMoveMode";
    case O::optRotateMode: return "optRotateMode";
    case O::optZoomArea: return "optZoomArea";
    case O::optZoomMode: return "optZoomMode";
    }
    return "?";
}

}  // namespace

// Only entries last set to true are listed, each key pair becoming text such as "CamBar 2". The
// sort makes the order alphabetical; the map itself orders keys by enum value and item.
std::vector<std::string> RecordingMainWindow::onControls() const {
    std::vector<std::string> out;
    for (const auto& [key, value] : controls)
        if (value) out.push_back(std::string(controlName(key.first)) + " " + std::to_string(key.second));
    std::sort(out.begin(), out.end());
    return out;
}

// Unlike onControls this list is not sorted: it keeps the map's order by enum value, and holds
// only options last set on.
std::vector<std::string> RecordingMainWindow::onOptions() const {
    std::vector<std::string> out;
    for (const auto& [key, value] : options)
        if (value) out.push_back(optionName(key));
    return out;
}

::testing::AssertionResult near(const D3DMATRIX& a, const D3DMATRIX& b, float tol) {
    // Stops at the first element out of tolerance, so the message names only that one. The negated
    // test also fails when either value is NaN, which a plain greater-than check would let pass.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(std::abs(a(r, c) - b(r, c)) <= tol)) {
                std::ostringstream s;
                s << "element (" << r << ", " << c << "): " << a(r, c) << " against " << b(r, c);
                return ::testing::AssertionFailure() << s.str();
            }
    return ::testing::AssertionSuccess();
}

D3DVECTOR pixelOf(DXDisplay& d, const SurveyVector& p) {
    const Direct3DDevice8& dev = *d.MyD3DDevice();
    const CameraState& c = d.camera();
    D3DMATRIX world = dev.GetTransform(D3DTS_WORLD);
    // View 1 draws with the device's world alone. Any other view puts vertical scale first, then
    // rotation, then pan, then the device's world, so with ModelVertScale 2 a point's z is doubled
    // before it is rotated and panned.
    if (c.view != 1)
        world = D3DXMatrixMultiply(
            D3DXMatrixMultiply(D3DXMatrixMultiply(D3DXMatrixScaling(1, 1, d.ModelVertScale), c.rotationMatrix),
                               c.panMatrix),
            world);
    // The point is first made relative to the display's origin, the frame the models are drawn in,
    // then projected with the device's current viewport, projection and view.
    return D3DXVec3Project(d.toRelative(p), dev.GetViewport(), dev.GetTransform(D3DTS_PROJECTION),
                           dev.GetTransform(D3DTS_VIEW), world);
}

::testing::AssertionResult near(const D3DVECTOR& a, const D3DVECTOR& b, float tol) {
    // Each axis is checked on its own, so the tolerance bounds every component rather than the
    // distance between the points.
    if (std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    std::ostringstream s;
    s << "(" << a.x << ", " << a.y << ", " << a.z << ") against (" << b.x << ", " << b.y << ", " << b.z << ")";
    return ::testing::AssertionFailure() << s.str();
}

::testing::AssertionResult near(const SurveyVector& a, const SurveyVector& b, double tol) {
    if (std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    std::ostringstream s;
    // Twelve significant digits keep survey coordinates in the millions apart in the message; the
    // default of six would round nearby values to the same text.
    s.precision(12);
    s << "(" << a.x << ", " << a.y << ", " << a.z << ") against (" << b.x << ", " << b.y << ", " << b.z << ")";
    return ::testing::AssertionFailure() << s.str();
}

}  // namespace kvr::test
