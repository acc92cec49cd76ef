#pragma once
// What every fuzz target shares: a private folder tree for the files a
// reader is given (the user folders point into it, as in the tests), an
// interaction that answers every box without a person, and the reset of
// program-wide state between inputs.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kvr::fuzz {

// The first byte of an input chooses how boxes are answered; the rest is
// what the reader is given.
struct Input {
    std::string_view bytes;
    uint8_t mode = 0;         // the first byte, for targets that take more choices from it
    bool firstButton = true;  // each box answered with its first button (Enter), else its last (Escape)
};

// Prepares the folders and the interaction once, resets program-wide state
// and splits the input. Every target calls it first.
Input begin(const uint8_t* data, size_t size);

// The private folder (created once, emptied by begin()).
const std::filesystem::path& root();

// Writes bytes to a file of that name in the private folder; returns its path.
std::string writeFile(const std::string& name, std::string_view bytes);

// Boxes shown for the current input (a reader that asks without end is a hang).
int64_t boxesShown();

}  // namespace kvr::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
