#pragma once
// The program-wide table of design strings: five slots (0 to 4), each field
// of a string one element of an array indexed by slot and, for element data,
// by a 1-based row. Every group of row arrays shares one upper row bound for
// the five slots; it only grows, keeping every slot's rows, so rows beyond a
// slot's count are left-overs of earlier strings. An index outside a bound
// raises subscript error 9.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Variant.h"

namespace DesignStrings {

inline constexpr int SlotCount = 5;
inline constexpr int StripCount = 5;

// A cell of the position and cross-section strips: nothing, a text or a
// number. Nothing and the empty text give no value.
using Cell = kvr::rt::Variant;
bool cellAbsent(const Cell& c);
// The number a cell gives: a number as it is, a text its leading number,
// nothing 0.
double cellNumber(const Cell& c);
// True when the cell holds a number or a text that reads as one; a cell
// never written counts as the number 0.
bool cellNumeric(const Cell& c);
// Cells compare as the table's values: numbers by value, texts without
// case, a number never equals a text, a cell never written equals 0 and "".
bool cellsEqual(const Cell& a, const Cell& b);

// Checks a slot number (error 9 outside 0 to 4).
void checkSlot(int slot);

// One array (slot, row 1..upper).
template <class T>
class RowArray {
public:
    RowArray() { growTo(10); }
    explicit RowArray(int32_t upper) { growTo(upper); }
    int32_t upper() const { return upper_; }
    void growTo(int32_t upper) {
        if (upper <= upper_) return;
        std::vector<T> next(size_t(SlotCount) * size_t(upper + 1));
        for (int s = 0; s < SlotCount; ++s)
            for (int32_t r = 1; r <= upper_; ++r) next[index(s, r, upper)] = data_[index(s, r, upper_)];
        data_ = std::move(next);
        upper_ = upper;
    }
    T& operator()(int slot, int32_t row) { return data_[checked(slot, row)]; }
    const T& operator()(int slot, int32_t row) const { return data_[checked(slot, row)]; }

private:
    static size_t index(int s, int32_t r, int32_t upper) { return size_t(s) * size_t(upper + 1) + size_t(r); }
    size_t checked(int slot, int32_t row) const;
    std::vector<T> data_;
    int32_t upper_ = 0;
};

// One strip array (slot, strip 1..5, row 1..upper).
class StripArray {
public:
    StripArray() { growTo(10); }
    int32_t upper() const { return strips_[0].upper(); }
    void growTo(int32_t upper) {
        for (auto& a : strips_) a.growTo(upper);
    }
    Cell& operator()(int slot, int strip, int32_t row);
    const Cell& operator()(int slot, int strip, int32_t row) const;

private:
    std::array<RowArray<Cell>, StripCount> strips_;
};

// Horizontal alignment records.
struct HorizontalGroup {
    RowArray<double> chainStart, chainOrigin, eOrigin, nOrigin, Borigin, sRad, sRL;
    int32_t upper() const { return chainStart.upper(); }
    void growTo(int32_t n);
};

// One vertical alignment (left or right).
struct VerticalGroup {
    VerticalGroup() : chainage(20), level(20), curveRadius(20) {}
    RowArray<double> chainage, level, curveRadius;
    int32_t upper() const { return chainage.upper(); }
    void growTo(int32_t n);
};

// The vertical alignment position.
struct VapGroup {
    RowArray<double> vapChainage;
    RowArray<Cell> vapLeftOffset, vapLeftEdgeOffset, vapRightOffset, vapRightEdgeOffset, vapLeftLevelAdjust,
        vapRightLevelAdjust;
    int32_t upper() const { return vapLeftOffset.upper(); }
    void growTo(int32_t n);
};

// The seven cross-section groups.
enum CrossGroup : int {
    LeftCarriageway,
    RightCarriageway,
    LeftVerge,
    RightVerge,
    LeftBatter,
    RightBatter,
    CentreVerge,
    CrossGroupCount
};
// Values per strip: 2 for a carriageway (crossfall, width), 3 otherwise (and resoil).
int stripWidthOf(CrossGroup g);

struct CrossSectionGroup {
    std::array<int32_t, SlotCount> count{};
    RowArray<double> chainage;
    StripArray xfall, width, resoil;  // resoil unused for the carriageways
    int32_t upper() const { return chainage.upper(); }
    void growTo(int32_t n);
};

// Carriageway cross-falls of a DOS string (percent; an edge string names
// another string that gives the edge instead).
struct DosXfallGroup {
    RowArray<double> chainage;
    RowArray<float> leftXfall, rightXfall;
    RowArray<std::string> leftEdgeString, rightEdgeString;
    RowArray<int16_t> extra;
    int32_t upper() const { return chainage.upper(); }
    void growTo(int32_t n);
};

// Alignment and edge offsets of a DOS string (-1 alignment offset: none).
struct DosOffsetGroup {
    RowArray<double> chainage;
    RowArray<float> leftAlignOffset, leftEdgeOffset, rightAlignOffset, rightEdgeOffset;
    int32_t upper() const { return chainage.upper(); }
    void growTo(int32_t n);
};

// One side's verge and batter of a DOS string.
struct DosVergeGroup {
    RowArray<double> chainage;
    RowArray<float> vergeWidth, kerbHeight, vergeEndHeight, batterGradient, batterWidth;
    RowArray<std::string> batterString;
    int32_t upper() const { return chainage.upper(); }
    void growTo(int32_t n);
};

struct DesignStringTable {
    // Slot header.
    std::array<bool, SlotCount> stringInUse{};
    std::array<std::string, SlotCount> stringName{};
    std::array<int16_t, SlotCount> stringUseCount{};
    std::array<bool, SlotCount> stringAlignmentOnly{};
    std::array<std::optional<std::filesystem::file_time_type>, SlotCount> stringFileDate{};
    // Where the next release starts its search.
    int nextReleaseSlot = 0;

    std::array<int32_t, SlotCount> horizontalElementCount{};
    HorizontalGroup horizontal;
    std::array<int32_t, SlotCount> leftVerticalCount{}, rightVerticalCount{};
    VerticalGroup leftVertical, rightVertical;
    std::array<int32_t, SlotCount> vapCount{};
    std::array<bool, SlotCount> vapLowRail{};
    VapGroup vap;
    std::array<CrossSectionGroup, CrossGroupCount> cross;
    std::array<std::string, SlotCount> lineFileName{};
    // The DOS-layout groups, as the DOS string reader stores them.
    std::array<int32_t, SlotCount> dosXfallCount{}, dosOffsetCount{}, dosLeftVergeCount{}, dosRightVergeCount{};
    DosXfallGroup dosXfall;
    DosOffsetGroup dosOffset;
    DosVergeGroup dosLeftVerge, dosRightVerge;
};

// The one table of the program, as start-up leaves it after a reset.
DesignStringTable& table();
void resetDesignStringTable();

// The error number of a string file that is not in the correct format.
inline constexpr int32_t BadStringFileFormat = 321;
// Why value `field` (0 to 6: chainStart, chainOrigin, eOrigin, nOrigin,
// Borigin, sRad, sRL) of a horizontal alignment record cannot be sound: not
// finite, or beyond any real alignment (chainages, coordinates and radii
// beyond 1e9, a bearing beyond 1e4 radians, a transition parameter beyond
// 1e15). Empty when it can be.
std::string horizontalValueProblem(int field, double value);

}  // namespace DesignStrings
