#pragma once
// The tables of road-design strings read from GENIO files: one entry per
// string, one per stored point, the extra geometry of 6- to 11-dimension
// strings (chainage, bearing, radius) and of 12-dimension strings (with the
// vertical value and the element types), the named points of strings whose
// label begins with "*", and sectional data. Numbering starts at 1 (entry 0
// is never used). The detail and section tables are paged, 1000 entries a
// page, running number n at slot n mod 1000 of page n / 1000.
#include <cstdint>
#include <string>
#include <vector>

namespace ThreeDRend {

inline constexpr int32_t MossPageSize = 1000;
inline constexpr int16_t MossStringLimit = 32767;

struct MossStringEntry {
    std::string label = "    ";
    int32_t firstIndex = 0;
    int32_t lastIndex = 0;
    int32_t reservedLong = 0;
    int16_t reservedFlag = 0;
    int16_t dimension = 0;
};

struct MossPoint {
    std::string stringLabel = "    ", subLabel = "    ";
    double x = 0, y = 0, z = 0;
    int16_t dimension = 0;
    // The point after this one was dropped for having no level.
    bool breakAfter = false;
    // A point was dropped for having no level just before this one.
    bool breakBefore = false;
    int32_t detailIndex = 0;
};

struct MossString6Point {
    double chainage = 0, bearing = 0, radius = 0;
};

struct MossString12Point {
    double chainage = 0, bearing = 0, radius = 0, verticalValue = 0;
    std::string horizontalType = "    ", verticalType = "    ";
};

struct MossNamedPoint {
    std::string name;
    double x = 0, y = 0;
    float value = 0;
    double angle = 0;
};

struct MossSectionPoint {
    std::string alignment = "    ", subLabel = "    ";
    double chainage = 0, offset = 0, level = 0, reserved1 = 0, reserved2 = 0;
};

// A paged table: pages 0 to upperPage() of 1000 entries each.
template <class T>
class PagedTable {
public:
    int32_t upperPage() const { return int32_t(data_.size() / MossPageSize) - 1; }
    // Makes room for running number n: a page beyond the upper one raises it to that page + 5.
    void ensure(int32_t n);
    T& at(int32_t n);
    const T& at(int32_t n) const;
    void reinitialise() { data_.assign(MossPageSize, T{}); }

private:
    std::vector<T> data_;
};

struct MossTableSet {
    std::vector<MossStringEntry> strings;  // 0 to capacity
    int16_t stringCapacity = 0;
    int16_t stringCount = 0;
    std::vector<MossPoint> points;  // 0 to upper subscript
    int32_t pointCount = 0;
    std::vector<MossNamedPoint> namedPoints;  // 1 to upper subscript (element 0 unused)
    int32_t namedPointCount = 0;
    PagedTable<MossString6Point> string6Points;
    int32_t string6Count = 0;
    PagedTable<MossString12Point> string12Points;
    int32_t string12Count = 0;
    PagedTable<MossSectionPoint> sections;
    int32_t sectionCount = 0;
    bool readInProgress = false;
    bool stopRequested = false;

    int32_t pointUpper() const { return int32_t(points.size()) - 1; }
    int32_t namedUpper() const { return int32_t(namedPoints.size()) - 1; }
};

// The program's tables (empty at start-up).
MossTableSet& mossTables();
void resetMossTables();

// Fresh tables: 500 strings, 1000 points, 100 named points, one page each
// of the paged tables, all counts 0.
void initialiseMossTables();
// Raises the string capacity by 1000 (to 32767 at most) keeping the entries.
void growMossStringTable(int16_t& capacity);
// Adds one element to the point table.
void growMossPointTable();

}  // namespace ThreeDRend
