#include "JobSettingsReader.h"

#include <optional>
#include <string>
#include <utility>

#include "JobSettings.h"
#include "LIB_API.h"
#include "ProgramSettings.h"
#include "RtError.h"
#include "RtNumber.h"
#include "RtText.h"

namespace kvr {

namespace {
JobHistoryLoader& historyLoader() {
    static JobHistoryLoader loader;
    return loader;
}
}  // namespace

JobHistoryLoader setJobHistoryLoader(JobHistoryLoader loader) { return std::exchange(historyLoader(), std::move(loader)); }

}  // namespace kvr

namespace CM_MENU {

namespace {

std::string readSetting(const std::string& file, const char* key) {
    return LIB_API::getIniString("settings", key, file, "Not Found", 1024);
}

// The number a setting's text begins with; 0 for none, and for a number too
// large to hold, which then takes its fallback like a missing one.
double numberOf(const std::string& text) {
    try {
        return kvr::rt::Val(text);
    } catch (const kvr::rt::Error&) {
        return 0.0;
    }
}

// The whole number of a setting; empty when it does not fit 16 bits.
std::optional<int16_t> wholeNumberOf(const std::string& text) {
    try {
        return kvr::rt::CInt(kvr::rt::Val(text));
    } catch (const kvr::rt::Error&) {
        return std::nullopt;
    }
}

bool isMissing(const std::string& value) { return value.empty() || kvr::rt::equalsNoCase(value, "Not Found"); }

}  // namespace

void readJobSettings() {
    using namespace kvr;
    if (!JobFolder.empty() && (JobFolder.back() == '\\' || JobFolder.back() == '/')) JobFolder.pop_back();
    JobFileName = ContractName;
    const std::string jobFile = jobSettingsFile();
    const std::string programFile = ProgramFolder + "kvr.ini";

    double scale = numberOf(readSetting(jobFile, "scale factor"));
    if (scale == 0.0) scale = numberOf(readSetting(programFile, "scale factor"));
    ScaleFactor = scale == 0.0 ? 1.0 : scale;

    double stringScale = numberOf(readSetting(jobFile, "string scale factor"));
    if (stringScale == 0.0) stringScale = numberOf(readSetting(programFile, "string scale factor"));
    StringScaleFactor = stringScale == 0.0 ? ScaleFactor : stringScale;

    BearingFormat = wholeNumberOf(readSetting(jobFile, "bearing")).value_or(0);

    const std::string xfall = readSetting(jobFile, "xfall interpollate");
    const std::optional<int16_t> xfallNumber = isMissing(xfall) ? std::nullopt : wholeNumberOf(xfall);
    CrossfallInterpolation = (!xfallNumber || *xfallNumber > 1 || *xfallNumber < 0) ? 1 : *xfallNumber;

    const std::string psion = readSetting(jobFile, "Def Psion");
    ObservationFolderName = isMissing(psion) ? "Psion" : psion;
    const std::string coord = readSetting(jobFile, "Def Coord");
    CoordFolderName = isMissing(coord) ? "Coord" : coord;
    const std::string geod = readSetting(jobFile, "Def Geod");
    GeodFolderName = isMissing(geod) ? std::string() : geod;

    LastOpenFolder.clear();
    if (const auto& load = historyLoader()) load();
}

}  // namespace CM_MENU
