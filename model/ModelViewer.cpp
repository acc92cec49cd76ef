#include "ModelViewer.h"

#include "GlobalState.h"

namespace ModelViewer {

namespace {
EyeSource& source() {
    static EyeSource s;
    return s;
}
const bool registered = kvr::rt::registerStateReset([] { source() = nullptr; });
}  // namespace

void setCurrentEyeSource(EyeSource s) {
    (void)registered;
    source() = std::move(s);
}

std::optional<D3DVECTOR> currentEye() {
    if (!source()) return std::nullopt;
    return source()();
}

}  // namespace ModelViewer
