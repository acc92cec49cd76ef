#pragma once
// Who works on which contract, where the program's own files are, and the
// reading of both at start-up. The job's own settings (scale factors, angle
// unit, data folders, the job folder) are in JobSettings.h.
#include <string>

namespace kvr {

// The support folder: the folder of "kvr.ini", "render.ini", "quorvel.ini"
// and the shared feature files, always ending in "/".
extern std::string ProgramFolder;
// The current contract (job) name; "Not Found" when "kvr.ini" names none.
extern std::string ContractName;
// The operator's name (history, notes, print headings); "Not Found" when none.
extern std::string OperatorName;
// Whether the editors save their settings when they close.
extern bool SaveSettings;
// Base name of the job's settings file, JobFolder/JobFileName.ini: the
// contract's file, the same one the job-settings reader reads.
extern std::string JobFileName;
// The folder the open-file dialog starts in next; emptied when a job is read.
extern std::string LastOpenFolder;

// Puts the program settings back to their values before start-up.
void resetProgramSettings();

// True when a job is open: the job folder is neither empty nor "not found"
// and names an existing folder. Nothing is ever written into a job folder
// while this is false.
bool hasJob();

// The path of the job's settings file: JobFolder, "/", the contract name and
// ".ini".
std::string jobSettingsFile();

// Opens the job folder given on the command line: the contract is the one
// "kvr.ini" records for that folder (section "jobs"), else the folder's own
// name; then the job settings are read. When the job has no settings file
// the user is told that the defaults are used.
void openCommandLineJob(const std::string& jobFolder);

}  // namespace kvr

namespace LIB_API {

// Reads the support folder and, from its "kvr.ini", the contract, operator,
// job folder and the save-settings flag, then the job settings. A step that
// fails is skipped silently.
void readProgramSettings();

}  // namespace LIB_API
