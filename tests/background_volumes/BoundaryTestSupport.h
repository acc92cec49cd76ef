#pragma once
// A small hand-made network with a known boundary for the boundary dialog's
// tests, and a way to act on a modal window once it shows.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "FlatArray.h"

namespace kvr::test {

// The square of side 10 split along 1-3 into two anticlockwise triangles:
// points 1 (0,0,10), 2 (10,0,20), 3 (10,10,30), 4 (0,10,40).
struct SquareNet {
    kvr::FlatArray<double> X{4}, Y{4}, z{4};
    kvr::FlatArray3<int32_t> tri{2}, adj{2};
    kvr::FlatArray<int16_t> Con{2};
    int32_t numcoords = 4, NumTris = 2;
    SquareNet() {
        const double p[4][3] = {{0, 0, 10}, {10, 0, 20}, {10, 10, 30}, {0, 10, 40}};
        for (int i = 0; i < 4; ++i) X[i + 1] = p[i][0], Y[i + 1] = p[i][1], z[i + 1] = p[i][2];
        const int t[2][6] = {{1, 2, 3, 0, 0, 2}, {1, 3, 4, 1, 0, 0}};
        for (int i = 0; i < 2; ++i) {
            for (int k = 1; k <= 3; ++k) tri(i + 1, k) = t[i][k - 1], adj(i + 1, k) = t[i][k + 2];
            Con[i + 1] = 1;
        }
    }
};

// Runs f on the window thread once the event loop runs again (inside the
// next modal show).
inline void whenShown(std::function<void()> f) { QTimer::singleShot(0, qApp, std::move(f)); }

// The modal window in front, of that type.
template <class W>
W* modal() {
    if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) return found;
    return nullptr;
}

}  // namespace kvr::test
