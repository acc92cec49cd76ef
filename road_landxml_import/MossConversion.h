#pragma once
// Turning one road-design string of the tables into a design string of the
// program-wide string table: its horizontal elements (straights, arcs and
// transitions) and, on request, its levels as the left vertical alignment.
#include <cstdint>
#include <vector>

namespace ThreeDRend {

struct ConversionRequest {
    // Entry of the string table.
    int32_t mossIndex = 0;
    // Slot to fill; below 0 asks for one. Holds the slot used afterwards.
    int slot = -1;
    // Convert into an existing design string of the same name, keeping its
    // other data or its alignments.
    bool keepOtherData = false;
    bool keepAlignments = false;
    bool doHorizontal = true;
    bool doVertical = false;
};

// Converts; returns false when the conversion ended on an error, a refused
// question or a cancelled start chainage (what was written stays).
bool convertMossStrings(ConversionRequest& request);

// Fits one vertical curve through entries first to last of the chainages and
// levels (the circle through the first, the middle and the last entry, its
// radius negative on a crest) and writes it to curves[first .. last - 1].
void fitVerticalCurve(const std::vector<double>& chainages, const std::vector<double>& levels,
                      std::vector<double>& curves, int first, int last, bool roundRadius, double radiusRounding);

}  // namespace ThreeDRend
