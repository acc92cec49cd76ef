#include "DialogState.h"

#include "GlobalState.h"

namespace kvr {

int16_t DialogOK = vbFalse;
QWidget* HostForm = nullptr;
std::string NumberFormat;
std::string ChainageWord;
int16_t NorthingFirst = vbFalse;

namespace {
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] {
    DialogOK = vbFalse;
    HostForm = nullptr;
    NumberFormat.clear();
    ChainageWord.clear();
    NorthingFirst = vbFalse;
});
}  // namespace

}  // namespace kvr
