#pragma once
// The job settings that the main window reads from the job's settings file
// (readJobSettings) and the survey geometry and observation reduction read.
// Reset for tests to a factor of 1 and degrees, minutes and seconds.
#include <cstdint>

namespace kvr {

// The job's grid scale factor (grid distance = ground distance x factor).
extern double ScaleFactor;
// The scale factor of design strings.
extern double StringScaleFactor;
// The job's angle unit: 0 degrees, minutes and seconds, 1 radians, 2 grads.
extern int16_t BearingFormat;

}  // namespace kvr
