#pragma once
// Numbers as the program reads and prints them, independent of the
// locale: the full stop is always the decimal separator.
#include <cstdint>
#include <string>
#include <string_view>

namespace kvr::rt {

// The leading number of a text: blanks, tabs and line feeds anywhere are
// skipped, then an optional sign, digits, at most one full stop and an
// optional exponent (E or D); reading stops at the first other character.
// "&H1F" and "&O17" read as hexadecimal and octal. No number gives 0; a
// number beyond the double range ("1E999") raises overflow (6).
double Val(std::string_view text);

// True when the whole text (blanks around it allowed) is one number.
bool IsNumeric(std::string_view text);

// IsNumeric and Val in one pass: true exactly when IsNumeric(text) is, with
// `value` then Val(text); `value` is left alone otherwise.
bool NumericValue(std::string_view text, double& value);

// Whole numbers as the program converts them: halves round to even.
// Out of range raises overflow (6).
int16_t CInt(double value);
int32_t CLng(double value);

// Number to text as the program prints it: up to 15 significant digits,
// no trailing zeros, fixed notation for 1e-5 <= |x| < 1e15 and otherwise the
// exponent form ("1E+15", "1.5E-06"); "0" for zero, never "-0".
std::string CStr(double value);
// The same for single-precision values: up to 7 significant digits.
std::string CStrSingle(float value);
// As CStr with a leading blank in place of a plus sign (the Str function).
std::string Str(double value);

// Rounds to `decimals` places, half away from zero, on the value's
// 15-significant-digit decimal form (so 2.675 gives 2.68).
double roundDecimal(double value, int decimals);

// Fixed-point text with exactly `decimals` decimals and at least
// `minIntDigits` digits before the full stop, rounded half away from zero on
// the 15-significant-digit decimal form; never "-0.000". This is the format
// pattern "0.000" (decimals 3, minIntDigits 1) and "#0.0000" alike.
std::string formatFixed(double value, int decimals, int minIntDigits = 1);

// The decimal digits of |value| rounded half away from zero to `decimals`
// places on its 15-significant-digit form: the whole part without leading
// zeros (empty for 0) and exactly `decimals` fraction digits. `negative` is
// false when the rounded value is zero.
struct RoundedDigits {
    bool negative = false;
    std::string intPart;
    std::string fracPart;
};
RoundedDigits roundedDigits(double value, int decimals);

}  // namespace kvr::rt
