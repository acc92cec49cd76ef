#include "RenderWindowHooks.h"

#include "GlobalState.h"

namespace {
const bool registered = kvr::rt::registerStateReset([] { renderWindowHooks() = RenderWindowHooks{}; });
}

RenderWindowHooks& renderWindowHooks() {
    (void)registered;
    static RenderWindowHooks hooks;
    return hooks;
}
