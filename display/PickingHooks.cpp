#include "PickingHooks.h"

#include "DXDisplay.h"
#include "DirectXMod.h"
#include "ModelViewer.h"

namespace DirectXMod {

void installPickingHooks() {
    ModelViewer::setCurrentEyeSource([]() -> std::optional<D3DVECTOR> {
        const DXDisplay* d = currentDisplay();
        if (!d) return std::nullopt;
        return d->relativeCamPos();
    });
}

}  // namespace DirectXMod
