#pragma once
// The progress of one model build in its window, when one is given: opened
// with the caption "Building Model", a whole percentage shown only when it
// changes, finished and unloaded at the end.
#include <cstdint>

#include "ModelProgressWindow.h"

class ModelBuildProgress {
public:
    explicit ModelBuildProgress(ModelProgressWindow* window) : window_(window) {}

    void open() {
        if (!window_) return;
        window_->attachToMainWindow();
        window_->setCaption("Building Model");
        window_->prog().setPercentDone(0);
        window_->showModeless();
        window_->prog().start();
        last_ = 0;
    }
    // Shows Int(done / total * 100) when it differs from the last shown.
    void show(int64_t done, int64_t total) {
        if (!window_ || total <= 0) return;
        const int p = static_cast<int>(double(done) / double(total) * 100.0);
        if (p != last_) {
            window_->prog().setPercentDone(p);
            last_ = p;
        }
    }
    void close() {
        if (!window_) return;
        window_->prog().finish();
        window_->unload();
    }

private:
    ModelProgressWindow* window_;
    int last_ = 0;
};
