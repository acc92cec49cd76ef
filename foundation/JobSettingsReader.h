#pragma once
// Reading the current job's settings file into the job settings
// (JobSettings.h), and the hook through which the job's activity history is
// loaded afterwards.
#include <functional>

namespace CM_MENU {

// Drops one trailing separator from JobFolder, then reads section "settings"
// of the job settings file (JobFolder/ContractName.ini): "scale factor" and
// "string scale factor" (falling back to "kvr.ini" in ProgramFolder when they
// read as 0, then to 1 and to the scale factor), "bearing", "xfall
// interpollate", "Def Psion", "Def Coord" and "Def Geod". JobFileName is set
// to the contract, so the job's feature settings come from the same file.
// Empties LastOpenFolder and loads the job's activity history. A missing
// file reads as all keys missing; a value that is no number reads as 0.
void readJobSettings();

}  // namespace CM_MENU

namespace kvr {

// Clears the activity history's text and loads the history of JobFolder. The
// history subsystem registers it at start-up; until then reading a job loads
// no history. Returns the loader it replaces.
using JobHistoryLoader = std::function<void()>;
JobHistoryLoader setJobHistoryLoader(JobHistoryLoader loader);

}  // namespace kvr
