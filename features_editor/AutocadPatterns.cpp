/*
 * Turns the items of an exchange linetype pattern into strokes and appends them to the
 * registered-styles table. PreparePattern refuses patterns with shapes or texts and ensures at
 * least one element after the alignment field. PatternStrokes walks the items from 1, turning
 * lengths into (start, end) pairs along x. StoreLine runs both steps inside a StepRunner step and
 * writes the result after the stroke rows of the table's last entry.
 */
#include "AutocadPatterns.h"

#include <cmath>

#include "Errors.h"
#include "RtNumber.h"
#include "ShortestNumber.h"
#include "RtText.h"

namespace Lib_Autocad {

namespace {

constexpr float dotLength = 0.01f;

std::vector<std::string> splitItems(const std::string& pattern) {
    std::vector<std::string> items;
    if (pattern.empty()) return items;
    size_t start = 0;
    for (;;) {
        const size_t comma = pattern.find(',', start);
        // The last item runs to the end of the text, so "A,.5," gives a final empty item.
        items.push_back(pattern.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return items;
        start = comma + 1;
    }
}

// The leading number of an item; an item beyond the number range counts as none.
double elementValue(const std::string& item) {
    try {
        return kvr::rt::Val(item);
    } catch (const kvr::rt::Error&) {
        return 0.0;
    }
}

}  // namespace

bool PreparePattern(std::string& pattern, std::vector<std::string>& items) {
    // Shapes and texts are bracketed elements (or name a shape file or the
    // standard text style); strokes alone cannot draw them.
    const std::string lower = kvr::rt::LCase(pattern);
    if (lower.find_first_of("[]") != std::string::npos || lower.find(".shx") != std::string::npos ||
        lower.find(",standard,") != std::string::npos)
        return false;
    items = splitItems(pattern);
    // Only the empty pattern gives no items: it becomes ",0", that is an empty alignment field and
    // one dot.
    if (items.size() == 1 || items.empty()) {
        pattern += items.empty() ? ",0" : ",1";
        items = splitItems(pattern);
    }
    return items.size() >= 2;
}

std::vector<std::pair<float, float>> PatternStrokes(const std::vector<std::string>& items) {
    std::vector<std::pair<float, float>> dashes;
    dashes.reserve(100);
    double gap = 0;
    // Positions add up in decimals (.3 and .15 end at .45), each stored as
    // the single nearest to it, so no single's rounding is carried on.
    const double dot = kvr::num::widened(dotLength);
    double lastEnd = 0;
    for (size_t i = 1; i < items.size(); ++i) {
        // An item that Val reads as 0, or one that raises a runtime error, becomes a dot.
        const double v = elementValue(items[i]);
        // Example "A,.5,-.25,0,-.25": .5 gives (0,.5), -.25 adds a gap, 0 gives the dot (.75,.76),
        // and the final gap makes the closing dot (1.01,1.02).
        if (v >= 0) {
            const double start = lastEnd + gap;
            lastEnd = start + (v == 0 ? dot : v);
            dashes.emplace_back(static_cast<float>(start), static_cast<float>(lastEnd));
            gap = 0;
        } else {
            // Several negative items in a row add up to one gap before the next stroke.
            gap += std::fabs(v);
        }
    }
    if (gap > 0) {
        const double start = lastEnd + gap;
        dashes.emplace_back(static_cast<float>(start), static_cast<float>(start + dot));
    }
    return dashes;
}

bool StoreLine(const std::string& name, const std::string& description, const std::vector<std::string>& items,
               int32_t slot, CadStyleTable& t) {
    bool stored = false;
    Errors::StepRunner run("Store Line");
    run.step([&] {
        const std::vector<std::pair<float, float>> dashes = PatternStrokes(items);
        const int n = static_cast<int>(dashes.size());
        if (n < 1) return;
        // The table's indices are 16-bit, so slots beyond 32767 raise the runtime overflow, and
        // the step stores nothing.
        if (slot < 0 || slot > 32767) throw kvr::rt::Error(6, "Overflow");
        const size_t s = static_cast<size_t>(slot);
        if (s >= t.StyleStrokeCount.size()) {
            t.StyleStrokeCount.resize(s + 1);
            t.StyleFirstStroke.resize(s + 1);
            t.StyleHeaders.resize(s + 1);
        }
        // An empty table starts at entry 0, so the new strokes follow its rows.
        if (t.LastStyleIndex < 0) t.LastStyleIndex = 0;
        const size_t li = static_cast<size_t>(t.LastStyleIndex);
        // The new rows start right after those of the entry stored last, not after entry `slot`:
        // with the last entry at first 10, count 3, a four-stroke style takes rows 13 to 16.
        const int first = t.StyleFirstStroke[li] + t.StyleStrokeCount[li];
        const int last = first + n - 1;
        if (last > 32767 || n > 32767) throw kvr::rt::Error(6, "Overflow");
        if (static_cast<size_t>(last) >= t.StrokeX1.size()) {
            // Grown with 100 spare rows so the next styles seldom resize all four arrays.
            const size_t size = static_cast<size_t>(last) + 101;
            t.StrokeX1.resize(size);
            t.StrokeY1.resize(size);
            t.StrokeX2.resize(size);
            t.StrokeY2.resize(size);
        }
        // The leading "-" goes before the name in the stored header line.
        t.StyleHeaders[s] = "-" + name + "," + description;
        t.StyleFirstStroke[s] = static_cast<int16_t>(first);
        t.LastStyleIndex = static_cast<int16_t>(slot);
        t.StyleStrokeCount[s] = static_cast<int16_t>(n);
        for (int j = 0; j < n; ++j) {
            const size_t r = static_cast<size_t>(first + j);
            // The singles as the decimals they stand for (0.6f is 0.6), so
            // the file gets ".6" as 0.6 and not the single's binary noise.
            t.StrokeX1[r] = kvr::num::widened(dashes[static_cast<size_t>(j)].first);
            t.StrokeX2[r] = kvr::num::widened(dashes[static_cast<size_t>(j)].second);
            // Every stroke lies on the x axis.
            t.StrokeY1[r] = 0;
            t.StrokeY2[r] = 0;
        }
        // Set only once all arrays are written; the list row and the description width follow.
        stored = true;
        t.rows.push_back({name, description});
        t.updateDescriptionWidth();
    });
    return stored;
}

}  // namespace Lib_Autocad
