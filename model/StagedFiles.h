#pragma once
// Several files replaced together: each new file is written under a hidden
// name beside the file it replaces, and only when all of them are complete
// are they renamed over the old ones. Until then, and when any of them
// fails, the old files stay as they were; the hidden files are removed.
#include <filesystem>
#include <string>
#include <vector>

class StagedFiles {
public:
    StagedFiles() = default;
    ~StagedFiles();  // removes what was staged and not committed
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Adds a file to replace and returns the hidden name to write it under.
    // A target that is a symbolic link is replaced where it points.
    std::filesystem::path stage(const std::filesystem::path& target);

    // Renames every staged file over its target, in the order staged, each
    // keeping the old file's permissions. Returns true when all were renamed;
    // otherwise `failed` names the target that could not be replaced (the
    // ones before it are already replaced) and `error` says why.
    bool commit(std::filesystem::path& failed, std::string& error);

    // Removes every staged file that was not renamed.
    void discard();

private:
    struct Entry {
        std::filesystem::path target;
        std::filesystem::path staged;
        bool committed = false;
    };
    std::vector<Entry> entries_;
};
