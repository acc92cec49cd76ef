#include "DialogState.h"

#include "GlobalState.h"

namespace kvr {

int16_t DialogOK = vbFalse;
QWidget* HostForm = nullptr;
std::string NumberFormat;

namespace {
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] {
    DialogOK = vbFalse;
    HostForm = nullptr;
    NumberFormat.clear();
});
}  // namespace

}  // namespace kvr
