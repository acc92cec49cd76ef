#include "MainWindowLink.h"

#include "GlobalState.h"

namespace DirectXMod {

namespace {

std::shared_ptr<MainWindowLink>& registeredLink() {
    static std::shared_ptr<MainWindowLink> link;
    return link;
}

const bool registered = kvr::rt::registerStateReset([] { registeredLink().reset(); });

}  // namespace

MainWindowLink& mainWindow() {
    (void)registered;
    static MainWindowLink none;
    return registeredLink() ? *registeredLink() : none;
}

void setMainWindow(std::shared_ptr<MainWindowLink> link) { registeredLink() = std::move(link); }

}  // namespace DirectXMod
