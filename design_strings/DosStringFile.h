#pragma once
// The DOS string files: the .STG (horizontal and vertical alignments,
// cross-falls, offsets) and the .VRG (verges and batters) of a string, read
// item by item. Items are separated by commas or line ends; blanks before an
// item and blank lines are skipped; a number also ends at a blank; a text is
// either in double quotes or runs to the next comma or line end. Only the
// order of the items counts, not the lines.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Errors {
class StepRunner;
}

namespace STRINGs {

struct DosXfallRow {
    double chainage = 0;
    float leftXfall = 0;
    std::string leftEdgeString;
    float rightXfall = 0;
    std::string rightEdgeString;
    int16_t extra = 0;
};

struct DosOffsetRow {
    double chainage = 0;
    float leftAlignOffset = 0, leftEdgeOffset = 0, rightAlignOffset = 0, rightEdgeOffset = 0;
};

struct DosVergeRow {
    double chainage = 0;
    float vergeWidth = 0, kerbHeight = 0, vergeEndHeight = 0, batterGradient = 0, batterWidth = 0;
    std::string batterString;
};

struct DosStgRecord {
    std::vector<std::array<double, 7>> horizontal;
    std::vector<std::array<double, 3>> leftVertical;
    std::vector<DosXfallRow> xfall;
    std::vector<DosOffsetRow> offsets;
    std::vector<std::array<double, 3>> rightVertical;
};

struct DosVrgRecord {
    std::vector<DosVergeRow> left, right;
};

enum class DosParse {
    Read,   // every section read
    Ended,  // the file ended inside a section
    Failed  // an item could not be read and the user did not go on
};

// Reads the text of a .STG file. An item that is not what its place needs
// (a text for a number, a count beyond 16 bits) is reported through the
// runner, with the file name and line; its answer retries the item, skips it
// (it reads as 0) or ends the read (Failed). The right vertical alignment is
// optional: nothing but blanks after the offsets leaves it empty.
DosParse parseStgText(const std::string& text, const std::string& fileName, DosStgRecord& record,
                      Errors::StepRunner& run);
// The same for a .VRG file: both sides are required.
DosParse parseVrgText(const std::string& text, const std::string& fileName, DosVrgRecord& record,
                      Errors::StepRunner& run);

}  // namespace STRINGs
