#pragma once
// Several files that belong together (a model's coordinate, triangle and
// presentation files) replaced all or none, by the rules of AtomicWrite.h.
//
// Each new file is first written in full under a hidden name beside the file
// it replaces (stage). commit() then checks that every target may be
// replaced, moves every old file aside to a hidden backup name, and renames
// every new file into place; the backups are deleted only once all of them
// are in place. When any step fails, every file already replaced gets its old
// content back from its backup, new files that replaced nothing are removed,
// and the result says so, or, when even that fails, which file is in which
// state and where its old content is kept.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kvr::io {

class FileSet {
public:
    // The steps that touch the disk, as the failure hook sees them.
    enum class Step { Stage, Flush, MoveAside, PutInPlace, Restore, Remove };

    // Where a file of the set stands after a commit that failed.
    enum class State {
        AsBefore,  // as it was before the commit (or still missing)
        New,       // holds the new content; the old one, if any, is at `backup`
        Missing,   // nothing under its name; the old content is at `backup`
    };
    struct FileOutcome {
        std::filesystem::path target;
        State state = State::AsBefore;
        std::filesystem::path backup;  // where the old content is kept when it is not in place
    };
    struct Result {
        bool committed = false;
        std::filesystem::path failed;  // the file that could not be put in place
        int error = 0;                 // why (an errno)
        bool restored = true;          // every file is as it was before the commit
        std::vector<FileOutcome> files;
        // The reason, as the user reads it ("a folder has that name", ...).
        std::string reason() const;
    };

    FileSet() = default;
    ~FileSet();  // removes what was staged and not committed
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;

    // Adds `target` to the set and creates, empty, the hidden file its new
    // content is to be written to (`staged`). A target that is a symbolic
    // link is replaced where it points. Returns 0, or the errno that stops
    // it: EISDIR or EROFS when the target may not be replaced (see
    // checkReplaceable), another when the new file cannot be created.
    int stage(const std::filesystem::path& target, std::filesystem::path& staged);

    // Puts every staged file in place, as above. The set is empty afterwards
    // either way.
    Result commit();

    // Removes every staged file; the targets stay as they were.
    void discard();

    // For tests: called before each step that touches the disk with the step
    // and the target concerned; a non-zero errno makes that step fail as if
    // the system had refused it. Program state resets remove it.
    using FailureHook = std::function<int(Step step, const std::filesystem::path& target)>;
    static void setFailureHook(FailureHook hook);

private:
    struct Entry {
        std::filesystem::path target;
        std::filesystem::path staged;
        std::filesystem::path backup;  // the old file's hidden name, once it is moved aside
        bool hadOld = false;
        bool movedAside = false;
        bool inPlace = false;
    };
    Result undo(Result r);

    std::vector<Entry> entries_;
};

}  // namespace kvr::io
