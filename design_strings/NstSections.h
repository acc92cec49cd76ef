#pragma once
// What one data line of a string file's sections does: the alignment
// sections, the vertical alignment position with its rail lines, the
// cross-section groups and the line file. Lines are gathered in a record
// that the reader puts into a slot only when the whole file was read well,
// so a failed read never leaves half a string in the table.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "StringTable.h"

namespace NEWSTRNG {

enum class Section {
    None,
    Horizontal,
    LeftVertical,
    RightVertical,
    Position,
    LeftCarriageway,
    RightCarriageway,
    LeftVerge,
    RightVerge,
    LeftBatter,
    RightBatter,
    LineFile,
    CentreVerge,
    Gauge,
};

// The section a header name selects (compared without case or trimming);
// None for a name it does not know.
Section sectionOfHeader(const std::string& name);

struct VapRow {
    double chainage = 0;
    DesignStrings::Cell leftOffset, leftEdgeOffset, rightOffset, rightEdgeOffset;
    // Written only by lines of 7 or more fields.
    std::optional<DesignStrings::Cell> leftLevelAdjust, rightLevelAdjust;
};

struct CrossRow {
    double chainage = 0;
    // Strip 1..5 at 0..4: crossfall, width, resoil.
    std::array<std::array<DesignStrings::Cell, 3>, DesignStrings::StripCount> strips;
};

enum class RailSide { None, Left, Centre, Right, Low };

struct StringRecord {
    std::vector<std::array<double, 7>> horizontal;
    std::vector<std::array<double, 3>> leftVertical, rightVertical;
    std::vector<VapRow> vap;
    std::optional<bool> lowRail;
    std::array<std::vector<CrossRow>, DesignStrings::CrossGroupCount> cross;
    std::optional<std::string> lineFile;
    RailSide railSide = RailSide::None;
};

// What the reader knows while it reads.
struct LineContext {
    bool alignmentOnly = false;
    int16_t version = 1;
};

// Splits a data line at commas: fields[1..count], trimmed, "Null" (any
// case) made empty; fields beyond the count read as empty (room for 20).
void splitDataLine(const std::string& line, std::vector<std::string>& fields, int& count);

// Reads one data line of the section into the record. A sixth strip raises
// subscript error 9 after the first five are kept.
void readSectionLine(Section section, const std::string& line, StringRecord& record, const LineContext& ctx);

// Puts the record into the slot: rows written from row 1, each group grown to
// its row count + 10 when its bound is smaller, counts set; the position and
// cross-section groups only when not alignment-only.
void commitRecord(const StringRecord& record, int slot, bool alignmentOnly);

}  // namespace NEWSTRNG
