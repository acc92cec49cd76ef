#include "RenderEngineFeatureFiles.h"

#include <filesystem>
#include <system_error>

#include "Errors.h"
#include "FEATIO.h"
#include "FileCopy.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "LIB_API.h"
#include "Lib_Browse.h"
#include "PathLayer.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "RtError.h"
#include "RtText.h"

namespace RenderEngine {

namespace fs = std::filesystem;

namespace {

// A file exists for this search when its exact name (letter case ignored)
// is an ordinary file.
bool isPlainFile(const std::string& name) {
    try {
        if (name.empty() || kvr::path::hasWildcard(name)) return false;
        const auto found = kvr::path::resolveExisting(name);
        std::error_code ec;
        return found && fs::is_regular_file(*found, ec);
    } catch (...) {
        return false;
    }
}

// A settings value; "Not Found" when it cannot be read.
std::string readValue(const std::string& file, const char* section, const char* key) {
    try {
        return LIB_API::getIniString(section, key, file, "Not Found", 1024);
    } catch (...) {
        return "Not Found";
    }
}

bool taken(const std::string& value) { return !value.empty() && value != "Not Found"; }

bool endsWithNoCase(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           kvr::rt::equalsNoCase(std::string_view(text).substr(text.size() - tail.size()), tail);
}

// The job's coordinate folder may be written only while a job is open and
// while the folder's name keeps it inside the job.
bool mayWriteCoordFolder() {
    if (!kvr::hasJob()) return false;
    const fs::path coord(kvr::path::toSlashes(kvr::CoordFolderName));
    if (coord.is_absolute()) return false;
    for (const auto& part : coord)
        if (part == "..") return false;
    return true;
}

// The first name in the program folder that "FEATURES.*" matches.
std::string firstProgramFeaturesName() {
    for (const fs::path& p : kvr::path::listMatching(kvr::ProgramFolder + "FEATURES.*")) {
        std::error_code ec;
        if (!fs::is_directory(p, ec)) return p.filename().string();
    }
    return {};
}

}  // namespace

void FindFeatureFiles(const std::string& presentationFile, std::string& featureDefinitionsFile,
                      std::string& featuresFile, std::string& featuresListFile) {
    using kvr::ProgramFolder;
    const std::string jobSettings = kvr::JobFolder + "/" + kvr::JobFileName + ".ini";
    const std::string quorvelIni = ProgramFolder + "QUORVEL.INI";
    const std::string kvrIni = ProgramFolder + "kvr.ini";
    const std::string coordFolder = kvr::JobFolder + "/" + kvr::CoordFolderName;
    const bool presentationExists = !presentationFile.empty() && isPlainFile(presentationFile);

    // The feature definitions file.
    bool definitionsMissing = true;
    if (presentationExists) {
        const std::string v = readValue(presentationFile, "Features", "Features Definitions");
        if (taken(v) && isPlainFile(v)) {
            featureDefinitionsFile = v;
            definitionsMissing = false;
        }
    }
    if (definitionsMissing) {
        std::string v = readValue(jobSettings, "settings", "Feature Definitions");
        if (!taken(v)) v = readValue(ProgramFolder + "QUORVEL.ini", "Features", "Feature Definitions");
        if (!taken(v)) v = readValue(kvrIni, "settings", "Feature Definitions");
        featureDefinitionsFile = v;
        if (taken(v) && isPlainFile(v)) definitionsMissing = false;
    }
    if (definitionsMissing) {
        const std::string programCopy = ProgramFolder + "FEATDATA.DAT";
        const std::string spare = (fs::current_path() / "FeatData.Dat").string();
        featureDefinitionsFile.clear();
        if (isPlainFile(programCopy)) {
            featureDefinitionsFile = programCopy;
        } else if (isPlainFile(spare)) {
            try {
                kvr::copyFile(spare, programCopy);
                featureDefinitionsFile = programCopy;
            } catch (...) {
            }
        }
        if (featureDefinitionsFile.empty()) {
            kvr::ui::msgBox("Cannot find a copy of the Feature Definitions file.", kvr::ui::vbOKOnly,
                            kvr::ui::ProgramTitle);
        } else {
            // So that the next search finds it among the settings.
            kvr::ini::WritePrivateProfileString("Features", "Feature Definitions", featureDefinitionsFile, quorvelIni);
            kvr::ini::WritePrivateProfileString("settings", "Feature Definitions", featureDefinitionsFile, kvrIni);
        }
    }

    // The features file and the features list.
    bool featuresMissing = true;
    if (presentationExists) {
        const std::string v = readValue(presentationFile, "Features", "Features File");
        bool found = false;
        try {
            found = taken(v) && Lib_Browse::doesFileExist(v) && isPlainFile(v);
        } catch (...) {
        }
        if (found) {
            featuresFile = v;
            featuresMissing = false;
        }
    }
    if (featuresMissing) {
        std::string v = readValue(jobSettings, "settings", "Features File");
        if (!taken(v)) v = readValue(quorvelIni, "Features", "Features file");
        if (!taken(v)) {
            featuresFile = coordFolder + "/FEATURES.INI";
            if (!isPlainFile(featuresFile)) featuresFile = ProgramFolder + "FEATURES.INI";
        } else if (isPlainFile(v)) {
            featuresFile = v;
        } else {
            featuresFile = coordFolder + "/FEATURES.INI";
        }
        if (isPlainFile(featuresFile)) featuresMissing = false;
    }
    if (featuresMissing) featuresFile = ProgramFolder + "FEATURES.INI";
    featuresMissing = !isPlainFile(featuresFile);
    featuresListFile = coordFolder + "/FEATURES.DAT";
    bool listMissing = !isPlainFile(featuresListFile);

    const bool jobWritable = mayWriteCoordFolder();
    if (featuresMissing && listMissing) {
        const std::string first = firstProgramFeaturesName();
        if (first.size() > 11) {
            const std::string source = ProgramFolder + first;
            const bool isIni = endsWithNoCase(first, ".INI");
            const bool isDat = !isIni && endsWithNoCase(first, ".DAT");
            std::string target;
            if (isIni) {
                target = featuresFile;
            } else if (isDat) {
                if (jobWritable)
                    target = featuresListFile;
                else
                    featuresListFile = source;  // no job: the program folder's list serves as it is
            }
            if (!target.empty()) {
                Errors::StepRunner run("");
                const bool goOn = run.step([&] {
                    try {
                        kvr::copyFile(source, target);
                    } catch (const kvr::rt::Error& e) {
                        if (e.number() != kvr::rt::PathNotFound || !isDat) throw;
                        kvr::makeFolder(coordFolder);
                        kvr::copyFile(source, target);
                    }
                });
                if (!goOn) return;
            }
            featuresMissing = !isPlainFile(featuresFile);
            listMissing = !isPlainFile(featuresListFile);
        }
    }

    if (featuresMissing && listMissing) {
        if (jobWritable) {
            const std::string job = kvr::path::toSlashes(kvr::JobFolder);
            const std::string coordName = kvr::path::toSlashes(kvr::CoordFolderName);
            const std::string featuresFolder =
                kvr::rt::findNoCase(job, "/" + coordName) != std::string::npos ? kvr::JobFolder : coordFolder;
            FEATIO::CreateDefaultFeaturesFile(featuresFolder + "/");
            featuresFile = featuresFolder + "/FEATURES.INI";
            featuresListFile = featuresFolder + "/FEATURES.DAT";
            featuresMissing = !isPlainFile(featuresFile);
            listMissing = !isPlainFile(featuresListFile);
        }
        if (featuresMissing && listMissing)
            kvr::ui::msgBox("Cannot find a copy of the Features file.", kvr::ui::vbOKOnly, kvr::ui::ProgramTitle);
    }
}

}  // namespace RenderEngine
