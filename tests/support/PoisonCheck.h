#pragma once
// For the address sanitizer's suites: checks that a byte of a block cut into
// pieces is poisoned room (see PoisonedRoom.h), i.e. that reading it and
// writing it are each reported, and end the process, as touching room that
// no piece holds.
#include <gtest/gtest.h>

#include "PoisonedRoom.h"

namespace kvr::test {

inline void expectPoisoned(const void* p, const char* what) {
    const auto read = [](const void* at) { (void)*static_cast<const volatile char*>(at); };
    const auto write = [](const void* at) { *const_cast<volatile char*>(static_cast<const volatile char*>(at)) = 1; };
    EXPECT_DEATH(read(p), "use-after-poison") << what << ": read";
    EXPECT_DEATH(write(p), "use-after-poison") << what << ": written";
}

}  // namespace kvr::test
