#pragma once
// The shortest decimal text that reads back to the same value in the type the
// program holds it in: a single-precision value prints as a single (0.6f gives
// "0.6", never the digits of its wider double), a double as a double. The
// full stop is the decimal separator whatever the locale; ordinary values
// (1e-5 <= |x| < 1e15) are written without an exponent, others as "1.5E-07";
// zero is "0", never "-0".
#include <string>

namespace kvr::num {

std::string shortest(double value);
std::string shortest(float value);

// The double that the single's shortest text reads as: 0.6f gives 0.6, so a
// single copied into a double field prints without the noise of its binary
// form.
double widened(float value);

}  // namespace kvr::num
