#pragma once
// Several files that belong together (a model's coordinate, triangle and
// presentation files) replaced all or none, by the rules of AtomicWrite.h,
// even when the program is killed part-way.
//
// Each new file is first written in full under a hidden name beside the file
// it replaces (stage). commit() then:
//  1. flushes every new file to disk and checks that every target may be
//     replaced; nothing has changed yet;
//  2. writes a commit record (".kvr-commit-<process>-<token>") in every
//     folder of the set, naming each target, its new file (by name and by
//     inode) and the hidden name that will keep its old file; from here on
//     the commit can be finished, or undone, from the disk alone;
//  3. gives every old file that hidden second name (a hard link; where the
//     file system has none, the old file is renamed to it), so the target
//     is never missing;
//  4. renames every new file over its target (a file to remove is unlinked);
//  5. flushes the folders, then removes the old files' hidden names and the
//     records: clean-up, whose failures are noted and do not fail the save.
// A failure in steps 1 to 4 puts every old file back and removes the record.
//
// An interrupted commit (a kill, a power cut, or an undo that itself failed)
// leaves its record. The next save or open of that folder (tidyFolder) reads
// it: when every new file is already at its target (told by its inode: the
// commit got as far as reporting success) it only removes the hidden files;
// otherwise it puts every old file back, so that a save that reported its
// failure, or reported nothing, leaves the old files. Either way all files of
// the set are then old or all new. An old file's content is dropped only
// after every new file is in place, so undoing is always possible when the
// commit did not get that far.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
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
        std::vector<std::string> notes;  // clean-ups that failed (the commit stands)
        // The reason, as the user reads it ("a folder has that name", ...).
        std::string reason() const;
        // Where a failed commit left the files, as the user reads it: "The
        // files are as they were." or, when not every old file could be put
        // back, that the next opening of a file of the folder puts them back.
        std::string outcome() const;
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

    // Stages `target` with `bytes` as its whole new content (written and
    // closed; `staged`, when given, receives its hidden name). 0 or an errno.
    int stageBytes(const std::filesystem::path& target, std::string_view bytes,
                   std::filesystem::path* staged = nullptr);

    // Adds `target` to the set as a file the commit removes (when it exists).
    int stageRemoval(const std::filesystem::path& target);

    // Puts every staged file in place, as above. The set is empty afterwards
    // either way.
    Result commit();

    // Removes every staged file; the targets stay as they were.
    void discard();

    bool empty() const { return entries_.empty(); }

    // For tests: called before each step that touches the disk with the step
    // and the target concerned; a non-zero errno makes that step fail as if
    // the system had refused it. Program state resets remove it.
    using FailureHook = std::function<int(Step step, const std::filesystem::path& target)>;
    static void setFailureHook(FailureHook hook);

private:
    struct Entry {
        std::filesystem::path target;
        std::filesystem::path staged;  // empty: the target is removed
        std::filesystem::path backup;  // the old file's hidden name during the commit
        unsigned long long dev = 0, ino = 0;  // the new file's identity
        bool hadOld = false;
        bool linked = false;      // the old file has its hidden name as well
        bool movedAside = false;  // the old file has only its hidden name
        bool inPlace = false;     // the new file is at the target (or the target removed)
    };
    Result undo(Result r);

    std::vector<Entry> entries_;
    std::vector<std::filesystem::path> records_;
};

// What tidying a folder did and could not do.
struct TidyReport {
    int finished = 0;  // interrupted commits completed
    int undone = 0;    // interrupted commits undone
    int removed = 0;   // leftovers removed
    int left = 0;      // hidden files left: saves in progress, or a failure noted
    std::vector<std::string> notes;  // what failed (the files stay for a later try)
};

// Opens `file` for reading (0 with `fd` open, or an errno): the one way the
// program opens a file to read it. An interrupted commit in the file's
// folder is finished or undone first, and the hidden files that killed saves
// left there are removed (tidyFolder), so that a reader never sees part of a
// set as old and part as new. A folder found clean is scanned again only
// once its names change.
int openForReading(const std::filesystem::path& file, int& fd);

// The folder check of openForReading alone, for a reader that serves a file
// from memory: the folder of `file` is tidied (tidyFolder) unless it is known
// clean and its names have not changed since, one look at the folder.
void settleFolderOf(const std::filesystem::path& file);

// Finishes or undoes every interrupted commit whose record is in `folder`
// and removes the hidden files that killed saves left there (".kvr-new-",
// ".kvr-aside-", ".kvr-commit-" of a process that no longer runs, and the
// ".kvr-old-" files of earlier versions, put back where their file is
// missing). Files of saves in progress are left alone. Every save runs it
// on its folder, every read through openForReading, and the program's start
// on the job folder.
TidyReport tidyFolder(const std::filesystem::path& folder);

}  // namespace kvr::io
