#include "PlanSettings.h"

#include "GlobalState.h"

double PlanRotationAngle = 0;
double DipArrowLength = 0;
bool PlanLevelClip = false;
double PlanClipLevel = 0;

namespace {
const bool registered = kvr::rt::registerStateReset([] {
    PlanRotationAngle = 0;
    DipArrowLength = 0;
    PlanLevelClip = false;
    PlanClipLevel = 0;
});
}  // namespace
