#include "PrintingWindows.h"

#include "GlobalState.h"

namespace PrintingWindows {

namespace {
std::shared_ptr<Services>& registeredServices() {
    static std::shared_ptr<Services> s;
    return s;
}
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] { registeredServices().reset(); });
}  // namespace

std::shared_ptr<Services> setServices(std::shared_ptr<Services> services) {
    std::shared_ptr<Services> old = std::move(registeredServices());
    registeredServices() = std::move(services);
    return old;
}

bool available() { return registeredServices() != nullptr; }

Services* services() { return registeredServices().get(); }

}  // namespace PrintingWindows

namespace Lib_RenderMisc {

void printReportFooter(float y) {
    if (auto* s = PrintingWindows::services()) {
        try {
            s->printReportFooter(y);
        } catch (...) {
        }
    }
}

}  // namespace Lib_RenderMisc
