#pragma once
// Room of a block that the program cuts into pieces, marked for the address
// sanitizer: the bytes not handed out (a chunk's unused end, a piece given
// back) are poisoned, so a read or write into them is reported as the
// overrun it is, though the allocation around them is the program's own.
// Without the sanitizer every call is empty and compiles to nothing.
//
// The sanitizer keeps one mark for each 8 bytes: all of them addressable,
// none, or the first k. So a piece whose end falls inside a group of 8 is
// fenced from the byte after it only while the rest of that group is not
// handed out (the last piece cut so far); once the next piece starts there,
// or wherever pieces are cut back to back, an overrun of one piece into the
// next goes unseen.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define KVR_POISONED_ROOM 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVR_POISONED_ROOM 1
#endif
#endif
#ifndef KVR_POISONED_ROOM
#define KVR_POISONED_ROOM 0
#endif

#if KVR_POISONED_ROOM
#include <sanitizer/asan_interface.h>
// The sanitizer's own allocator tells the size of an allocation (declared
// here: not every compiler ships the header that declares it).
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
#endif

namespace kvr::room {

// The n bytes at p are not handed out: touching them is reported.
inline void poison([[maybe_unused]] const void* p, [[maybe_unused]] size_t n) noexcept {
#if KVR_POISONED_ROOM
    ASAN_POISON_MEMORY_REGION(p, n);
#endif
}

// The n bytes at p are handed out.
inline void unpoison([[maybe_unused]] const void* p, [[maybe_unused]] size_t n) noexcept {
#if KVR_POISONED_ROOM
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#endif
}

// The whole of the allocation p (from malloc or calloc) addressable again,
// as it was handed out: for a block about to be freed.
inline void unpoisonAll([[maybe_unused]] const void* p) noexcept {
#if KVR_POISONED_ROOM
    if (p) ASAN_UNPOISON_MEMORY_REGION(p, __sanitizer_get_allocated_size(p));
#endif
}

}  // namespace kvr::room
