// Splitting text to a width, and HLS colours and ramps.
#include <gtest/gtest.h>

#include "Colours.h"
#include "LIB_DRAW.h"

namespace {

// One unit per character.
struct FixedWidth final : LIB_DRAW::TextMeasure {
    // Counts one unit per byte of text, so in the split cases a room of 5 holds exactly five
    // characters and a room of 0.5 holds none.
    double textWidth(const std::string& text) override { return double(text.size()); }
};

}  // namespace

TEST(PlanText, SplitsAtTheLastFittingBreak) {
    struct Case {
        const char* text;
        float room;
        bool anywhere, restMayWrap;
        const char *first, *rest;
    };
    // Traced at room 5, "abc def" breaks at the space, which goes to neither part, while "abc-def"
    // keeps the hyphen on the first part. With no break in reach, as in "abcdef" at room 3, the
    // text is cut at the room, and a leading blank is no break. With restMayWrap false, or
    // anywhere true, the first part is filled to the room ("abc d"). A room too small for one
    // character still takes one, so "Wide" gives "W".
    const Case cases[] = {
        {"abc def", 5, false, true, "abc", "def"},
        {"abc-def", 5, false, true, "abc-", "def"},
        {"abcdef", 3, false, true, "abc", "def"},
        {"abc   def", 3, false, true, "abc", "def"},
        {"a bcdefgh", 4, false, true, "a", "bcdefgh"},
        {" abcdef", 3, false, true, " ab", "cdef"},
        {"abc defghijkl", 5, false, false, "abc d", "efghijkl"},
        {"abc defghijkl", 5, false, true, "abc", "defghijkl"},
        {"fits", 10, false, true, "fits", ""},
        {"", 0, false, true, "", ""},
        {"W", 0.5f, false, true, "W", ""},
        {"Wide", 0.5f, false, true, "W", "ide"},
        {"abc def", 5, true, true, "abc d", "ef"},
    };
    FixedWidth measure;
    for (const Case& c : cases) {
        // Seeded with other text so the check fails unless the call replaces both outputs, empty
        // results included.
        std::string first = "x", rest = "y";
        LIB_DRAW::splitTextToWidth(measure, c.text, c.room, c.anywhere, c.restMayWrap, first, rest);
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
}

TEST(PlanColours, ColourToHLS) {
    struct Case {
        int32_t colour;
        int16_t hue, lightness, saturation;
    };
    // Colours hold red in the low byte; hue is in degrees and lightness and saturation run 0 to
    // 255. For pale red, red 255 with green and blue 200 gives lightness (255 + 200) / 2 = 227.5,
    // so 228, and saturation 55 / (510 - 455) of full, which is 255.
    const Case cases[] = {
        {0x0000FF, 0, 128, 255},    // red: 127.5 rounds to the even 128
        {0xFF0000, 240, 128, 255},  // blue
        {0x00FF00, 120, 128, 255},  // green
        {0xC8C8FF, 0, 228, 255},    // pale red
        {0x008080, 60, 64, 255},    // olive
    };
    for (const Case& c : cases) {
        HLSColour h;
        Colours::colourToHLS(c.colour, h);
        EXPECT_EQ(h.hue, c.hue) << std::hex << c.colour;
        EXPECT_EQ(h.lightness, c.lightness) << std::hex << c.colour;
        EXPECT_EQ(h.saturation, c.saturation) << std::hex << c.colour;
    }
    // For a grey only the saturation is set, to 0; the hue the caller put in h stays, and
    // converting back gives the exact grey.
    for (int32_t grey : {0x000000, 0xFFFFFF, 0x808080}) {
        HLSColour h{77, 0, 99};
        Colours::colourToHLS(grey, h);
        EXPECT_EQ(h.saturation, 0);
        EXPECT_EQ(h.hue, 77);  // kept
        EXPECT_EQ(Colours::HLSToColour(h), grey);
    }
}

TEST(PlanColours, HLSToColourRoundTrips) {
    for (int32_t c : {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x3366CC, 0x80C0A0, 0x102030}) {
        HLSColour h;
        Colours::colourToHLS(c, h);
        const int32_t back = Colours::HLSToColour(h);
        // A channel may be off by up to 3 after the round trip through integer hue, lightness and
        // saturation.
        for (int shift : {0, 8, 16})
            EXPECT_NEAR((back >> shift) & 0xFF, (c >> shift) & 0xFF, 3) << std::hex << c;
    }
    // A hue of 360 gives the same colour as 0, and hue 0 at full saturation puts 255 in the red
    // byte.
    EXPECT_EQ(Colours::HLSToColour({360, 128, 255}), Colours::HLSToColour({0, 128, 255}));
    EXPECT_EQ(Colours::HLSToColour({0, 128, 255}) & 0xFF, 0xFF);
}

TEST(PlanColours, RampsGoRoundTheHueCircleAndEndAtTheirEnd) {
    const HLSColour from{350, 128, 255}, to{10, 128, 255};
    const double ts[] = {0, 0.25, 0.5, 0.75, 1};
    // From 350 to 10 the upward ramp crosses 360 over 20 degrees, 5 per quarter, and gives 360
    // itself at t = 0.5; the downward one goes the long way, 340 degrees at 85 per quarter.
    const int16_t up[] = {350, 355, 360, 5, 10}, down[] = {350, 265, 180, 95, 10};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Colours::interpolateHLS(from, to, ts[i], true).hue, up[i]) << ts[i];
        EXPECT_EQ(Colours::interpolateHLS(from, to, ts[i], false).hue, down[i]) << ts[i];
    }
    // A t outside 0 to 1 gives the start or the end hue.
    EXPECT_EQ(Colours::interpolateHLS(from, to, -0.5, true).hue, 350);
    EXPECT_EQ(Colours::interpolateHLS(from, to, 1.5, true).hue, 10);

    // Hues within 10 degrees or a grey end: the saturation runs through full
    // and still ends at the end's, without a jump.
    struct Ramp {
        int16_t fromS, toS;
    };
    for (const Ramp r : {Ramp{0, 200}, Ramp{100, 100}, Ramp{200, 50}}) {
        const HLSColour a{100, 100, r.fromS}, b{105, 150, r.toS};
        EXPECT_EQ(Colours::interpolateHLS(a, b, 0, false).saturation, r.fromS);
        const HLSColour end = Colours::interpolateHLS(a, b, 1, false);
        EXPECT_EQ(end.saturation, r.toS);
        EXPECT_EQ(end.lightness, 150);
        int previous = r.fromS;
        for (int k = 1; k <= 100; ++k) {
            const int s = Colours::interpolateHLS(a, b, k / 100.0, false).saturation;
            // Checked at each hundredth of t, a change of more than 12 counts as a jump.
            EXPECT_LE(std::abs(s - previous), 12) << r.fromS << " to " << r.toS << " at " << k;
            previous = s;
        }
    }
    // Two greys: the lightness ramps, hue and saturation of the richer end.
    const HLSColour g = Colours::interpolateHLS({10, 0, 5}, {20, 200, 8}, 0.5, true);
    // Saturations 5 and 8 both count as grey; 8 is higher, so that end's hue 20 and saturation 8
    // are taken, while the lightness is halfway, (0 + 200) / 2 = 100.
    EXPECT_EQ(g.lightness, 100);
    EXPECT_EQ(g.hue, 20);
    EXPECT_EQ(g.saturation, 8);
}
