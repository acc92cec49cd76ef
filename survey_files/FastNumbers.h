#pragma once
// Number reading and writing for the coordinate files at the speed a model of
// millions of points needs, with exactly the results of the runtime's leading
// number reader and its "0.0000" format: the common shapes take a fast road,
// every other text or value goes to the runtime's own routines.
#include <string>
#include <string_view>

namespace kvr::gpf {

// The leading number of a field (the runtime's Val). Returns whether the field
// holds a number at all: false for text without one, such as "abc" or "-".
bool readLeadingNumber(std::string_view field, double& value);

// Appends the value as fixed point with four decimals, rounded half away from
// zero on its 15-significant-digit decimal form, never "-0.0000".
void appendFixed4(std::string& out, double value);

// The same text into buf, for values that take the fast road (all finite
// values below 1e9 in size); returns its length, or 0 when the caller must
// use the runtime's format instead.
size_t fixed4Fast(double value, char (&buf)[32]);

}  // namespace kvr::gpf
