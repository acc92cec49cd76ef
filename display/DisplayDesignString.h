#pragma once
// The design string a display keeps for its drive-through: a private copy of
// the horizontal alignment of one string of the program-wide string table,
// whose five slots are shared and recycled. The drive-through stores the
// string here as soon as it has read it and, before each run, copies it back
// into a slot (slot 0) and drives along that slot. The display computes
// nothing from the string; it only holds it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "StringTable.h"

class DisplayDesignString {
public:
    // The table slot the string was read into (0 to 4).
    int16_t StringNumber() const { return stringNumber_; }
    void setStringNumber(int16_t slot) { stringNumber_ = slot; }
    // The number of horizontal elements held. Setting it sizes the copy,
    // keeping the elements that stay and giving new ones 0.
    int16_t NumberOfStringElements() const { return elementCount_; }
    void setNumberOfStringElements(int16_t count);
    const std::string& stringName() const { return name_; }

    // Copies elements 1 to numElements of slot `stringnum` of the seven
    // horizontal columns, with the string's name; an earlier string is
    // replaced entirely, a longer one included.
    void setupString(const DesignStrings::HorizontalGroup& columns, const std::string& sName, int32_t numElements,
                     int stringnum);
    // Writes the name and element count into sName and numElements, then the
    // elements into slot `stringnum` of the columns, growing them when they
    // are too short. numElements may be the table's own count cell of that
    // slot: the count is written before it is used.
    void GetString(DesignStrings::HorizontalGroup& columns, std::string& sName, int32_t& numElements,
                   int stringnum) const;

    // Element i (0 to the count) of a column, in the order chainStart,
    // chainOrigin, eOrigin, nOrigin, Borigin, sRad, sRL.
    double element(int column, int32_t i) const { return columns_[size_t(column)].at(size_t(i)); }

private:
    void sizeStringArrays(int32_t count);

    int16_t stringNumber_ = 0;
    int16_t elementCount_ = 0;
    std::string name_;
    std::array<std::vector<double>, 7> columns_{std::vector<double>(1), std::vector<double>(1), std::vector<double>(1),
                                                std::vector<double>(1), std::vector<double>(1), std::vector<double>(1),
                                                std::vector<double>(1)};
};
