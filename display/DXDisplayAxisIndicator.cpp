// The display's corner axis indicator.
#include "AxisIndicator.h"
#include "D3DXMath.h"
#include "D3DXMesh.h"
#include "DXDisplay.h"
#include "DisplayWindow.h"
#include "GlobalState.h"

namespace {
bool shown = false;
const bool registered = kvr::rt::registerStateReset([] { shown = false; });
}  // namespace

void DXDisplay::setAxisIndicatorShown(bool on) {
    (void)registered;
    shown = on;
}

bool DXDisplay::axisIndicatorShown() { return shown; }

void DXDisplay::drawAxisIndicator(const std::function<bool(const std::function<void()>&)>& step) {
    if (!device_ || !myTarget_) return;
    if (!axisMesh1_ || !axisMesh2_) {
        if (!step([&] {
                axisMesh1_ = AxisIndicator::makeArrow(device_, AxisIndicator::ArrowLength, 0.035f);
                axisMesh2_ = AxisIndicator::makeArrow(device_, AxisIndicator::ArrowLength, 0.04f);
            }))
            return;
    }
    // The camera view draws the models without their model-view rotation.
    const D3DMATRIX turn = cam_.view == 1 ? D3DXMatrixIdentity() : cam_.rotationMatrix;
    AxisIndicator::draw(*device_, turn, myTarget_->clientSize(), *axisMesh1_, *axisMesh2_, step);
}
