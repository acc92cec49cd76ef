/*
 * Checks the text helpers behind the feature dialogs: number formatting and reading, decimal-place
 * handling, the messages each number box gives, text placement codes, annotation slots, and the
 * layer prompts. The first test runs under a comma-decimal locale, so any result that depends on
 * the locale's decimal separator would fail there. Each case compares an input with its exact
 * expected text or value, so a changed message or rounding rule shows up as a failed case.
 */
#include <gtest/gtest.h>

#include "CommaDecimalLocale.h"
#include "FeatureDialogTexts.h"

using namespace features_editor;

TEST(FeatureDialogTexts, NumberTextsFormatWithFullStopAndReadBackLeadingNumbers) {
    // The guard object keeps a comma-decimal locale active until the end of the test; the ASSERT
    // stops the test early if that locale could not be set.
    kvr::test::CommaDecimalLocale comma;
    ASSERT_TRUE(comma.active());
    // Zero formats as an empty string. Other values get three decimals with a full stop, so
    // 1234.5678 rounds to "1234.568".
    EXPECT_EQ(numberText(0), "");
    EXPECT_EQ(numberText(1.5f), "1.500");
    EXPECT_EQ(numberText(-0.25f), "-0.250");
    EXPECT_EQ(numberText(1234.5678f), "1234.568");
    const struct {
        const char* text;
        // Only the leading number is read: "2,5" stops at the comma and gives 2, "-3.25m" ignores
        // the unit, and unreadable or overflowing text such as "1E999" gives 0.
        float value;
    } reads[] = {{"", 0}, {"2.5", 2.5f}, {"2,5", 2}, {"abc", 0}, {"-3.25m", -3.25f}, {"1E999", 0}};
    for (const auto& r : reads) EXPECT_EQ(numberFromText(r.text), r.value) << r.text;
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A value too large to
    // use, such as 99999999, gives 0.
    EXPECT_EQ(decimalPlacesFromText("2.5"), 2);
    EXPECT_EQ(decimalPlacesFromText("3.5"), 4);
    EXPECT_EQ(decimalPlacesFromText("x"), 0);
    EXPECT_EQ(decimalPlacesFromText("99999999"), 0);
}

TEST(FeatureDialogTexts, DerivedDecimalPlacesCountZerosAfterTheFirstPoint) {
    // Only zeros between the first point and the next point count: "#,##0.00#" gives 2 because '#'
    // is not counted, and "0.0.00" gives 1.
    EXPECT_EQ(derivedDecimalPlaces(""), 0);
    EXPECT_EQ(derivedDecimalPlaces("0"), 0);
    EXPECT_EQ(derivedDecimalPlaces("0.000"), 3);
    EXPECT_EQ(derivedDecimalPlaces("#,##0.00#"), 2);
    EXPECT_EQ(derivedDecimalPlaces("0.0.00"), 1);
}

TEST(FeatureDialogTexts, NumberBoxesRefuseWhatTheirMessagesSay) {
    // These messages are compared character for character with what the helper returns.
    const char* sizeMsg = "The Feature size must be a positive Number.";
    const char* textMsg = "The Text size must be a positive Number.";
    const struct {
        NumberBox box;
        const char* text;
        // An empty box is accepted for every kind. Size boxes also accept 0 but refuse negatives,
        // text and comma decimals. Offset boxes accept negatives.
        const char* message;  // nullptr: accepted
    } cases[] = {
        {NumberBox::Size, "", nullptr},        {NumberBox::Size, "0", nullptr},
        {NumberBox::Size, "-1", sizeMsg},      {NumberBox::Size, "1,5", sizeMsg},
        {NumberBox::Size, "abc", sizeMsg},     {NumberBox::TextSize, "-0.5", textMsg},
        {NumberBox::TextSize, "2.5", nullptr}, {NumberBox::OffsetX, "-3", nullptr},
        {NumberBox::OffsetX, "x", "The Offset a Number."}, {NumberBox::OffsetY, "1,2", "The Offset must be a Number."},
        {NumberBox::OffsetY, "", nullptr},
    };
    for (const auto& c : cases) {
        const auto m = numberBoxMessage(c.box, c.text);
        if (c.message) EXPECT_EQ(m.value_or("(accepted)"), c.message) << c.text;
        else EXPECT_FALSE(m) << c.text;
    }
}

TEST(FeatureDialogTexts, TextPositionsRoundTripThroughTheOptions) {
    // Positions 1 to 7 survive the trip to a placement and back. Out-of-range codes such as 0 and
    // 8 fall back to {false, 2}.
    for (int16_t p = 1; p <= 7; ++p) EXPECT_EQ(textPositionOf(placementOf(p)), p);
    EXPECT_EQ(placementOf(0), (TextPlacement{false, 2}));
    EXPECT_EQ(placementOf(8), (TextPlacement{false, 2}));
    EXPECT_EQ(placementOf(4), (TextPlacement{true, 1}));
    EXPECT_EQ(textPositionOf({true, 3}), 7);
    // The first true argument picks the result (-1, 1 or 2), and no true argument gives 0.
    EXPECT_EQ(parallelOf(true, true, true), -1);
    EXPECT_EQ(parallelOf(false, true, true), 1);
    EXPECT_EQ(parallelOf(false, false, true), 2);
    EXPECT_EQ(parallelOf(false, false, false), 0);
}

TEST(FeatureDialogTexts, FreeAnnotationSlotTakesFirstEmptyElseGrowsByEleven) {
    // With an empty entry present, its index is returned and the vector keeps its size.
    std::vector<std::string> texts = {"a", "", "c"};
    EXPECT_EQ(freeAnnotationSlot(texts), 1);
    EXPECT_EQ(texts.size(), 3u);
    texts[1] = "b";
    // With no empty entry, the vector grows by eleven and the first new index is returned: 3
    // entries become 14 and slot 3 is used. Existing entries are kept.
    EXPECT_EQ(freeAnnotationSlot(texts), 3);
    EXPECT_EQ(texts.size(), 14u);
    EXPECT_EQ(texts[2], "c");
    std::vector<std::string> none;
    EXPECT_EQ(freeAnnotationSlot(none), 0);
    EXPECT_EQ(none.size(), 11u);
}

TEST(FeatureDialogTexts, NoChangeIgnoresCaseAndLayerMessagesReadAsShown) {
    // The comparison ignores case but not surrounding spaces, so "No Change " and "" are both
    // refused.
    EXPECT_TRUE(isNoChange("No Change"));
    EXPECT_TRUE(isNoChange("no change"));
    EXPECT_FALSE(isNoChange("No Change "));
    EXPECT_FALSE(isNoChange(""));
    EXPECT_EQ(missingLayerQuestion("ROADS"), "Layer ROADS does not exist.\r\n Do you want to create it?");
    EXPECT_EQ(invalidLayerMessage("a b"), "a b is not a valid layer name.\r\nIt must not include punctuation or spaces.");
}
