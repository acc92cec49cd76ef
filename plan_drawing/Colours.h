#pragma once
// Hue, lightness and saturation colours for the colour ramps of plotted
// output: conversions from and to 0x00BBGGRR colours and the colour a
// fraction of the way between two ends.
#include <cstdint>

struct HLSColour {
    int16_t hue = 0;         // whole degrees, 0 to 360
    int16_t lightness = 0;   // 0 to 255
    int16_t saturation = 0;  // 0 to 255
};

namespace Colours {

// Fills the record from the colour; a grey sets saturation 0 and leaves the
// hue as the record held it.
void colourToHLS(int32_t colour, HLSColour& hls);
// The colour of the record.
int32_t HLSToColour(const HLSColour& hls);
// The colour at fraction t (clamped to 0 to 1) from `from` to `to`, going
// round the hue circle upwards when increasingHue is set, downwards
// otherwise. A ramp ends at its end colour: t = 1 gives `to`'s saturation
// and lightness.
HLSColour interpolateHLS(const HLSColour& from, const HLSColour& to, double t, bool increasingHue);

}  // namespace Colours
