#include "MeasurementReport.h"

#include "GlobalState.h"

namespace MeasurementWindow {

namespace {
Shower& shower() {
    static Shower s;
    return s;
}
const bool registered = kvr::rt::registerStateReset([] { shower() = nullptr; });
}  // namespace

void setShower(Shower s) {
    (void)registered;
    shower() = std::move(s);
}

void show(const MeasurementReport& report) {
    if (shower()) shower()(report);
}

}  // namespace MeasurementWindow
