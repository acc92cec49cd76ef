// The layout arithmetic of the shared dialogs, case by case in twips.
#include <gtest/gtest.h>

#include "DialogLayout.h"

using namespace DialogLayout;

namespace {

// Builds the metrics for one message case: the prompt is always 195 high and, unless a case passes
// others, 1000 wide on a 19200 by 15360 screen.
MessageMetrics metrics(std::vector<double> captions, double promptWidth = 1000, double screenWidth = 19200,
                       double screenHeight = 15360) {
    MessageMetrics m;
    m.promptWidth = promptWidth;
    m.promptHeight = 195;
    m.screenWidth = screenWidth;
    m.screenHeight = screenHeight;
    m.captionWidths = std::move(captions);
    return m;
}

}  // namespace

// Every caption here is at most 945, and 945 plus the 300 a caption needs stays within the 1245
// design width, so no button grows. Each button takes 1245 plus a 245 gap, so lefts step by 1490,
// and every button sits 300 below the 195-high prompt, at 495.
TEST(GeneralMessageLayout, ShortCaptionsMakeARowOfDesignWidthButtons) {
    const auto l = layoutGeneralMessage(metrics({500, 945, 900}), false);
    EXPECT_FALSE(l.stacked);
    EXPECT_EQ(l.itemWidth, 1245);
    EXPECT_EQ(l.formWidth, 4470);  // three buttons of 1245, 245 apart
    EXPECT_EQ(l.formHeight, 195 + 1260);
    ASSERT_EQ(l.items.size(), 3u);
    EXPECT_EQ(l.items[0].left, 0);
    EXPECT_EQ(l.items[1].left, 1490);
    EXPECT_EQ(l.items[2].left, 2980);
    for (const auto& it : l.items) EXPECT_EQ(it.top, 495);
    // Centred on the screen, then 100 further left: (19200 - 4470) / 2 - 100 = 7265.
    EXPECT_EQ(l.formLeft, (19200 - 4470) / 2 - 100);
    EXPECT_EQ(l.formTop, 6852);  // (15360 - 1455) / 2 - 100 = 6852.5, half to even
}

// The row of two is 2 × 1490 = 2980, narrower than the 5000 prompt plus 400, so the form takes
// 5400 and the row is centred in it: the first left is (5400 - 2980) / 2 = 1210.
TEST(GeneralMessageLayout, AWidePromptWidensTheRowAndCentresTheButtons) {
    const auto l = layoutGeneralMessage(metrics({500, 500}, 5000), false);
    EXPECT_EQ(l.formWidth, 5400);
    EXPECT_EQ(l.items[0].left, (5400 - 2 * 1490) / 2);
    // A caption wider than the design button widens every button.
    const auto wide = layoutGeneralMessage(metrics({500, 1500}), false);
    // A 1500 caption plus 300 gives 1800, beyond the 1245 design, and both buttons take that
    // width.
    EXPECT_EQ(wide.itemWidth, 1800);
    EXPECT_EQ(wide.formWidth, 2 * (1800 + 245));
}

