#include "Lib_BrowseSearch.h"

#include <algorithm>
#include <filesystem>

#include "FolderListing.h"
#include "JobSettings.h"
#include "Lib_Browse.h"
#include "PathLayer.h"
#include "RtText.h"

namespace Lib_Browse {

namespace fs = std::filesystem;
using kvr::search::Entry;
using kvr::search::listEntries;
using kvr::search::matchesPattern;

namespace {

constexpr size_t InitialListSize = 1501;  // positions 0 to 1500

// Appends to a result list that grows in steps, keeping its contents.
class ResultList {
public:
    ResultList(std::vector<std::string>& list, size_t step) : list_(list), step_(step) {
        list_.assign(InitialListSize, std::string());
    }
    void add(std::string path) {
        if (count_ >= list_.size()) list_.resize(list_.size() + step_);
        list_[count_++] = std::move(path);
    }
    int32_t count() const { return static_cast<int32_t>(count_); }

private:
    std::vector<std::string>& list_;
    size_t step_;
    size_t count_ = 0;
};

std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

std::vector<std::string> patternsOfType(const std::string& fileType) {
    if (fileType == "*.*") return splitAtCommas("*.,*.gpf,*.pdf,*.nst,*.sec,*.tri,*.rep,*.stn,*.trv,*.tun,*.drg");
    if (fileType == "kvr") return splitAtCommas("*.,*.nst,*.sec,*.rep,*.stn,*.trv,*.tun,*.drg");
    return splitAtCommas("*." + fileType);
}

// Subfolders whose own subfolders hold data as a rule.
bool isDataFolderName(const std::string& name) {
    using kvr::rt::equalsNoCase;
    return equalsNoCase(name, kvr::ObservationFolderName) || equalsNoCase(name, kvr::CoordFolderName) ||
           equalsNoCase(name, "psion") || equalsNoCase(name, "coord") || equalsNoCase(name, "volumes") ||
           equalsNoCase(name, "drains");
}

bool endsWithNoCase(const std::string& text, const std::string& tail) {
    if (tail.size() > text.size()) return false;
    return kvr::rt::equalsNoCase(std::string_view(text).substr(text.size() - tail.size()), tail);
}

}  // namespace

int32_t findDataFiles(const std::string& folder, std::vector<std::string>& list, const std::string& fileType,
                      bool deep, bool allSubfolders) {
    const std::vector<std::string> patterns = patternsOfType(fileType);
    const std::string base = kvr::search::withTrailingSlash(folder);
    ResultList result(list, 25);
    const auto root = kvr::search::resolveFolder(base);
    if (!root) return 0;

    for (const Entry& sub : listEntries(*root, *root)) {
        if (!sub.folder || !matchesPattern("*.", sub.name)) continue;
        const fs::path subDir = *root / sub.name;
        const std::string subText = base + sub.name + "/";
        const bool keepFolders = allSubfolders || isDataFolderName(sub.name);
        const std::vector<Entry> entries = listEntries(subDir, *root);
        // Folders kept for the deep search, each read once for all patterns.
        std::vector<std::pair<std::string, std::vector<Entry>>> kept;
        for (const std::string& pattern : patterns) {
            for (const Entry& e : entries) {
                if (!matchesPattern(pattern, e.name)) continue;
                if (!e.folder) {
                    result.add(kvr::rt::LCase(subText + e.name));
                } else if (keepFolders && std::none_of(kept.begin(), kept.end(),
                                                       [&](const auto& k) { return k.first == e.name; })) {
                    kept.emplace_back(e.name, deep ? listEntries(subDir / e.name, *root) : std::vector<Entry>());
                }
            }
            if (!deep) continue;
            for (const auto& [d, files] : kept)
                for (const Entry& f : files)
                    if (!f.folder && matchesPattern(pattern, f.name)) result.add(subText + d + "/" + f.name);
        }
    }
    return result.count();
}

std::string locateFile(const std::string& fileName, const std::string& folder) {
    if (fileName.empty()) return {};
    if (doesFileExist(fileName)) return fileName;
    if (folder.empty()) return {};
    const std::string joined = kvr::search::withTrailingSlash(folder) + fileName;
    if (doesFileExist(joined)) return joined;

    std::vector<std::string> list;
    const int32_t n = findDataFiles(folder, list, ".,*.bmp,*.jpg", true, true);
    const std::string tail = "/" + kvr::path::toSlashes(fileName);
    for (int32_t i = 0; i < n; ++i)
        if (endsWithNoCase(list[static_cast<size_t>(i)], tail)) return list[static_cast<size_t>(i)];
    return {};
}

int32_t listFilesByExtension(const std::string& folder, std::vector<std::string>& list, std::string extension) {
    if (extension.empty()) extension = "bmp";
    const std::string subPattern = "*." + extension;
    const std::string base = kvr::search::withTrailingSlash(folder);
    ResultList result(list, 25);
    const auto root = kvr::search::resolveFolder(base);
    if (!root) return 0;

    std::vector<std::string> subfolders;
    for (const Entry& e : listEntries(*root, *root)) {
        if (e.folder)
            subfolders.push_back(e.name);
        else if (kvr::rt::findNoCase(e.name, "." + extension) != std::string::npos)
            result.add(base + e.name);
    }
    for (const std::string& s : subfolders)
        for (const Entry& f : listEntries(*root / s, *root))
            if (!f.folder && matchesPattern(subPattern, f.name)) result.add(kvr::rt::LCase(base + s + "/" + f.name));
    return result.count();
}

namespace {

void searchTree(const std::string& text, const fs::path& dir, const fs::path& root, const std::string& pattern,
                int32_t& folderCount, std::vector<std::string>& list, int32_t& fileCount) {
    const std::vector<Entry> entries = listEntries(dir, root);
    std::vector<std::string> subfolders;
    for (const Entry& e : entries) {
        if (!e.folder) continue;
        subfolders.push_back(e.name);
        ++folderCount;
    }
    for (const Entry& e : entries) {
        if (e.folder || !matchesPattern(pattern, e.name)) continue;
        const auto at = static_cast<size_t>(std::max(fileCount, 0));
        if (at >= list.size()) list.resize(at + 100);
        list[at] = text + e.name;
        ++fileCount;
    }
    for (const std::string& s : subfolders)
        searchTree(text + s + "/", dir / s, root, pattern, folderCount, list, fileCount);
}

}  // namespace

void findFilesRecursive(std::string& folder, const std::string& pattern, int32_t& folderCount,
                        std::vector<std::string>& list, int32_t& fileCount) {
    folder = kvr::search::withTrailingSlash(folder);
    const auto root = kvr::search::resolveFolder(folder);
    if (!root) return;
    searchTree(folder, *root, *root, pattern, folderCount, list, fileCount);
}

}  // namespace Lib_Browse
