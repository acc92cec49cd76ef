#pragma once
// What the feature-file fuzz targets share: a private folder for the file a
// reader is given (the user folders and the program folder point into it),
// program-wide state reset before each input, and a check that stops the run
// when a reader broke what its tables promise.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kvr::fuzz {

// Prepares the private folder once, resets program-wide state and writes the
// input to a file of that name there; returns its path. Boxes are answered
// by the silent interaction (as a user who leaves would).
std::string beginWithFile(const std::string& name, std::string_view bytes);

// Aborts with the message when the condition does not hold.
void require(bool condition, const char* what);

}  // namespace kvr::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