// Three quarters of the 19200 screen is 14400. Stacked, the form is one button wide plus 300, and
// each button after the first adds 555 to the height and to its top; the column is centred and
// moved 50 left, so every left is (4600 - 4300) / 2 - 50 = 100.
TEST(GeneralMessageLayout, ARowWiderThanThreeQuartersOfTheScreenStacksWhenTheColumnFits) {
    // Four buttons of 4000 + 300: a row of 18180 > 14400.
    const auto l = layoutGeneralMessage(metrics({4000, 4000, 4000, 4000}), false);
    EXPECT_TRUE(l.stacked);
    EXPECT_EQ(l.formWidth, 4300 + 300);
    EXPECT_EQ(l.formHeight, 195 + 1260 + 3 * (405 + 150));
    EXPECT_EQ(l.items[0].left, (4600 - 4300) / 2 - 50);
    EXPECT_EQ(l.items[0].top, 495);
    EXPECT_EQ(l.items[1].top, 495 + 555);
    EXPECT_EQ(l.items[3].top, 495 + 3 * 555);
    EXPECT_EQ(l.items[3].left, l.items[0].left);

    // A column taller than the screen stays a row, at its own height.
    const auto row = layoutGeneralMessage(metrics({4000, 4000, 4000, 4000}, 1000, 19200, 2500), false);
    EXPECT_FALSE(row.stacked);
    EXPECT_EQ(row.formWidth, 4 * (4300 + 245));
    EXPECT_EQ(row.formHeight, 195 + 1260);
    // Centred and moved 100 left: (19200 - 18180) / 2 - 100 = 410. In the next case two 9300
    // buttons make a row of 2 × 9545 = 19090, a 2010-high column does not fit 2000, and (19200 -
    // 19090) / 2 - 100 = -45 is held at 0.
    EXPECT_EQ(row.formLeft, (19200 - 18180) / 2 - 100);
    // A form wider than the screen keeps its left edge on it.
    EXPECT_EQ(layoutGeneralMessage(metrics({9000, 9000}, 1000, 19200, 2000), false).formLeft, 0);
}

// Colour mode adds 525 to the height and puts OK and Cancel one row below the buttons, at 495 +
// 405 + 150 = 1050. Both are placed from the form's middle, 4470 / 2 = 2235: OK starts 1195 left
// of it and Cancel 100 right of it.
TEST(GeneralMessageLayout, ColourModeAddsRoomAndPlacesOkAndCancelUnderTheItems) {
    const auto l = layoutGeneralMessage(metrics({500, 500, 500}), true);
    EXPECT_EQ(l.formHeight, 195 + 1260 + 525);
    EXPECT_EQ(l.okCancelTop, 495 + 405 + 150);
    EXPECT_EQ(l.okLeft, 2235 - 1195);
    EXPECT_EQ(l.cancelLeft, 2235 + 100);

    const auto stacked = layoutGeneralMessage(metrics({4000, 4000, 4000, 4000}), true);
    ASSERT_TRUE(stacked.stacked);
    EXPECT_EQ(stacked.okCancelTop, 495 + 4 * 555);  // below the last item
}

// The tag is a space, the count and a capital C in colour mode; parsing also takes a lower-case c,
// and an empty tag gives a count of 0.
TEST(GeneralMessageLayout, TagCarriesTheCountAndColourMode) {
    EXPECT_EQ(messageTag(3, false), " 3");
    EXPECT_EQ(messageTag(2, true), " 2C");
    const auto r = parseMessageTag(" 4c");
    EXPECT_EQ(r.count, 4);
    EXPECT_TRUE(r.colourMode);
    EXPECT_FALSE(parseMessageTag(" 4").colourMode);
    EXPECT_EQ(parseMessageTag("").count, 0);
}

// The letter is the character after a lone ampersand; a doubled ampersand is a literal one, a
// trailing ampersand marks nothing, no letter is expected for "&&&X", and a letter of more than
// one byte such as Ü comes back whole.
TEST(GeneralMessageLayout, AccessLetters) {
    const struct {
        const char* caption;
        const char* letter;
    } cases[] = {
        {"&No", "N"}, {"Yes", ""}, {"Save &As", "A"}, {"A&&B", ""}, {"End&", ""}, {"&&&X", ""}, {"&Übernehmen", "Ü"},
    };
    for (const auto& c : cases) EXPECT_EQ(accessLetter(c.caption), c.letter) << c.caption;
}

