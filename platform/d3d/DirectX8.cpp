#include "DirectX8.h"

#include "D3DTypes.h"
#include "GlDirect3D8.h"
#include "GlobalState.h"

namespace {

DirectX8::Factory& factory() {
    static DirectX8::Factory f;
    return f;
}

const bool registered = kvr::rt::registerStateReset([] { factory() = nullptr; });

}  // namespace

std::shared_ptr<Direct3D8> DirectX8::Direct3DCreate() {
    (void)registered;
    if (factory()) {
        auto d3d = factory()();
        if (!d3d) d3dRaise(D3DERR_NOTAVAILABLE);
        return d3d;
    }
    return std::make_shared<GlDirect3D8>();
}

void DirectX8::setDirect3DFactory(Factory f) { factory() = std::move(f); }
