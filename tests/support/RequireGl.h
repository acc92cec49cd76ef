#pragma once
// Tests that draw need OpenGL: without it they fail, so a run that cannot
// draw never passes by skipping. A developer who knows the machine has no
// OpenGL may skip them on purpose with KVR_TESTS_WITHOUT_GL=1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "GlProbe.h"

namespace kvr::test {
inline bool skipWithoutGl() {
    const char* v = std::getenv("KVR_TESTS_WITHOUT_GL");
    return v && std::strcmp(v, "1") == 0;
}
}  // namespace kvr::test

#define REQUIRE_GL()                                                                              \
    do {                                                                                          \
        if (!GlProbe::available()) {                                                              \
            if (kvr::test::skipWithoutGl()) GTEST_SKIP() << "no OpenGL (KVR_TESTS_WITHOUT_GL=1)"; \
            FAIL() << "no OpenGL on this display: the drawing tests need one";                    \
        }                                                                                         \
    } while (0)
