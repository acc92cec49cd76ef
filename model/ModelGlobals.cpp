#include "ModelGlobals.h"

#include <cfenv>
#include <cmath>

#include "GlobalState.h"

namespace kvr {

int32_t MaxPrimitivesPerCall = 0;
int32_t TransparencyColour = -1;
std::string TabChar;

namespace {
const bool registered = rt::registerStateReset([] {
    MaxPrimitivesPerCall = 0;
    TransparencyColour = -1;
    TabChar.clear();
});
}  // namespace

int32_t primitivesPerCallFor(uint32_t maxPrimitiveCount) {
    // Halves to even, as every whole-number conversion of the program rounds.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(double(maxPrimitiveCount) / 3.0);
    std::fesetround(saved);
    return static_cast<int32_t>(r);
}

}  // namespace kvr
