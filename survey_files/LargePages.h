#pragma once
// Advice to the kernel for large arrays about to be filled front to back.
#include <cstddef>

namespace kvr::files {

// Asks for the whole 2 MB stretches of the array to be backed with large
// pages: one fault where small pages cost five hundred. Arrays under 8 MB are
// left alone. Advice only; nothing changes where it is not followed.
void adviseLargePages(void* data, size_t bytes);

}  // namespace kvr::files
