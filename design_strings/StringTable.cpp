/*
 * Holds the single design-string table, its reset, and the rules the table's cells follow. The
 * table is a function-local static returned by table(). resetDesignStringTable replaces it with a
 * freshly built one, and that reset is registered with the runtime's state reset at start-up. Row
 * access checks the slot and the 1-based row. Each group's growTo grows all of its arrays to one
 * bound, so they keep sharing it.
 */
#include "StringTable.h"

#include <cmath>

#include "GlobalState.h"
#include "RtError.h"
#include "RtNumber.h"
#include "RtText.h"

namespace DesignStrings {

namespace {
DesignStringTable& instance() {
    static DesignStringTable t;
    return t;
}
const bool registered = kvr::rt::registerStateReset(resetDesignStringTable);
}  // namespace

bool cellAbsent(const Cell& c) { return c.isEmpty() || (c.isText() && c.text().empty()); }

double cellNumber(const Cell& c) {
    if (c.isNumber()) return c.toNumber();
    // A text gives its leading number through Val; any other kind of cell gives 0.
    if (c.isText()) return kvr::rt::Val(c.text());
    return 0;
}

bool cellNumeric(const Cell& c) { return c.isNumeric(); }

bool cellsEqual(const Cell& a, const Cell& b) {
    if (a.isEmpty() && b.isEmpty()) return true;
    // An empty cell equals the number 0 and the empty text, but not the text "0"; the number 5 and
    // the text "5" also differ.
    if (a.isEmpty()) return (b.isNumber() && b.toNumber() == 0) || (b.isText() && b.text().empty());
    if (b.isEmpty()) return cellsEqual(b, a);
    if (a.isNumber() && b.isNumber()) return a.toNumber() == b.toNumber();
    if (a.isText() && b.isText()) return kvr::rt::equalsNoCase(a.text(), b.text());
    return false;
}

void checkSlot(int slot) {
    if (slot < 0 || slot >= SlotCount) kvr::rt::raise(kvr::rt::SubscriptOutOfRange, "String slot out of range");
}

template <class T>
size_t RowArray<T>::checked(int slot, int32_t row) const {
    checkSlot(slot);
    // Storage holds a row 0 for each slot, but row 0 is refused like any row above the bound.
    if (row < 1 || row > upper_) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return index(slot, row, upper_);
}
// checked is defined in this file, so each element type the table uses is instantiated here.
template class RowArray<double>;
template class RowArray<Cell>;
template class RowArray<float>;
template class RowArray<int16_t>;
template class RowArray<std::string>;

Cell& StripArray::operator()(int slot, int strip, int32_t row) {
    // Strips 1 to 5 are stored at 0 to 4; RowArray then checks the slot and the row.
    if (strip < 1 || strip > StripCount) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return strips_[size_t(strip - 1)](slot, row);
}
const Cell& StripArray::operator()(int slot, int strip, int32_t row) const {
    if (strip < 1 || strip > StripCount) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return strips_[size_t(strip - 1)](slot, row);
}

void HorizontalGroup::growTo(int32_t n) {
    for (auto* a : {&chainStart, &chainOrigin, &eOrigin, &nOrigin, &Borigin, &sRad, &sRL}) a->growTo(n);
}
void VerticalGroup::growTo(int32_t n) {
    for (auto* a : {&chainage, &level, &curveRadius}) a->growTo(n);
}
void VapGroup::growTo(int32_t n) {
    vapChainage.growTo(n);
    for (auto* a : {&vapLeftOffset, &vapLeftEdgeOffset, &vapRightOffset, &vapRightEdgeOffset, &vapLeftLevelAdjust,
                    &vapRightLevelAdjust})
        a->growTo(n);
}
void CrossSectionGroup::growTo(int32_t n) {
    chainage.growTo(n);
    xfall.growTo(n);
    width.growTo(n);
    resoil.growTo(n);
}

void DosXfallGroup::growTo(int32_t n) {
    chainage.growTo(n);
    for (auto* a : {&leftXfall, &rightXfall}) a->growTo(n);
    for (auto* a : {&leftEdgeString, &rightEdgeString}) a->growTo(n);
    extra.growTo(n);
}
void DosOffsetGroup::growTo(int32_t n) {
    chainage.growTo(n);
    for (auto* a : {&leftAlignOffset, &leftEdgeOffset, &rightAlignOffset, &rightEdgeOffset}) a->growTo(n);
}
void DosVergeGroup::growTo(int32_t n) {
    chainage.growTo(n);
    for (auto* a : {&vergeWidth, &kerbHeight, &vergeEndHeight, &batterGradient, &batterWidth}) a->growTo(n);
    batterString.growTo(n);
}

int stripWidthOf(CrossGroup g) { return g == LeftCarriageway || g == RightCarriageway ? 2 : 3; }

DesignStringTable& table() { return instance(); }

void resetDesignStringTable() {
    (void)registered;
    // A fresh table has every count at zero and each row array back to its built-in bound: 10
    // rows, or 20 for the vertical alignments.
    instance() = DesignStringTable{};
}

std::string horizontalValueProblem(int field, double value) {
    static constexpr const char* names[] = {"start chainage",       "origin chainage", "origin easting",
                                            "origin northing",      "bearing",         "radius",
                                            "transition parameter"};
    static constexpr double limits[] = {1e9, 1e9, 1e9, 1e9, 1e4, 1e9, 1e15};
    // A field outside 0 to 6 gives no problem. A NaN fails the comparison and is reported, as is a
    // bearing of 12000, which exceeds 1e4.
    if (field < 0 || field > 6 || std::abs(value) <= limits[field]) return {};
    return "Not in the correct format: the horizontal alignment's " + std::string(names[field]) + " " +
           kvr::rt::CStr(value) + " is beyond any real alignment";
}

}  // namespace DesignStrings
