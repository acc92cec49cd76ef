#pragma once
// The rail gauge of the job, the format version of a string file and the two
// conversions between cant, crossfall and width that rail strings use.
#include <cstdint>
#include <string>
#include <vector>

namespace NEWSTRNG {

// The gauge in metres, read afresh by readRailGauge (1.507 when the job's
// settings file gives no number in section "rail", key "gauge").
extern double railGauge;
inline constexpr double DefaultRailGauge = 1.507;
void readRailGauge();

// The format version of the string's file F/N/N.NST: 2 for the version word
// 2, 3 for 2.1, 1 for anything else or no file; the last "FORMAT - " line decides.
int16_t getAlignmentVersion(const std::string& stringFolder, const std::string& name);

// tan(asin(cant / gauge)) x 100; a gauge of 0 raises error 11, a cant beyond
// the gauge error 5.
double cantToCrossfall(double cant, double gauge);
// cos(atan(crossfall / 100)) x length.
double horizontalWidthAtCrossfall(double crossfall, double length);

// The lines of a text file (CR LF or LF ends), Windows-1252 turned into
// UTF-8; false when the file cannot be read.
bool readTextLines(const std::string& file, std::vector<std::string>& lines);

// The string file of a name in a string folder, found without regard to
// case; empty when it does not exist.
std::string stringFile(const std::string& stringFolder, const std::string& name, const std::string& extension);

}  // namespace NEWSTRNG
