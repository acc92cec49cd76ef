#include "LargePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace kvr::files {

void adviseLargePages(void* data, size_t bytes) {
    constexpr uintptr_t Large = uintptr_t{2} << 20;
    if (bytes < 4 * Large) return;
    const auto from = (reinterpret_cast<uintptr_t>(data) + Large - 1) & ~(Large - 1);
    const auto to = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(Large - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace kvr::files
