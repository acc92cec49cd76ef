#pragma once
// The three line forms of a feature symbol file, shared by its two writers
// (the styles manager and the symbol editor): the name line (the kind prefix
// and the name in double quotes), the count line and the stroke line (X1, Y1,
// X2, Y2 separated by single commas, no blanks, full stops whatever the
// locale). The styles manager holds its strokes as singles and writes the
// shortest text of each single; the symbol editor holds doubles and writes
// them with up to 15 significant digits. Lines are returned without their
// CR LF; the file's text is UTF-8 here and Windows-1252 on disk.
#include <array>
#include <string>
#include <string_view>

namespace FeatFile {

// "\"" + prefixedName + "\"", the name already carrying its "-" or ".".
std::string symbolNameLine(std::string_view prefixedName);
// The kind's prefix: "-" for a line style, "." for a point symbol.
inline const char* kindPrefix(bool lineStyle) { return lineStyle ? "-" : "."; }
std::string symbolCountLine(int count);
std::string symbolStrokeLine(const std::array<float, 4>& stroke);
std::string symbolStrokeLine(double x1, double y1, double x2, double y2);
// The same line appended to `out`, with its CR LF.
void appendSymbolStrokeLine(std::string& out, double x1, double y1, double x2, double y2);

}  // namespace FeatFile
