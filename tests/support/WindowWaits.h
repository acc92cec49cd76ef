#pragma once
// Waits of the windowed suites for what a test depends on rather than for
// time. The X server maps and exposes a shown window in its own time (seconds
// on a loaded machine), and until it has, Qt paints nothing of the window: a
// test that counts paints or looks at what was painted waits here first.
#include <gtest/gtest.h>

class QSize;
class QWidget;

namespace kvr::test {

// How long a wait for a window (exposed, active, painted) goes on before the
// test fails: far beyond what a loaded machine needs, so that only a window
// that never comes fails the test.
inline constexpr int WindowSafetyNetMs = 60000;

// Waits until `widget` (shown, or in a shown window) has been painted since
// the call, which it is only once its window is exposed, and then lets the
// events pending after that paint run. False when no paint came within a
// safety net far beyond any wait a loaded machine needs.
[[nodiscard]] bool waitUntilPainted(QWidget* widget);

// Resizes a shown top-level window and waits until it has taken the new size
// (kept within its least and greatest sizes, as a resize keeps it).
// The X server settles a window's geometry in its own time: a confirmation of
// the size the window was shown at, handled after the resize, sets it back.
// So the window is first waited for until exposed (its first geometry then
// settled), resized, and waited for until a resize event of the new size has
// been delivered; the events pending then run. A failure, with the size the
// window has, when it never took the size within the safety net.
[[nodiscard]] ::testing::AssertionResult resizeShown(QWidget* window, const QSize& size);

}  // namespace kvr::test
