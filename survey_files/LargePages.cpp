#include "LargePages.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace kvr::files {

void adviseLargePages(void* data, size_t bytes) {
    constexpr uintptr_t Large = uintptr_t{2} << 20;
    if (bytes < 4 * Large) return;
    const auto from = (reinterpret_cast<uintptr_t>(data) + Large - 1) & ~(Large - 1);
    const auto to = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(Large - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace kvr::files

namespace kvr::files {

namespace {
constexpr size_t Large = size_t{2} << 20;
size_t roundedToLarge(size_t bytes) { return (bytes + Large - 1) & ~(Large - 1); }
}  // namespace

void* largePageRoom(size_t bytes) {
    // Mapped with a large page of slack, the part before the first boundary
    // and past the room's end given back.
    const size_t room = roundedToLarge(bytes);
    void* mapped = ::mmap(nullptr, room + Large, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + Large - 1) & ~(uintptr_t{Large} - 1);
    if (aligned > start) ::munmap(mapped, aligned - start);
    const uintptr_t end = start + room + Large;
    if (end > aligned + room) ::munmap(reinterpret_cast<void*>(aligned + room), end - (aligned + room));
    ::madvise(reinterpret_cast<void*>(aligned), room, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void releaseLargePageRoom(void* data, size_t bytes) {
    if (data) ::munmap(data, roundedToLarge(bytes));
}

}  // namespace kvr::files
