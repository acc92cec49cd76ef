/*
 * Holds the job's rail gauge, reads string text files line by line, finds a string's file and
 * reads its format version, and converts between cant, crossfall and horizontal width.
 * readRailGauge fills railGauge from the job settings, and a registered state reset puts it back
 * to the default. The conversions take the gauge as an argument. getAlignmentVersion finds the
 * file through stringFile and reads it through readTextLines.
 */
#include "RailSettings.h"

#include <cmath>

#include "AtomicWrite.h"
#include "Cp1252.h"
#include "Errors.h"
#include "GlobalState.h"
#include "LIB_API.h"
#include "PathLayer.h"
#include "ProgramSettings.h"
#include "RtError.h"
#include "RtNumber.h"
#include "RtText.h"
#include "StringTable.h"
#include "geomcalc.h"

namespace NEWSTRNG {

double railGauge = DefaultRailGauge;
// The reset hook returns the gauge to its default whenever the shared state is reset, so
// readRailGauge must run again to pick up a settings value after a reset.
static const bool gaugeReset = kvr::rt::registerStateReset([] { railGauge = DefaultRailGauge; });

void readRailGauge() {
    (void)gaugeReset;
    const std::string v = LIB_API::getIniString("rail", "gauge", kvr::jobSettingsFile(), "Not Found", 1024);
    // A missing key yields the sentinel "Not Found". That and any non-numeric text fall back to
    // the default, so "abc" gives 1.507.
    railGauge = (!kvr::rt::equalsNoCase(v, "Not Found") && kvr::rt::IsNumeric(v)) ? kvr::rt::Val(v)
                                                                                 : DefaultRailGauge;
}

bool readTextLines(const std::string& file, std::vector<std::string>& lines) {
    lines.clear();
    std::string bytes;
    if (kvr::io::readWholeFile(file, bytes) != 0) return false;
    size_t at = 0;
    // A final line end adds no empty line: for "a\r\nb\n" the loop stops with at equal to the
    // size, giving "a" and "b". An empty file gives no lines and true.
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        size_t stop = end;
        if (stop > at && bytes[stop - 1] == '\r') --stop;
        lines.push_back(kvr::cp1252::toUtf8(std::string_view(bytes).substr(at, stop - at)));
        at = end + 1;
    }
    return true;
}

std::string stringFile(const std::string& folder, const std::string& name, const std::string& extension) {
    const auto p = kvr::path::resolveExisting(folder + "/" + name + "/" + name + extension);
    if (!p || !std::filesystem::is_regular_file(*p)) return {};
    return p->string();
}

int16_t getAlignmentVersion(const std::string& folder, const std::string& name) {
    int16_t version = 1;
    const std::string file = stringFile(folder, name, ".nst");
    if (file.empty()) return version;
    std::vector<std::string> lines;
    if (!readTextLines(file, lines)) return version;
    Errors::StepRunner run("Checking alignment version");
    for (size_t i = 0; i < lines.size(); ++i) {
        // Only the field before the first comma is tested, upper-cased; a line without a comma is
        // tested whole.
        const std::string first = kvr::rt::UCase(lines[i].substr(0, lines[i].find(',')));
        if (first.find("FORMAT - ") == std::string::npos) continue;
        // The last word separated by blanks.
        const std::string_view t = kvr::rt::trimView(first);
        const size_t blank = t.find_last_of(' ');
        const std::string word(blank == std::string_view::npos ? t : t.substr(blank + 1));
        // Every matching line is read, so the last one that parses sets the version. A failing
        // step stops the scan and keeps the version found so far.
        const bool went = run.step([&] {
            double v = 0;
            try {
                v = kvr::rt::Val(word);
            } catch (const kvr::rt::Error&) {
                // The reported line number is 1-based.
                const auto line = int32_t(i + 1);
                kvr::rt::raise(DesignStrings::BadStringFileFormat,
                               "Not in the correct format: the format version " + word + " is no version (string file " +
                                   file + ", line " + std::to_string(line) + ")",
                               line);
            }
            // For example, "FORMAT - 2.1" gives the word "2.1" and version 3, while "FORMAT - 1"
            // or "FORMAT - 3" give 1.
            version = v == 2 ? 2 : (v == 2.1 ? 3 : 1);
        });
        if (!went) break;
    }
    return version;
}

double cantToCrossfall(double cant, double gauge) {
    if (gauge == 0) kvr::rt::raise(kvr::rt::DivisionByZero);
    // For example, cant 0.15 on gauge 1.507: 0.15/1.507 is about 0.0995, its arcsine about 0.0997
    // and the tangent about 0.1000, so about 10.0 percent.
    return std::tan(geomcalc::FNASN(cant / gauge)) * 100;
}

// For example, crossfall 10 and length 1.507: cos(atan(0.1)) is about 0.9950, so the width is
// about 1.4995.
double horizontalWidthAtCrossfall(double crossfall, double length) { return std::cos(std::atan(crossfall / 100)) * length; }

}  // namespace NEWSTRNG
