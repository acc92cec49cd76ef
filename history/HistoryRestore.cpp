/*
 * Lists the history backups that can be restored from the job folder and merges a chosen one into
 * the job's History.bin. restoreCandidates looks only at ".bin" files directly in the folder that
 * IsFilea2010HistoryFile accepts, skipping History.bin and Tracking.bin. It preselects the current
 * archive by comparing normalized paths. restoreHistoryFile makes sure the loaded events are those
 * of History.bin and then leaves the merge, and the reload of the store, to MergeHistoryFile.
 */
#include "HistoryRestore.h"

#include <algorithm>
#include <filesystem>

#include "HistoryArchive.h"
#include "HistoryFile.h"
#include "HistoryRewrite.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "PathLayer.h"
#include "RtText.h"

namespace Lib_History {

namespace fs = std::filesystem;

namespace {

std::string slashes(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    // Mixed separators and "." or ".." parts are folded, so "C:\\Jobs\\.\\a.bin" and
    // "C:/Jobs/a.bin" compare equal.
    return fs::path(s).lexically_normal().string();
}

}  // namespace

RestoreChoices restoreCandidates() {
    RestoreChoices c;
    if (kvr::JobFolder.empty()) return c;
    const std::string current = slashes(currentArchiveName());
    std::vector<std::pair<std::string, std::string>> found;  // name, path
    std::error_code ec;
    // The job folder as it is on disk (its name may be kept in other letter case).
    const auto folder = kvr::path::resolveExisting(kvr::JobFolder + "/");
    if (!folder) return c;
    for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = kvr::rt::LCase(it->path().filename().string());
        // The name is lowercased first, so ".BIN" also passes.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".bin") != 0) continue;
        if (name == "history.bin" || name == "tracking.bin") continue;
        if (!IsFilea2010HistoryFile(it->path().string())) continue;
        found.emplace_back(name, it->path().string());
    }
    // Pairs sort by lowercased name first, so the names shown are in order and their paths stay
    // beside them.
    std::sort(found.begin(), found.end());
    for (const auto& [name, path] : found) {
        // Only the first path that equals the current archive is selected.
        if (c.selected < 0 && kvr::rt::equalsNoCase(slashes(path), current)) c.selected = static_cast<int>(c.names.size());
        c.names.push_back(name);
        c.paths.push_back(path);
    }
    // Without a match the first name is preselected, and an empty list keeps -1.
    if (c.selected < 0 && !c.names.empty()) c.selected = 0;
    return c;
}

bool restoreHistoryFile(const std::string& backup) {
    const std::string target = jobHistoryFile();
    // The duplicate test compares with the loaded history: the job's own.
    if (storeFile() != target && fs::exists(target)) HistoryEventCount = ReadHistoryFile(target, HistoryEvents);
    if (MergeHistoryFile(backup, target)) return true;
    kvr::ui::msgBox("The history backup " + backup + " could not be restored into " + target +
                        ". The job's history is as it was.",
                    kvr::ui::vbOKOnly | kvr::ui::vbExclamation, "Restore History Backup");
    return false;
}

}  // namespace Lib_History
