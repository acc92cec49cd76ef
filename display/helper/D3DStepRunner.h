#pragma once
// The step-runner of every routine that drives the 3D device: a failing step
// is reported through DirectXHelper::d3dErrorMessage with the routine's title,
// and the answer decides: 0 runs the step again, 1 goes on with the next step,
// 2 calls the display's fatal-device-error handler and leaves, anything else
// leaves. A routine that offers no fatal leave (adding a later model to a
// display) leaves on 2 like on any other answer.
#include <cstdint>
#include <string>
#include <utility>

#include "DirectXHelper.h"
#include "DisplayHooks.h"
#include "Errors.h"

namespace DirectXHelper {

class D3DStepRunner {
public:
    explicit D3DStepRunner(std::string title, bool fatalOnTwo = true)
        : title_(std::move(title)), fatalOnTwo_(fatalOnTwo) {}

    // True when the routine goes on, false when it must leave.
    template <class F>
    bool step(F&& f) {
        for (;;) {
            try {
                f();
                return true;
            } catch (...) {
                ++failures_;
                last_ = d3dErrorMessage(Errors::pendingFromCurrentException(), title_);
                if (last_ == 0) continue;
                if (last_ == 1) return true;
                if (last_ == 2 && fatalOnTwo_) DisplayHooks::fatalDeviceError();
                left_ = true;
                return false;
            }
        }
    }

    bool left() const { return left_; }
    bool anyFailure() const { return failures_ > 0; }
    int failures() const { return failures_; }
    int16_t lastAnswer() const { return last_; }
    const std::string& title() const { return title_; }

private:
    std::string title_;
    bool fatalOnTwo_ = true;
    int failures_ = 0;
    int16_t last_ = -1;
    bool left_ = false;
};

}  // namespace DirectXHelper