TEST(GeneralMessageLayout, TextOnDarkColoursIsWhite) {
    const struct {
        int32_t colour;
        bool white;
    } cases[] = {
        {0x000040, true},    // measure 64
        {0x0000FF, false},   // 255
        {0x00C800, false},   // about 200.8
        {0x00C000, true},    // about 192.8
        {0xFFFFFF, false},
        {0x000000, true},
        {0xC80000, false},   // blue divided by 65535: about 200.003
        {0xC70000, true},    // about 199.003
    };
    for (const auto& c : cases) EXPECT_EQ(needsWhiteText(c.colour), c.white) << std::hex << c.colour;
    // Pins the measure itself to three decimals, not only the side of the cut-off it falls on.
    EXPECT_NEAR(colourMeasure(0x00C800), 200.784, 0.001);
}

// The widest option, 800, gives a first width of 3780; the caption is 370 narrower, 3410, and the
// prompt's height is asked for at exactly that width. Options start at 990 and step by 360, the
// form ends 1800 below the last option's top, and OK and Cancel are placed from the middle, 3780 /
// 2 = 1890.
TEST(OptionDlgLayout, SizesFromTheWidestOptionAndTheWrappedPrompt) {
    double askedWidth = 0;
    const auto l = layoutOptionDlg({500, 800, 600}, 19200, 15360, [&](double w) {
        askedWidth = w;
        return 195.0;
    });
    EXPECT_EQ(l.firstWidth, 2900 + 880);
    EXPECT_EQ(l.firstHeight, 2 * 360 + 2760);
    EXPECT_EQ(l.captionWidth, 3780 - 370);
    EXPECT_EQ(askedWidth, 3410);
    EXPECT_EQ(l.line1Y, 780);  // at least 780
    ASSERT_EQ(l.options.size(), 3u);
    EXPECT_EQ(l.options[0].top, 990);
    EXPECT_EQ(l.options[2].top, 990 + 720);
    EXPECT_EQ(l.options[1].left, 180);
    EXPECT_EQ(l.options[1].width, 3410);
    EXPECT_EQ(l.width, 3780);
    EXPECT_EQ(l.height, 990 + 720 + 1800);
    EXPECT_EQ(l.line2Y, l.height - 1320);
    EXPECT_EQ(l.okLeft, 1890 - 850);
    EXPECT_EQ(l.cancelLeft, 1890 + 470);
    EXPECT_EQ(l.buttonsTop, l.height - 1020);
    EXPECT_EQ(l.left, (19200 - 3780) / 2);

    // A tall prompt pushes the options down.
    const auto tall = layoutOptionDlg({500, 800}, 19200, 15360, [](double) { return 1000.0; });
    // A prompt 1000 high moves the first line to 1295, past its 780 floor.
    EXPECT_EQ(tall.line1Y, 1295);
}

// A 30000 option cannot fit, so the width is the screen's less 2120, that is 17080. Sixty options
// 360 apart would run past 15360, so the height is held at the screen height.
TEST(OptionDlgLayout, AnOptionWiderThanTheScreenAllowsMakesTheWindowScreenWidthLess2120) {
    const auto l = layoutOptionDlg({500, 30000}, 19200, 15360, [](double) { return 195.0; });
    EXPECT_EQ(l.width, 19200 - 2120);
    // Many options: the height stops at the screen's.
    const auto many = layoutOptionDlg(std::vector<double>(60, 100.0), 19200, 15360, [](double) { return 195.0; });
    EXPECT_EQ(many.height, 15360);
}

