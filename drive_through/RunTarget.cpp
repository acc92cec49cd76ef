/*
 * Implements RunTarget against whichever display DirectXMod reports as current, looked up afresh
 * on each call. With no current display a call does nothing, or returns null, NoLevel or an empty
 * file name. Ground levels and the model file come from the display's model 1.
 */
#include "RunTarget.h"

#include "DXDisplay.h"
#include "DirectXMod.h"
#include "KVRModel.h"

namespace DriveThrough {

bool CurrentDisplayTarget::exists() { return DirectXMod::currentDisplay() != nullptr; }

DisplayDesignString* CurrentDisplayTarget::designString() {
    DXDisplay* d = DirectXMod::currentDisplay();
    return d ? &d->designString : nullptr;
}

double CurrentDisplayTarget::groundLevel(double e, double n) {
    DXDisplay* d = DirectXMod::currentDisplay();
    if (!d || !d->ModelDetails(1)) return NoLevel;
    return d->ModelLevel(1, e, n);
}

void CurrentDisplayTarget::showText(const std::string& text) {
    if (DXDisplay* d = DirectXMod::currentDisplay()) {
        // The overlay switch set here stays on for the whole run; endDriving sets it back to 0.
        d->ShowTextInRenderWindow = -1;
        d->ShowTextInRenderWindowText = text;
    }
}

void CurrentDisplayTarget::moveCamera(const Point3& c, const Point3& l, bool bomb) {
    if (DXDisplay* d = DirectXMod::currentDisplay()) d->MoveCamera(c.e, c.n, c.z, l.e, l.n, l.z, bomb);
}

void CurrentDisplayTarget::endDriving() {
    if (DXDisplay* d = DirectXMod::currentDisplay()) {
        d->ShowTextInRenderWindow = 0;
        d->originalview();
    }
}

std::string CurrentDisplayTarget::firstModelFile() {
    DXDisplay* d = DirectXMod::currentDisplay();
    if (!d || d->numModels() < 1 || !d->ModelDetails(1)) return {};
    return d->ModelDetails(1)->modelname();
}

}  // namespace DriveThrough
