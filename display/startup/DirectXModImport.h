#pragma once
// Two simple readers for the import kinds "point cloud" and "rep": points
// from a delimited text file whose column order the user gives, and RAW
// triangles (.REP), one triangle with its own three corners per line. Both
// fill flat arrays indexed from 1 (element 0 unused).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace DirectXMod {

// How a model's points were imported, kept per model so that it can be read
// again without asking. Columns count from 0 (column 0 is a line's first
// field): the question's first answers 1, 2, 3 read the usual survey export
// of name, east, north and level.
struct TextPointSource {
    int16_t eastCol = 0;
    int16_t northCol = 0;
    int16_t levelCol = 0;
    std::string sourcePath;
    std::string delimiter;  // ",", " " or a tab
};
using PointCloudSource = TextPointSource;

// The column-order question (OrdersDlg) as the import asks it: shown
// modally, then read. The main window registers its dialog; without one the
// question counts as cancelled.
class ColumnOrderQuestion {
public:
    virtual ~ColumnOrderQuestion() = default;
    virtual void showModal() = 0;
    virtual bool OK() const = 0;
    virtual int16_t eastCol() const = 0;
    virtual int16_t northCol() const = 0;
    virtual int16_t levelCol() const = 0;
    virtual std::string DelimChar() const = 0;
};
using ColumnOrderQuestionMaker = std::function<std::unique_ptr<ColumnOrderQuestion>()>;
ColumnOrderQuestionMaker setColumnOrderQuestionMaker(ColumnOrderQuestionMaker maker);

// What a text import met, so that a read that gave no point can be
// explained: the user cancelled the question, a column number below 0, and
// the lines passed over (blank lines are not counted).
struct TextPointTally {
    bool cancelled = false;
    bool columnBelowZero = false;
    int32_t lines = 0;            // lines that are not blank
    int32_t linesTooShort = 0;    // without a field at one of the columns
    int32_t linesNotNumbers = 0;  // a field at one of the columns is not a number
};

// Points of a delimited text file. With a source naming an existing file,
// that file is read with the source's columns and delimiter; otherwise the
// given file (which must exist) is read with the columns the user gives,
// which are then kept in the source. A line is used when it has fields at
// all three columns and each of them is a plain decimal number; other lines
// are passed over. Columns below 0 name no field: nothing is read. X, Y, Z
// are re-created (indices 0 to count, grown in steps of 1000). True when at
// least one point was read. A file that cannot be read raises its runtime
// error.
bool importTextPoints(const std::string& fileName, std::vector<double>& X, std::vector<double>& Y,
                      std::vector<double>& Z, int32_t& pointCount, TextPointSource& source,
                      TextPointTally* tally = nullptr);

// RAW triangles: each line of at least nine numbers separated by blanks (runs
// of blanks or tabs count as one separator) is one triangle with three corner
// points of its own; lines with fewer fields, or whose first nine fields are
// not all numbers, are passed over and counted in `linesSkipped`. Corners
// are kept in double precision. Triangle t has corners 3t-2, 3t-1, 3t,
// neighbours 0, flag -1 and surface 1. Arrays are indexed from 1 (corner
// arrays hold three entries per triangle: element 3(t-1)+k-1 of `corners`
// is corner k of triangle t). True once the file was read; a file that
// cannot be read raises its runtime error.
struct RawTriangles {
    std::vector<double> X, Y, Z;              // 0 to pointCount
    std::vector<int32_t> corners, neighbours;  // 3 per triangle, triangle 1 first
    std::vector<int16_t> flags, surfaces;      // 0 to triangleCount
    int32_t pointCount = 0;
    int32_t triangleCount = 0;
    int32_t linesSkipped = 0;
};
bool importRawTriangles(const std::string& fileName, RawTriangles& out);

}  // namespace DirectXMod
