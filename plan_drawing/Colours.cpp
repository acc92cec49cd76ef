#include "Colours.h"

#include <algorithm>
#include <cmath>

namespace Colours {

namespace {

// Rounds half to even into 16 bits.
int16_t nint(double v) { return static_cast<int16_t>(std::nearbyint(v)); }

}  // namespace

void colourToHLS(int32_t colour, HLSColour& hls) {
    const double c = colour;
    const double B = std::floor(c / 65536), G = std::floor((c - 65536 * B) / 256), R = c - 65536 * B - 256 * G;
    const double mx = std::max({R, G, B}), mn = std::min({R, G, B});
    hls.lightness = nint((mx + mn) / 2);
    if (mx == mn) {
        hls.saturation = 0;
        return;
    }
    const double d = mx - mn;
    hls.saturation = hls.lightness < 128 ? nint(d / (mx + mn) * 255) : nint(d / (510 - mx - mn) * 255);
    const float dR = static_cast<float>((mx - R) / d * 255);
    const float dG = static_cast<float>((mx - G) / d * 255);
    const float dB = static_cast<float>((mx - B) / d * 255);
    double h;
    if (R == mx)
        h = nint(double(dB) - double(dG));
    else if (G == mx)
        h = nint(510 + double(dR) - double(dB));
    else
        h = nint(1020 + double(dG) - double(dR));
    int hue = nint(h * 60 / 255);
    if (hue < 0) hue += 360;
    hls.hue = static_cast<int16_t>(hue);
}

int32_t HLSToColour(const HLSColour& hls) {
    const double L = hls.lightness, S = hls.saturation;
    double R, G, B;
    if (hls.saturation == 0) {
        R = G = B = L;
    } else {
        const double v = L < 128 ? nint((255 - S) * L / 255) : nint(L + S - L * S / 255);
        const double w = 2 * L - v;
        const double hi = std::max(v, w), lo = std::min(v, w);
        const int H = hls.hue;
        const float f = static_cast<float>(H) / 60.0f;
        const float span = static_cast<float>(hi - lo);
        // lo + (factor x span), the product in single precision.
        auto ramp = [&](float factor) { return static_cast<double>(nint(lo + double(factor * span))); };
        if (H > 300) {
            R = hi, G = lo, B = ramp(6 - f);
        } else if (H <= 60) {
            R = hi, G = nint(lo + (hi - lo) * H / 60), B = lo;
        } else if (H <= 120) {
            R = ramp(2 - f), G = hi, B = lo;
        } else if (H <= 180) {
            R = lo, G = hi, B = ramp(f - 2);
        } else if (H <= 240) {
            R = lo, G = ramp(4 - f), B = hi;
        } else {
            R = ramp(f - 4), G = lo, B = hi;
        }
    }
    auto clamp = [](double v) { return static_cast<int32_t>(std::clamp(v, 0.0, 255.0)); };
    return clamp(R) + 256 * clamp(G) + 65536 * clamp(B);
}

HLSColour interpolateHLS(const HLSColour& from, const HLSColour& to, double t, bool increasingHue) {
    t = std::clamp(t, 0.0, 1.0);
    HLSColour out;
    const double fL = from.lightness, tL = to.lightness, fS = from.saturation, tS = to.saturation;
    out.lightness = nint(fL + (tL - fL) * t);
    if (from.saturation < 10 && to.saturation < 10) {
        const HLSColour& richer = from.saturation > to.saturation ? from : to;
        out.hue = richer.hue;
        out.saturation = richer.saturation;
        return out;
    }
    const double d = double(to.hue) - double(from.hue);
    double f;
    bool upwards;
    if (d > 0 && d <= 180) {
        f = d, upwards = true;
    } else if (d > 180) {
        f = 360 - d, upwards = false;
    } else if (d >= -180) {
        f = -d, upwards = false;
    } else {
        f = 360 + d, upwards = true;
    }
    if (f >= 10 && from.saturation >= 10 && to.saturation >= 10) {
        double h;
        if (increasingHue)
            h = from.hue + (upwards ? f : 360 - f) * t;
        else
            h = from.hue - (!upwards ? f : 360 - f) * t;
        int hue = nint(h);
        if (hue > 360) hue -= 360;
        if (hue < 0) hue += 360;
        out.hue = static_cast<int16_t>(hue);
        out.saturation = nint(fS + (tS - fS) * t);
        return out;
    }
    if (std::max(fS, tS) < 240 && !increasingHue) {
        // The saturation rises to full and falls to the end's: full at
        // t = q, the end's saturation at t = 1.
        const double T = 510 - fS - tS;
        const float q = static_cast<float>((255 - fS) / T);
        const float tf = static_cast<float>(t);
        if (q >= tf)
            out.saturation = q > 0 ? nint(fS + (255 - fS) * t / q) : nint(255);
        else
            out.saturation = q < 1 ? nint(255 - (255 - tS) * (t - q) / (1 - q)) : nint(tS);
    } else {
        out.saturation = nint(fS + (tS - fS) * t);
    }
    out.hue = std::max(from.hue, to.hue);
    return out;
}

}  // namespace Colours

