/*
 * Converts trimmed text fields of the feature files to numbers through the runtime's conversions.
 */
#include "FeatureFileSteps.h"

#include <cfloat>
#include <cmath>

#include "RtNumber.h"
#include "RtText.h"

namespace FeatFile {

double toDouble(std::string_view field) { return kvr::rt::Val(kvr::rt::trimView(field)); }
int16_t toInt16(std::string_view field) { return kvr::rt::CInt(toDouble(field)); }
int32_t toInt32(std::string_view field) { return kvr::rt::CLng(toDouble(field)); }

float toSingle(std::string_view field) {
    const double v = toDouble(field);
    // The range is checked before narrowing, so a finite value beyond single range raises overflow
    // instead of becoming infinity.
    if (std::fabs(v) > FLT_MAX) throw kvr::rt::Error(kvr::rt::Overflow, kvr::rt::standardDescription(kvr::rt::Overflow));
    return static_cast<float>(v);
}

}  // namespace FeatFile