// Across the cases the form is the item width plus 2030: 2000 gives 4030, 1275 gives 3305 and 3000
// gives 5030. A given minimum is taken only for the usage "Strings"; otherwise short items still
// get 2000, and only a 3000 item widens past it.
TEST(ListDialogLayout, WidthsFollowTheLongestItem) {
    const struct {
        const char* usage;
        double minimum;
        std::vector<double> items;
        double formWidth;
    } cases[] = {
        {"", 2000, {}, 4030},
        {"", 2000, {500, 900}, 4030},
        {"Strings", 1275, {500, 900}, 3305},
        {"strings", 1275, {500}, 4030},  // only the exact word
        {"", 2000, {3000}, 5030},
        {"Strings", 3000, {500}, 5030},  // only grows while loaded
    };
    for (const auto& c : cases) {
        const auto w = selectorItemWidth(c.usage, c.minimum, c.items);
        EXPECT_EQ(layoutListDialog(w).formWidth, c.formWidth) << c.usage;
    }
    // An item width of 3000 gives a list 200 wider and a prompt of 4685; an empty multi-select
    // list puts its buttons at 2545 and None at 3205.
    const auto l = layoutListDialog(3000);
    EXPECT_EQ(l.listWidth, 3200);
    EXPECT_EQ(l.promptWidth, 4685);
    EXPECT_EQ(layoutListDialog(multiselectItemWidth({})).buttonsLeft, 2545);
    EXPECT_EQ(layoutListDialog(multiselectItemWidth({})).noneLeft, 3205);
}

// The box opens at the focus plus the given offsets, 1000 + 300 and 2000 + 400, and is held at
// least 5000 from the right and bottom edges: 18200 becomes 14200 and 12000 becomes 10360.
TEST(InputBoxPosition, OpensAtTheFocusKeptInsideTheScreen) {
    const auto p = inputBoxPosition(1000, 2000, 300, 400, 19200, 15360);
    EXPECT_EQ(p.x, 1300);
    EXPECT_EQ(p.y, 2400);
    // The focus 1000 twips from the right edge: 5000 twips left of it.
    const auto r = inputBoxPosition(18000, 12000, 200, 0, 19200, 15360);
    EXPECT_EQ(r.x, 19200 - 5000);
    EXPECT_EQ(r.y, 15360 - 5000);
}

// The value starts at its design left or 60 past the caption's right edge, whichever is further
// right: 120 + 600 + 60 = 780, while 120 + 420 + 60 exactly equals the 600 design.
TEST(CaptionValueLayout, AValueStartsAtItsDesignOrAGapAfterItsCaption) {
    const struct {
        double design, captionLeft, captionWidth, left;
    } cases[] = {
        {600, 120, 300, 600},    // room to spare
        {600, 120, 420, 600},    // exactly the gap left
        {600, 120, 600, 780},    // the caption reaches past the design
        {1320, 120, 1500, 1680}, // "Slope Distance:" in a wide font
    };
    for (const auto& c : cases)
        EXPECT_EQ(valueLeft(c.design, c.captionLeft, c.captionWidth), c.left) << c.captionWidth;
}

// A point frame is its widest value's right edge plus 120, never under the 2415 design, and Frame
// 2 starts 105 after it. The bottom frame is the larger of the totals' right plus 120 and the two
// point frames side by side. The form is 60 wider than that, and OK is centred at (formWidth -
// 1155) / 2, e.g. (6060 - 1155) / 2 = 2452.5.
TEST(InfoDlgLayout, FramesWidenForTheirWidestValueAndNeverNarrow) {
    const struct {
        double pointRight, totalsRight;
        InfoLayout expected;
    } cases[] = {
        {900, 1500, {2415, 2520, 4935, 4995, 1920}},   // the design
        {2295, 4815, {2415, 2520, 4935, 4995, 1920}},  // values reach exactly the margins
        {2580, 1500, {2700, 2805, 5505, 5565, 2205}},  // a long coordinate widens both point frames
        {900, 5880, {2415, 2520, 6000, 6060, 2452.5}}, // a long total widens only the bottom frame
    };
    for (const auto& c : cases) {
        const InfoLayout l = layoutInfoDlg(c.pointRight, c.totalsRight);
        EXPECT_EQ(l.pointFrameWidth, c.expected.pointFrameWidth) << c.pointRight << " " << c.totalsRight;
        EXPECT_EQ(l.frame2Left, c.expected.frame2Left);
        EXPECT_EQ(l.frame1Width, c.expected.frame1Width);
        EXPECT_EQ(l.formWidth, c.expected.formWidth);
        EXPECT_EQ(l.okLeft, c.expected.okLeft);
    }
}
