#include "JobSettings.h"

#include "GlobalState.h"

namespace kvr {

double ScaleFactor = 1.0;
double StringScaleFactor = 1.0;
int16_t BearingFormat = 0;

namespace {
[[maybe_unused]] const bool registered = rt::registerStateReset([] {
    ScaleFactor = 1.0;
    StringScaleFactor = 1.0;
    BearingFormat = 0;
});
}  // namespace

}  // namespace kvr
