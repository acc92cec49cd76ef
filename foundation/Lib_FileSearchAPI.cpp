#include "Lib_FileSearchAPI.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "Errors.h"
#include "FILEOPS.h"
#include "FolderListing.h"
#include "GlobalState.h"
#include "JobSettings.h"
#include "PathLayer.h"
#include "RtText.h"

namespace Lib_FileSearchAPI {

namespace fs = std::filesystem;

namespace {

// The settings of the search in progress; searches never overlap.
struct SearchSettings {
    bool recurse = false;
    int32_t matchWanted = 1;  // 1 list matching names, 0 list the others
    std::string patterns;
    std::string startFolder;
    std::optional<fs::path> startRoot;  // the start folder on disk, canonical
};

SearchSettings settings;

[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] { settings = SearchSettings(); });

}  // namespace

std::string patternsOfGroup(const std::string& groupKey) {
    if (groupKey == "allkvr") return "*.; *.gpf; *.pdf; *.nst; *.sec; *.tri; *.rep; *.stn; *.trv; *.tun; *.drg";
    if (groupKey == "model") return "*.; *.gpf; *.pdf";
    if (groupKey == "kvr") return "*.; *.nst; *.sec; *.rep; *.stn; *.trv; *.tun; *.drg";
    if (groupKey == "gif") return "*.gif";
    if (groupKey == "4backup")
        return "*.; *.ini; *.gpf; *.prs; *.tri; *.cad; *.pdf; *.nst; *.stg; *.ncn; *.dip; *.sec; *.rep; *.stn; "
               "*.trv; *.tun; *.drg; *.trp; *.drg; *.egb; *.egd; *.fgb; *.mhb; *.mhc; *.mhd; *.pcb; *.pcd";
    if (groupKey == "kvrini") return "kvr.ini";
    return "*." + groupKey;
}

std::string Search_For_Files(const std::string& startFolder, const std::string& groupKey, bool recurse,
                             bool matchWanted) {
    Errors::StepRunner run("Search_For_Files");
    std::string start;
    std::string result;
    if (!run.step([&] { start = kvr::search::withTrailingSlash(startFolder); })) return {};
    if (!run.step([&] { settings.patterns = patternsOfGroup(groupKey); })) return {};
    if (!run.step([&] {
            settings.recurse = recurse;
            settings.matchWanted = matchWanted ? 1 : 0;
            settings.startFolder = start;
            settings.startRoot = kvr::search::resolveFolder(start);
        }))
        return {};
    if (!run.step([&] { result = SearchForFiles(start); })) return {};
    return result;
}

std::string SearchForFiles(const std::string& folder) {
    Errors::StepRunner run("SearchForFiles");
    const auto dir = kvr::search::resolveFolder(folder);
    if (!dir) return {};
    // The tree of the search in progress bounds where links may lead.
    fs::path root = *dir;
    if (const auto& start = settings.startRoot) {
        const std::string d = dir->string(), s = start->string();
        if (d.compare(0, s.size(), s) == 0 && (d.size() == s.size() || d[s.size()] == '/' || s.back() == '/'))
            root = *start;
    }

    std::vector<kvr::search::Entry> entries;
    if (!run.step([&] { entries = kvr::search::listEntries(*dir, root); })) return {};

    std::string text;
    for (const kvr::search::Entry& e : entries) {
        const bool goOn = run.step([&] {
            if (e.folder) {
                if (!e.name.empty() && e.name[0] == '.') return;
                if (settings.recurse) text += SearchForFiles(folder + e.name + "/");
                return;
            }
            const int32_t matched = kvr::search::matchesPatternList(settings.patterns, e.name) ? 1 : 0;
            if (matched == settings.matchWanted) {
                text += folder;
                text += kvr::rt::LCase(e.name);
                text += '\0';
            }
        });
        if (!goOn) return {};
    }
    return text;
}

std::string Return_StringPath(const std::string& path) {
    Errors::StepRunner run("Return_StringPath");
    if (path.empty()) return {};
    std::string h = path;
    if (!run.step([&] {
            if (!h.empty() && (h.back() == '\\' || h.back() == '/')) h.pop_back();
        }))
        return {};
    if (kvr::GeodFolderName.empty()) return h;
    std::string geod;
    bool exists = false;
    if (!run.step([&] {
            geod = FILEOPS::addBackslash(h) + kvr::GeodFolderName;
            exists = kvr::path::resolveExisting(geod).has_value();
        }))
        return {};
    return exists ? geod : h;
}

}  // namespace Lib_FileSearchAPI
