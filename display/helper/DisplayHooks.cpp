#include "DisplayHooks.h"

#include "GlobalState.h"

namespace DisplayHooks {

namespace {

struct Hooks {
    std::function<void()> fatal;
    std::function<void(D3DWindow&)> rebuild;
};

Hooks& hooks() {
    static Hooks h;
    return h;
}

const bool registered = kvr::rt::registerStateReset([] { hooks() = Hooks{}; });

}  // namespace

void setFatalDeviceError(std::function<void()> handler) {
    (void)registered;
    hooks().fatal = std::move(handler);
}

void fatalDeviceError() {
    if (hooks().fatal) hooks().fatal();
}

void setSceneRebuilder(std::function<void(D3DWindow&)> rebuilder) { hooks().rebuild = std::move(rebuilder); }

void rebuildScene(D3DWindow& window) {
    if (hooks().rebuild) hooks().rebuild(window);
}

}  // namespace DisplayHooks
