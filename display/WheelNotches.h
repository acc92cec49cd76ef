#pragma once
// Wheel notches of the standard size (120) from whatever a wheel or touchpad
// reports: small steps add up until they make a notch, a large step gives
// several notches, and turning the other way starts afresh.
#include <cstdlib>
#include <vector>

class WheelNotches {
public:
    static constexpr int Notch = 120;

    // The notches (+120 or −120 each, in order) that `delta` completes.
    std::vector<int> add(int delta) {
        if ((delta > 0 && pending_ < 0) || (delta < 0 && pending_ > 0)) pending_ = 0;
        pending_ += delta;
        std::vector<int> notches;
        while (std::abs(pending_) >= Notch) {
            const int n = pending_ > 0 ? Notch : -Notch;
            notches.push_back(n);
            pending_ -= n;
        }
        return notches;
    }
    int pending() const { return pending_; }

private:
    int pending_ = 0;
};
