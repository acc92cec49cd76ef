#include "Lib_FileSearchAPI.h"

#include <cstdint>
#include <deque>
#include <functional>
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

namespace {

enum class Walk { Done, Failed, Stopped };

using Sink = std::function<bool(std::string_view)>;

// Hands the matching files of `folder` (and, when recursing, of its
// subfolders) to `found` in name order. A failed step ends the search of
// that folder (its parent goes on; `enter` and `leave` bracket each
// subfolder, so a collector can take back what a failed one gave); a
// failure in the start folder fails the search.
// The entry lists of the folders being searched, one per depth, kept from
// folder to folder (a deque, so a deeper level added never moves the lists
// of the levels above while they are being walked).
using ListPool = std::deque<std::vector<kvr::search::Entry>>;

Walk searchInto(const std::string& folder, const Sink& found, const std::function<void()>& enter,
                const std::function<void(bool failed)>& leave, ListPool& pool, size_t depth) {
    Errors::StepRunner run("SearchForFiles");
    const auto dir = kvr::search::resolveFolder(folder);
    if (!dir) return Walk::Done;
    // The tree of the search in progress bounds where links may lead.
    fs::path root = *dir;
    if (const auto& start = settings.startRoot) {
        const std::string d = dir->string(), s = start->string();
        if (d.compare(0, s.size(), s) == 0 && (d.size() == s.size() || d[s.size()] == '/' || s.back() == '/'))
            root = *start;
    }

    if (pool.size() <= depth) pool.resize(depth + 1);
    std::vector<kvr::search::Entry>& entries = pool[depth];
    if (!run.step([&] { kvr::search::listEntries(*dir, root, entries); })) return Walk::Failed;

    std::string path;
    for (const kvr::search::Entry& e : entries) {
        bool stopped = false;
        const bool goOn = run.step([&] {
            if (e.folder) {
                if (!e.name.empty() && e.name[0] == '.') return;
                if (!settings.recurse) return;
                enter();
                const Walk w = searchInto(folder + e.name + "/", found, enter, leave, pool, depth + 1);
                leave(w == Walk::Failed);
                stopped = w == Walk::Stopped;
                return;
            }
            const int32_t matched = kvr::search::matchesPatternList(settings.patterns, e.name) ? 1 : 0;
            if (matched != settings.matchWanted) return;
            path.assign(folder);
            const size_t at = path.size();
            path += e.name;
            for (size_t i = at; i < path.size(); ++i) {
                const char c = path[i];
                if (c >= 'A' && c <= 'Z') {
                    path[i] = static_cast<char>(c - 'A' + 'a');
                } else if (static_cast<unsigned char>(c) >= 0x80) {
                    path.resize(at);
                    path += kvr::rt::LCase(e.name);
                    break;
                }
            }
            stopped = found(path);
        });
        if (!goOn) return Walk::Failed;
        if (stopped) return Walk::Stopped;
    }
    return Walk::Done;
}

// One answer string grows for the whole tree, so a subfolder's paths are
// never copied into its parent's; the sizes at the subfolders entered tell
// where to cut back when one of them fails.
std::string collect(const std::string& folder) {
    std::string text;
    std::vector<size_t> marks;
    ListPool pool;
    const Walk w = searchInto(
        folder,
        [&](std::string_view p) {
            text += p;
            text += '\0';
            return false;
        },
        [&] { marks.push_back(text.size()); },
        [&](bool failed) {
            if (failed) text.resize(marks.back());
            marks.pop_back();
        },
        pool, 0);
    if (w == Walk::Failed) return {};
    return text;
}

bool prepare(Errors::StepRunner& run, const std::string& startFolder, const std::string& groupKey, bool recurse,
             bool matchWanted, std::string& start) {
    if (!run.step([&] { start = kvr::search::withTrailingSlash(startFolder); })) return false;
    if (!run.step([&] { settings.patterns = patternsOfGroup(groupKey); })) return false;
    return run.step([&] {
        settings.recurse = recurse;
        settings.matchWanted = matchWanted ? 1 : 0;
        settings.startFolder = start;
        settings.startRoot = kvr::search::resolveFolder(start);
    });
}

}  // namespace

std::string Search_For_Files(const std::string& startFolder, const std::string& groupKey, bool recurse,
                             bool matchWanted) {
    Errors::StepRunner run("Search_For_Files");
    std::string start;
    std::string result;
    if (!prepare(run, startFolder, groupKey, recurse, matchWanted, start)) return {};
    if (!run.step([&] { result = collect(start); })) return {};
    return result;
}

bool Visit_Files(const std::string& startFolder, const std::string& groupKey, bool recurse, bool matchWanted,
                 const std::function<bool(std::string_view path)>& found) {
    Errors::StepRunner run("Search_For_Files");
    std::string start;
    if (!prepare(run, startFolder, groupKey, recurse, matchWanted, start)) return false;
    Walk w = Walk::Done;
    ListPool pool;
    if (!run.step([&] { w = searchInto(start, found, [] {}, [](bool) {}, pool, 0); })) return false;
    return w != Walk::Failed;
}

std::string SearchForFiles(const std::string& folder) { return collect(folder); }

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
