/*
 * Fills the global road-design tables directly, without a file, so form and export tests start
 * from known strings. addMossString appends a string entry and its points after whatever the
 * tables already hold, and for dimension 6 or more also adds a detail record, whose number the
 * point keeps. It initialises the tables on first use and grows the point table when it is full.
 */
#pragma once
// Road-design strings put straight into the tables, as the file reader leaves them.
#include <string>
#include <vector>

#include "MossTables.h"

namespace kvr::test {

struct MossPointSpec {
    // z defaults to -999, and both type codes to four blanks.
    double x = 0, y = 0, z = -999;
    double chainage = 0, bearing = 0, radius = 0, verticalValue = 0;
    std::string horizontalType = "    ", verticalType = "    ";
};

// Adds a string of the dimension with its points; returns its number.
inline int addMossString(const std::string& label, int dimension, const std::vector<MossPointSpec>& points) {
    using namespace ThreeDRend;
    auto& t = mossTables();
    // The tables are initialised only while the string list is still empty.
    if (t.strings.empty()) initialiseMossTables();
    ++t.stringCount;
    auto& e = t.strings[size_t(t.stringCount)];
    e = MossStringEntry{};
    // Labels are blank-padded or cut to four characters: "G1" becomes "G1  ".
    e.label = (label + "    ").substr(0, 4);
    e.dimension = int16_t(dimension);
    e.firstIndex = t.pointCount + 1;
    for (const auto& p : points) {
        ++t.pointCount;
        // The table grows as soon as the new point reaches its upper bound, leaving room beyond
        // the last point.
        if (t.pointUpper() <= t.pointCount) growMossPointTable();
        auto& m = t.points[size_t(t.pointCount)];
        m = MossPoint{};
        m.stringLabel = e.label;
        m.x = p.x;
        m.y = p.y;
        m.z = p.z;
        // Dimension 12 takes a 12-point record with type codes; any other dimension of 6 or more
        // takes a 6-point record; below 6 no record is added and detailIndex stays as MossPoint{}
        // sets it.
        if (dimension == 12) {
            ++t.string12Count;
            t.string12Points.ensure(t.string12Count);
            t.string12Points.at(t.string12Count) =
                MossString12Point{p.chainage, p.bearing, p.radius, p.verticalValue, p.horizontalType, p.verticalType};
            m.detailIndex = t.string12Count;
            m.dimension = 12;
        } else if (dimension >= 6) {
            ++t.string6Count;
            t.string6Points.ensure(t.string6Count);
            t.string6Points.at(t.string6Count) = MossString6Point{p.chainage, p.bearing, p.radius};
            m.detailIndex = t.string6Count;
            m.dimension = int16_t(dimension);
        }
    }
    e.lastIndex = t.pointCount;
    return t.stringCount;
}

}  // namespace kvr::test
