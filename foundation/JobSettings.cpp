#include "JobSettings.h"

#include "GlobalState.h"

namespace kvr {

double ScaleFactor = 1.0;
double StringScaleFactor = 1.0;
int16_t BearingFormat = 0;
std::string JobFolder;
std::string CoordFolderName = "Coord";
std::string ObservationFolderName = "Psion";
std::string GeodFolderName;
int16_t CrossfallInterpolation = 1;

void resetJobSettings() {
    ScaleFactor = 1.0;
    StringScaleFactor = 1.0;
    BearingFormat = 0;
    JobFolder.clear();
    CoordFolderName = "Coord";
    ObservationFolderName = "Psion";
    GeodFolderName.clear();
    CrossfallInterpolation = 1;
}

namespace {
[[maybe_unused]] const bool registered = rt::registerStateReset(&resetJobSettings);
}  // namespace

}  // namespace kvr
