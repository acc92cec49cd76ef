/*
 * Converts between stored feature attributes and what the dialog boxes show or accept. Numbers are
 * formatted to three decimals and read back leniently. Typed sizes and offsets are checked.
 * Annotation text positions are coded to and from before/after and value choices. Three exclusive
 * check boxes are folded into one orientation value. The helpers also find a free annotation slot
 * and build the layer-name messages.
 */
#include "FeatureDialogTexts.h"

#include <algorithm>
#include <cmath>

#include "LIB_STRG.h"
#include "RtFormat.h"
#include "RtNumber.h"

namespace features_editor {

// Exact 0 shows as an empty box, and numberFromText reads empty back as 0, so the value survives
// the round trip.
std::string numberText(float value) { return value == 0 ? std::string() : kvr::rt::Format(value, "0.000"); }

float numberFromText(const std::string& text) {
    if (text.empty()) return 0;
    try {
        return static_cast<float>(kvr::rt::Val(text));
    } catch (...) {
        return 0;  // beyond the range of a number
    }
}

int16_t decimalPlacesFromText(const std::string& text) {
    try {
        return kvr::rt::CInt(kvr::rt::Val(text));
    } catch (...) {
        return 0;
    }
}

int16_t derivedDecimalPlaces(const std::string& numberFormat) {
    const auto dot = numberFormat.find('.');
    if (dot == std::string::npos) return 0;
    int16_t n = 0;
    // Counting stops at the first character after the dot that is not "0". For example, "0.00#"
    // has its dot at 1 and gives 2, while "#,##0" has no dot and gives 0.
    for (size_t i = dot + 1; i < numberFormat.size() && numberFormat[i] == '0'; ++i) ++n;
    return n;
}

std::optional<std::string> numberBoxMessage(NumberBox box, const std::string& text) {
    // Empty text counts as numeric, so a cleared box passes every case. The sign is only tested
    // once the text is known to be numeric.
    const bool numeric = text.empty() || kvr::rt::IsNumeric(text);
    const bool negative = numeric && numberFromText(text) < 0;
    switch (box) {
    case NumberBox::Size:
        if (!numeric || negative) return "The Feature size must be a positive Number.";
        break;
    case NumberBox::OffsetX:
        if (!numeric) return "The Offset a Number.";
        break;
    case NumberBox::OffsetY:
        if (!numeric) return "The Offset must be a Number.";
        break;
    case NumberBox::TextSize:
        if (!numeric || negative) return "The Text size must be a positive Number.";
        break;
    }
    return std::nullopt;
}

TextPlacement placementOf(int16_t textPosition) {
    // Position 7 means alone, and its after flag reads as false. Otherwise an even position means
    // after, and (position - 1) / 2 picks the value. For example, 4 gives after northing and 5
    // gives before level. Out-of-range positions return the default, before level.
    if (textPosition == 7) return {false, 3};
    if (textPosition < 1 || textPosition > 7) return {};
    return {textPosition % 2 == 0, (textPosition - 1) / 2};
}

int16_t textPositionOf(const TextPlacement& placement) {
    // This is the inverse of placementOf for 1 to 6. For example, before easting gives 1 and after
    // level gives 6. Alone ignores the after flag.
    if (placement.withValue == 3) return 7;
    return static_cast<int16_t>(2 * placement.withValue + (placement.after ? 2 : 1));
}

int16_t parallelOf(bool parallel, bool reverse, bool square) {
    // The checks run in a fixed order, so with several boxes ticked parallel beats reverse, and
    // reverse beats square.
    if (parallel) return -1;
    if (reverse) return 1;
    if (square) return 2;
    return 0;
}

int freeAnnotationSlot(std::vector<std::string>& texts) {
    // A cleared entry is reused before the list grows. For example, a full list of 3 returns slot
    // 3 and grows to 14, leaving 4 to 13 empty for the next calls.
    const auto free = std::find(texts.begin(), texts.end(), std::string());
    if (free != texts.end()) return static_cast<int>(free - texts.begin());
    const int slot = static_cast<int>(texts.size());
    texts.resize(texts.size() + 11);
    return slot;
}

bool isNoChange(const std::string& text) {
    // Each text character is lowercased and compared with an all-lowercase literal, so "NO CHANGE"
    // matches but surrounding spaces do not.
    static const std::string noChange = "no change";
    return text.size() == noChange.size() &&
           std::equal(text.begin(), text.end(), noChange.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

std::string missingLayerQuestion(const std::string& name) {
    return "Layer " + name + " does not exist." + LIB_STRG::LineBreak + " Do you want to create it?";
}

std::string invalidLayerMessage(const std::string& name) {
    return name + " is not a valid layer name." + LIB_STRG::LineBreak + "It must not include punctuation or spaces.";
}

}  // namespace features_editor
