#include "PlanDrawContext.h"

#include "GlobalState.h"

PlanDrawContextState PlanDrawContext;

namespace {
const bool registered = kvr::rt::registerStateReset([] { PlanDrawContext = PlanDrawContextState{}; });
}
