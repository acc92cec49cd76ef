#pragma once
// The .CON file of a DOS string: the carriageway widenings and the resoil
// depths of verges and batters along the chainage, in six tables, and the
// widening lookup the conversions share.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace NEWSTRNG {

// A table of rows 1..count (row 0 unused) of `Columns` numbers each, the
// chainage first.
template <int Columns>
struct ConTable {
    std::vector<std::array<double, Columns>> rows{11};
    int32_t count = 0;
    double chainage(int32_t row) const { return rows[size_t(row)][0]; }
    double value(int32_t row, int column) const { return rows[size_t(row)][size_t(column)]; }
};

// Columns of the widening table.
enum WideningColumn : int { LeftOuterWidening = 1, LeftInnerWidening, RightInnerWidening, RightOuterWidening };

struct ConTables {
    ConTable<5> conWidening;
    ConTable<2> conLeftBatterResoil, conRightBatterResoil, conLeftVergeResoil, conCentreVergeResoil,
        conRightVergeResoil;
};

// Reads folder/name/name.CON (folder: a folder the caller names, the job
// folder standing for the job's string folder). No file leaves every table
// empty. A file whose header counts do not match its body (rows missing or
// left over, a number that is none) raises error 62 or 13 naming the file
// and line, with every table empty.
void readConFile(const std::string& folder, const std::string& name, ConTables& tables);

// The widening columns at c: the first row whose chainage is not below c,
// interpolated from the row before it; at or before the first row the first
// row's values, beyond the last row the last row's. False for an empty table.
bool lookupWidening(const ConTable<5>& widening, double c, std::vector<int> columns, std::vector<double>& values);

// A resoil depth at c from a chainage/depth table: interpolated between the
// rows around c, the first depth at or before the first row, the last beyond
// the last; 0 for an empty table.
double resoilAt(const ConTable<2>& table, double c);

}  // namespace NEWSTRNG
