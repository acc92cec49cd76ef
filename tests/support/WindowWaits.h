#pragma once
// Waits of the windowed suites for what a test depends on rather than for
// time. The X server maps and exposes a shown window in its own time (seconds
// on a loaded machine), and until it has, Qt paints nothing of the window: a
// test that counts paints or looks at what was painted waits here first.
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

}  // namespace kvr::test
