/*
 * Checks the Rescale dialog's two texts in order (blank minimum, then each box for blank and
 * numeric, then equal values) and returns at the first failure with its message and the box to
 * refocus. An accepted result carries the texts, exchanged when the maximum reads lower.
 */
#include "RescaleValues.h"

#include "RtNumber.h"
#include "RtText.h"

namespace features_editor {

RescaleCheck checkRescaleValues(const std::string& minText, const std::string& maxText) {
    RescaleCheck c;
    c.minText = minText;
    c.maxText = maxText;
    auto refuse = [&c](const char* message, int box) {
        c.message = message;
        c.focusBox = box;
        return c;
    };
    if (kvr::rt::Trim(minText).empty()) return refuse("Max / Min values cannot be blank. Please enter a value", 0);
    const std::string* texts[2] = {&minText, &maxText};
    for (int box = 0; box < 2; ++box) {
        // Only the maximum reaches this blank test, since a blank minimum was refused above.
        if (kvr::rt::Trim(*texts[box]).empty()) return refuse("Value cannot be blank. Please enter a value", box);
        if (!kvr::rt::IsNumeric(*texts[box])) return refuse("Value must be numeric. Please re-enter value.", box);
    }
    const double low = kvr::rt::Val(minText);
    const double high = kvr::rt::Val(maxText);
    if (low == high) return refuse("Value cannot be Identical. Please reenter a value", 1);
    if (high < low) std::swap(c.minText, c.maxText);
    c.accepted = true;
    return c;
}

}  // namespace features_editor
