#include "ProgramSettings.h"

#include <vector>

#include "FILEOPS.h"
#include "FileSet.h"
#include "GlobalState.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "JobSettingsReader.h"
#include "LIB_API.h"
#include "Lib_Browse.h"
#include "Lib_BrowseFolders.h"
#include "PathLayer.h"
#include "RtText.h"

namespace kvr {

std::string ProgramFolder;
std::string ContractName;
std::string OperatorName;
bool SaveSettings = true;
std::string JobFileName;
std::string LastOpenFolder;

void resetProgramSettings() {
    ProgramFolder.clear();
    ContractName.clear();
    OperatorName.clear();
    SaveSettings = true;
    JobFileName.clear();
    LastOpenFolder.clear();
}

namespace {

[[maybe_unused]] const bool registered = rt::registerStateReset(&resetProgramSettings);

// A folder as the program compares folders: "/" separators, no trailing one.
std::string comparableFolder(std::string_view folder) {
    std::string s = path::toSlashes(folder);
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool dropOneTrailingSeparator(std::string& folder) {
    if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) return false;
    folder.pop_back();
    return true;
}

// The job folder as it is spelt on disk. The folder is named in "kvr.ini" or
// on the command line without regard to letter case (and read lower-cased
// from "kvr.ini"); on a file system that keeps case apart, every path the
// program builds from it must still reach the job's files and never make a
// second folder beside it. An existing folder therefore takes its spelling
// on disk; a missing one keeps the name as given. Comparisons with the job
// folder ignore letter case either way.
void takeSpellingOnDisk(std::string& folder) {
    if (folder.empty() || folder == "/") return;
    const auto found = path::resolveExisting(folder + "/");
    if (!found) return;
    std::string onDisk = comparableFolder(found->string());
    if (!onDisk.empty() && rt::equalsNoCase(onDisk, comparableFolder(folder))) folder = onDisk;
}

// The contract "kvr.ini" records for a job folder (section "jobs"): the last
// contract seen when it is one of them, else the first; else the folder's
// own name.
std::string contractForJob(const std::string& jobFolder) {
    const std::string file = ProgramFolder + "kvr.ini";
    const std::string wanted = comparableFolder(jobFolder);
    std::vector<std::string> keys, values;
    int32_t count = 0;
    LIB_API::getIniSection("jobs", keys, values, count, file);
    const std::string last = LIB_API::getIniString("when last seen", "contract", file, "Not Found", 1024);
    std::string first;
    for (int32_t i = 0; i < count; ++i) {
        const auto at = static_cast<size_t>(i);
        if (keys[at].empty() || !rt::equalsNoCase(comparableFolder(values[at]), wanted)) continue;
        if (rt::equalsNoCase(keys[at], last)) return keys[at];
        if (first.empty()) first = keys[at];
    }
    if (!first.empty()) return first;
    return FILEOPS::getFileNameOnly(wanted);
}

}  // namespace

bool hasJob() {
    if (JobFolder.empty() || rt::equalsNoCase(JobFolder, "not found")) return false;
    return Lib_Browse::doesFolderExist(JobFolder);
}

std::string jobSettingsFile() { return JobFolder + "/" + ContractName + ".ini"; }

void openCommandLineJob(const std::string& jobFolder) {
    if (ProgramFolder.empty()) ProgramFolder = Lib_Browse::Return_SysPath();
    JobFolder = path::toSlashes(jobFolder);
    dropOneTrailingSeparator(JobFolder);
    takeSpellingOnDisk(JobFolder);
    ContractName = contractForJob(JobFolder);
    CM_MENU::readJobSettings();
    if (!Lib_Browse::doesFileExist(jobSettingsFile()))
        ui::msgBox("The job settings file " + jobSettingsFile() +
                       " was not found. The job's scale factors, angle unit and folder names take their default "
                       "values.",
                   ui::vbOKOnly | ui::vbExclamation, ui::ProgramTitle);
}

}  // namespace kvr

namespace LIB_API {

void readProgramSettings() {
    using namespace kvr;
    // Every step that fails is skipped and the next one runs.
    auto step = [](auto&& f) {
        try {
            f();
        } catch (...) {
        }
    };
    std::string file;
    step([&] { ProgramFolder = Lib_Browse::Return_SysPath(); });
    step([&] { file = ProgramFolder + "kvr.ini"; });
    step([&] { ContractName = getIniString("when last seen", "contract", file, "Not Found", 1024); });
    step([&] { OperatorName = getIniString("when last seen", "operator", file, "Not Found", 1024); });
    step([&] { JobFolder = path::toSlashes(rt::LCase(getIniString("jobs", ContractName, file, "Not Found", 1024))); });
    step([&] { SaveSettings = getIniBoolean("settings", "savesettings", true, file); });
    step([&] { dropOneTrailingSeparator(JobFolder); });
    step([&] { takeSpellingOnDisk(JobFolder); });
    // A save of the job folder that a kill or a power cut interrupted is
    // settled, and its hidden files go, before anything of the job is read.
    step([&] {
        if (const auto folder = path::resolveExisting(JobFolder); folder && hasJob()) io::tidyFolder(*folder);
    });
    step([&] { CM_MENU::readJobSettings(); });
}

}  // namespace LIB_API
