/*
 * Replaces a set of files as one save, and puts interrupted saves right when a folder is next
 * read. stage, stageBytes and stageRemoval create hidden ".kvr-new-" files beside the targets and
 * list entries. commit flushes them and writes a ".kvr-commit-" record into every folder involved.
 * It gives each old file a hidden ".kvr-aside-" name by link or rename, renames the new files over
 * their targets, then drops backups and records. A failure before the last step runs undo.
 * tidyFolder, reached through settleFolderOf from openForReading, settles leftover records forward
 * or back and removes stale hidden files, and a cache skips folders whose names have not changed.
 */
#include "FileSet.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <map>
#include <random>
#include <set>
#include <system_error>

#include "AtomicWrite.h"
#include "FileOps.h"
#include "GlobalState.h"

namespace kvr::io {

namespace fs = std::filesystem;
using ops::Role;

namespace {

// Set by setFailureHook and cleared by the state reset. injected asks it before each step.
FileSet::FailureHook failureHook;

// Folders found without a hidden file, with the identity and the time of
// their last change then: a folder whose names have not changed since needs
// no new look.
struct CleanFolder {
    dev_t dev = 0;
    ino_t ino = 0;
    struct timespec changed {};
};
// Keyed by the folder's absolute path, and read and written only under hiddenFilesLock.
std::map<std::string, CleanFolder>& cleanFolders() {
    static std::map<std::string, CleanFolder> m;
    return m;
}

// Clears the test hook and the clean-folder cache. It takes the lock because settleFolderOf uses
// the cache under it.
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] {
    failureHook = nullptr;
    std::lock_guard lock(ops::hiddenFilesLock());
    cleanFolders().clear();
});

// The hook's verdict on a step, 0 when there is no hook or it lets the step run.
int injected(FileSet::Step step, const fs::path& target) { return failureHook ? failureHook(step, target) : 0; }

// Flushes a staged file to disk (the writers may not have).
int flushFile(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    return flushAndClose(fd, file);
}

// lstat, so a symbolic link counts as present by itself, whatever it points to.
bool present(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// A target carries the staged file's dev and inode exactly when the rename of that staged file
// over it has happened, which is how a record's progress is read back.
bool sameFile(const fs::path& p, unsigned long long dev, unsigned long long ino) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && st.st_dev == dev && st.st_ino == ino;
}

// A bare file name yields ".", so folder sets and folder flushes always get a real path.
fs::path folderOf(const fs::path& file) {
    const fs::path parent = file.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// When absolute fails, the path is only normalized. Records and keep sets compare these strings.
fs::path absolutePath(const fs::path& p) {
    std::error_code ec;
    const fs::path a = fs::absolute(p, ec);
    return (ec ? p : a).lexically_normal();
}

// Sixteen hex digits, lowest nibble first, from a generator seeded with random_device mixed with
// the process id.
std::string randomToken() {
    static std::mt19937_64 gen{std::random_device{}() ^ (static_cast<unsigned long long>(::getpid()) << 32)};
    static const char hex[] = "0123456789abcdef";
    unsigned long long v = gen();
    std::string s(16, '0');
    for (char& c : s) {
        c = hex[v & 15];
        v >>= 4;
    }
    return s;
}

// ---- The commit record ----
// Lines "<tag> <length>:<bytes>", so that any file name reads back as it
// was; the last line is "end", which a record killed while being written
// lacks.
struct RecordEntry {
    fs::path target, staged, backup;
    bool hadOld = false;
    unsigned long long dev = 0, ino = 0;
};
struct Record {
    bool complete = false;
    std::vector<fs::path> copies;
    std::vector<RecordEntry> entries;
};

// Tag "old" and value "1" give "old 1:1\n". The length prefix lets a name holding spaces, colons
// or newlines read back unchanged.
void putField(std::string& out, const char* tag, const std::string& value) {
    out += tag;
    out += ' ';
    out += std::to_string(value.size());
    out += ':';
    out += value;
    out += '\n';
}

// The "record" lines name every copy of the record, so settling one copy also removes the others.
// Each entry has five lines and starts with "target".
std::string recordText(const std::vector<fs::path>& copies, const std::vector<RecordEntry>& entries) {
    std::string out = "KVR COMMIT 1\n";
    for (const fs::path& c : copies) putField(out, "record", c.string());
    for (const RecordEntry& e : entries) {
        putField(out, "target", e.target.string());
        putField(out, "staged", e.staged.string());
        putField(out, "backup", e.backup.string());
        putField(out, "old", e.hadOld ? "1" : "0");
        putField(out, "inode", std::to_string(e.dev) + " " + std::to_string(e.ino));
    }
    out += "end\n";
    return out;
}

// Any malformed or cut-off text returns with complete false, which settleRecord treats as a record
// whose save replaced nothing.
Record parseRecord(const std::string& text) {
    Record r;
    const std::string head = "KVR COMMIT 1\n";
    if (text.compare(0, head.size(), head) != 0) return r;
    size_t pos = head.size();
    while (pos < text.size()) {
        // "end" counts only as the very last line. An "end\n" followed by more text is parsed as a
        // field and fails.
        if (text.compare(pos, 4, "end\n") == 0 && pos + 4 == text.size()) {
            r.complete = true;
            return r;
        }
        const size_t space = text.find(' ', pos);
        const size_t colon = space == std::string::npos ? space : text.find(':', space);
        if (colon == std::string::npos) return r;
        const std::string tag = text.substr(pos, space - pos);
        size_t length = 0;
        for (size_t i = space + 1; i < colon; ++i) {
            // The bound is checked before each digit is added, so a length stays near 10 MiB at
            // most and cannot overflow.
            if (text[i] < '0' || text[i] > '9' || length > (size_t(1) << 20)) return r;
            length = length * 10 + size_t(text[i] - '0');
        }
        // For "old 1:1\n" at pos, space is at pos+3 and colon at pos+5, and the value is the one
        // byte after it. The newline must follow at pos+7, and the next field starts at pos+8.
        if (colon + 1 + length >= text.size() || text[colon + 1 + length] != '\n') return r;
        const std::string value = text.substr(colon + 1, length);
        pos = colon + 2 + length;
        if (tag == "record") {
            r.copies.emplace_back(value);
        } else if (tag == "target") {
            r.entries.push_back({});
            r.entries.back().target = value;
        } else if (r.entries.empty()) {
            return r;
        } else if (tag == "staged") {
            r.entries.back().staged = value;
        } else if (tag == "backup") {
            r.entries.back().backup = value;
        } else if (tag == "old") {
            r.entries.back().hadOld = value == "1";
        } else if (tag == "inode") {
            if (std::sscanf(value.c_str(), "%llu %llu", &r.entries.back().dev, &r.entries.back().ino) != 2) return r;
        } else {
            return r;
        }
    }
    return r;
}

// ---- Hidden names ----
// ".kvr-<kind>-<process>-..." : the kind and the process, when the name has them.
bool hiddenKind(const std::string& name, std::string& kind, long& pid) {
    static const char* const kinds[] = {"new", "aside", "commit", "old"};
    for (const char* k : kinds) {
        const std::string lead = std::string(".kvr-") + k + "-";
        if (name.compare(0, lead.size(), lead) != 0) continue;
        kind = k;
        pid = 0;
        size_t i = lead.size();
        // Up to ten digits are read as the process id.
        for (; i < name.size() && i < lead.size() + 10 && name[i] >= '0' && name[i] <= '9'; ++i)
            pid = pid * 10 + (name[i] - '0');
        // ".kvr-new-123-x" gives kind "new" and pid 123. ".kvr-old-notes.txt" gives kind "old" and
        // pid 0, since no digits followed by '-' come first.
        if (i == lead.size() || i >= name.size() || name[i] != '-') pid = 0;
        return true;
    }
    return false;
}

// Whether the hidden file belongs to a save that may still be running.
bool saveRunning(long pid, const fs::path& file) {
    // An owner that cannot be read from the name never counts as running.
    if (pid <= 0) return false;
    // In this process a hidden file counts as running only while the file layer still lists it as
    // in use, so files released by undo get settled.
    if (pid == ::getpid()) return ops::inUse(file);
    // EPERM means the process exists but belongs to another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Finishes or undoes the commit of one record; false (with a note) when a
// call failed, the files then staying for a later try.
// The record's text, read without the tidy that readers do (this is that tidy).
int readRecord(const fs::path& file, std::string& text) {
    // Reads to end of file in 4 KiB chunks, retrying EINTR. On a read error the descriptor is
    // closed and the errno returned.
    text.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : 0;
            ::close(fd);
            return err;
        }
        text.append(chunk, static_cast<size_t>(n));
    }
}

// Returns true once the record is settled and removed. Files of a save it could not settle go into
// `keep`, so tidyFolder's second pass leaves them.
bool settleRecord(const fs::path& file, TidyReport& report, std::set<std::string>& keep) {
    std::string text;
    if (readRecord(file, text) != 0) {
        report.notes.push_back("could not read " + file.string());
        keep.insert(absolutePath(file).string());
        return false;
    }
    const Record rec = parseRecord(text);
    if (!rec.complete) {
        // Killed while the record was written: nothing was replaced yet.
        if (const int err = ops::remove(file)) {
            report.notes.push_back("could not remove " + file.string() + ": " + failureText(err));
            return false;
        }
        ++report.removed;
        return true;
    }
    // Finished only when every new file is already in place (the save had
    // reached the point of saying "saved"); otherwise the save stopped
    // before that, or reported its failure, and the old files come back.
    const bool forward = std::all_of(rec.entries.begin(), rec.entries.end(), [](const RecordEntry& e) {
        // A staged entry is done when the target carries the staged inode. A removal entry is done
        // when nothing was there or the target is gone.
        return e.staged.empty() ? !(e.hadOld && present(e.target)) : sameFile(e.target, e.dev, e.ino);
    });
    int err = 0;
    fs::path failed;
    // Keeps only the first failure and the path it hit, for the note.
    const auto call = [&](int result, const fs::path& p) {
        if (result && !err) {
            err = result;
            failed = p;
        }
    };
    for (const RecordEntry& e : rec.entries) {
        if (err) break;
        if (forward) {
            if (e.staged.empty()) {
                // Removal entries still carrying the old file lose it. Renames over targets that
                // already carry the new file are skipped, so settling twice does no harm.
                if (e.hadOld && present(e.target)) call(ops::remove(e.target, Role::Data), e.target);
            } else if (!sameFile(e.target, e.dev, e.ino)) {
                call(ops::rename(e.staged, e.target, Role::Data), e.target);
            }
        } else if (e.staged.empty() || !sameFile(e.target, e.dev, e.ino)) {
            // The old file, or nothing, is at the target unless it was moved aside.
            if (e.hadOld && !present(e.target) && present(e.backup))
                call(ops::rename(e.backup, e.target, Role::Data), e.target);
        } else if (e.hadOld) {
            // The new file is in place and an old one existed, so the backup is renamed over it.
            call(ops::rename(e.backup, e.target, Role::Data), e.target);
        } else {
            // The new file stands where there was none, so it goes.
            call(ops::remove(e.target, Role::Data), e.target);
        }
    }
    if (err) {
        report.notes.push_back("could not " + std::string(forward ? "finish" : "undo") + " the save of " +
                               failed.string() + ": " + failureText(err));
        // The record and all its staged and backup files stay, for a later tidy to retry.
        keep.insert(absolutePath(file).string());
        for (const RecordEntry& e : rec.entries) {
            keep.insert(absolutePath(e.staged).string());
            keep.insert(absolutePath(e.backup).string());
        }
        return false;
    }
    // The folders are flushed before backups and records are dropped, so the settled names are
    // durable before the record that could repeat them disappears.
    std::set<fs::path> folders;
    for (const RecordEntry& e : rec.entries) folders.insert(folderOf(e.target));
    for (const fs::path& f : folders)
        if (const int e = ops::syncFolder(f)) report.notes.push_back("could not flush " + f.string() + ": " + failureText(e));
    const auto drop = [&](const fs::path& p) {
        if (p.empty() || !present(p)) return;
        if (const int e = ops::remove(p)) report.notes.push_back("could not remove " + p.string() + ": " + failureText(e));
    };
    for (const RecordEntry& e : rec.entries) {
        drop(e.staged);
        drop(e.backup);
    }
    // Copies of the record in other folders go too, so no other folder settles this save again.
    for (const fs::path& c : rec.copies) drop(c);
    drop(file);
    ++(forward ? report.finished : report.undone);
    return true;
}

}  // namespace

namespace {
using HiddenFiles = std::vector<std::pair<fs::path, std::pair<std::string, long>>>;
// Lists entries named ".kvr-<kind>-" with their kind and owner. A listing error ends the list
// silently, so the result may be partial.
HiddenFiles hiddenFiles(const fs::path& dir) {
    HiddenFiles hidden;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::string kind;
        long pid = 0;
        if (name.size() > 5 && name[0] == '.' && hiddenKind(name, kind, pid))
            hidden.push_back({it->path(), {kind, pid}});
    }
    return hidden;
}
}  // namespace

TidyReport tidyFolder(const fs::path& folder) {
    TidyReport report;
    // The lock is held throughout, so no save of this process creates a hidden file while the
    // folder is judged.
    std::lock_guard lock(ops::hiddenFilesLock());
    const fs::path dir = folder.empty() ? fs::path(".") : folder;
    const HiddenFiles hidden = hiddenFiles(dir);
    if (hidden.empty()) return report;
    // Interrupted commits first: their files are not leftovers until settled.
    std::set<std::string> keep;
    for (const auto& [path, what] : hidden) {
        if (what.first != "commit" || !present(path)) continue;
        // A record whose save may still be running is left alone, and so are its files.
        if (saveRunning(what.second, path)) continue;
        settleRecord(path, report, keep);
    }
    for (const auto& [path, what] : hidden) {
        const auto& [kind, pid] = what;
        // Commits were handled above, and files named by an unsettled record stay.
        if (kind == "commit" || !present(path) || keep.count(absolutePath(path).string())) continue;
        if (kind == "old") {
            // An old file moved aside by an earlier version of the program,
            // whose commit was killed: back in place when its file is missing.
            const std::string name = path.filename().string();
            // ".kvr-old-" is nine characters, so the first dash from there ends the next field.
            // ".kvr-old-12-notes.txt" gives the target "notes.txt".
            const size_t dash = name.find('-', 9);
            const fs::path target = dir / name.substr(dash == std::string::npos ? name.size() : dash + 1);
            // With no such dash, or nothing after it, the file is left as it is.
            if (dash == std::string::npos || target == dir) continue;
            // When the target exists, the old copy is stale and falls through to removal below.
            if (!present(target)) {
                if (const int err = ops::rename(path, target, Role::Data))
                    report.notes.push_back("could not put back " + target.string() + ": " + failureText(err));
                else
                    ++report.undone;
                continue;
            }
        } else if (pid == 0 || saveRunning(pid, path)) {
            continue;
        }
        if (const int err = ops::remove(path))
            report.notes.push_back("could not remove " + path.string() + ": " + failureText(err));
        else
            ++report.removed;
    }
    for (const std::string& n : report.notes) ops::noteCleanup(n);
    // Counted by a fresh listing, so files that could not be removed or were skipped keep the
    // folder out of the clean cache.
    report.left = static_cast<int>(hiddenFiles(dir).size());
    return report;
}

// The folder is that of the real target, so a file reached through replacementTarget is settled
// where its saves happen.
void settleFolderOf(const fs::path& file) {
    const fs::path real = replacementTarget(file);
    const fs::path dir = folderOf(real);
    std::lock_guard lock(ops::hiddenFilesLock());
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        const std::string key = absolutePath(dir).string();
        auto& clean = cleanFolders();
        const auto known = clean.find(key);
        // A folder's modification time changes when names are added or removed, so equal identity
        // and time mean no hidden file has appeared since.
        const bool unchanged = known != clean.end() && known->second.dev == st.st_dev &&
                               known->second.ino == st.st_ino && known->second.changed.tv_sec == st.st_mtim.tv_sec &&
                               known->second.changed.tv_nsec == st.st_mtim.tv_nsec;
        if (!unchanged) {
            // The old entry goes first, so a tidy that leaves files behind leaves no stale entry.
            if (known != clean.end()) clean.erase(known);
            const TidyReport tidy = tidyFolder(dir);
            // Kept only when the folder's time of change is old enough
            // (past the file system's clock steps) that a later change
            // cannot carry the same time.
            struct timespec now {};
            ::clock_gettime(CLOCK_REALTIME, &now);
            const auto nanos = [](const struct timespec& t) { return (long long)t.tv_sec * 1000000000LL + t.tv_nsec; };
            // A folder changed 10 ms ago is not cached, so the next open tidies it again. One
            // changed 60 ms ago with nothing left is cached.
            if (tidy.left == 0 && ::stat(dir.c_str(), &st) == 0 && nanos(now) - nanos(st.st_mtim) > 50000000LL)
                clean[key] = {st.st_dev, st.st_ino, st.st_mtim};
        }
    }
}

// fd stays -1 on any failure. The folder is settled even when the open then fails.
int openForReading(const fs::path& file, int& fd) {
    fd = -1;
    settleFolderOf(file);
    const int opened = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (opened < 0) return errno;
    fd = opened;
    return 0;
}

void FileSet::setFailureHook(FailureHook hook) { failureHook = std::move(hook); }

std::string FileSet::Result::reason() const { return error ? failureText(error) : std::string(); }

std::string FileSet::Result::outcome() const {
    if (restored) return "The files are as they were.";
    return "Not every file could be put back as it was; the next opening of a file in its folder puts the old "
           "files back.";
}

// An uncommitted set leaves no staged files behind.
FileSet::~FileSet() { discard(); }

// Creates an empty hidden file beside the target and closes it. The caller fills it by its path
// before commit.
int FileSet::stage(const fs::path& target, fs::path& staged) {
    const fs::path real = replacementTarget(target);
    int fd = -1;
    int err = injected(Step::Stage, real);
    // A file that cannot be put in place is not worth writing.
    if (!err) err = checkReplaceable(real);
    if (!err) err = createHiddenBeside(real, "new", staged, fd);
    if (err) return err;
    if (const int closed = ops::close(fd, staged)) {
        (void)ops::remove(staged);
        return closed;
    }
    entries_.push_back({real, staged});
    return 0;
}

int FileSet::stageBytes(const fs::path& target, std::string_view bytes, fs::path* stagedOut) {
    const fs::path real = replacementTarget(target);
    int fd = -1;
    fs::path staged;
    int err = injected(Step::Stage, real);
    if (!err) err = checkReplaceable(real);
    if (!err) err = createHiddenBeside(real, "new", staged, fd);
    if (err) return err;
    err = ops::writeAll(fd, bytes, staged);
    // After a failed write, close is only a clean-up, so its failure cannot replace the write's
    // errno.
    const int closed = ops::close(fd, staged, err ? Role::Cleanup : Role::Data);
    if (!err) err = closed;
    if (err) {
        (void)ops::remove(staged);
        return err;
    }
    entries_.push_back({real, staged});
    if (stagedOut) *stagedOut = staged;
    return 0;
}

// An entry with an empty staged path marks the target for removal at commit.
int FileSet::stageRemoval(const fs::path& target) {
    const fs::path real = replacementTarget(target);
    int err = injected(Step::Stage, real);
    if (!err) err = checkReplaceable(real);
    if (err) return err;
    tidyFolder(folderOf(real));
    entries_.push_back({real, {}});
    return 0;
}

FileSet::Result FileSet::commit() {
    Result r;
    // Names the entry and errno in the result and hands everything done so far to undo.
    const auto fail = [&](const Entry& e, int err) {
        r.failed = e.target;
        r.error = err;
        return undo(std::move(r));
    };

    // 1. Every new file complete on disk, and every old one replaceable,
    // before anything is moved.
    std::set<fs::path> folders;
    for (Entry& e : entries_) {
        int err = 0;
        if (!e.staged.empty()) {
            err = injected(Step::Flush, e.target);
            if (!err) err = flushFile(e.staged);
        }
        if (!err) err = checkReplaceable(e.target);
        struct stat st {};
        // The staged file's identity is what the record stores, so a later settle can tell whether
        // the rename happened.
        if (!err && !e.staged.empty()) err = ::lstat(e.staged.c_str(), &st) == 0 ? 0 : errno;
        if (err) return fail(e, err);
        e.dev = st.st_dev;
        e.ino = st.st_ino;
        // Whether an old file exists is taken at commit, not at staging.
        e.hadOld = present(e.target);
        folders.insert(folderOf(e.target));
    }
    // An empty set commits without writing a record.
    if (entries_.empty()) {
        r.committed = true;
        return r;
    }
    // The new files' names durable before a record names them.
    for (const fs::path& f : folders)
        if (const int err = ops::syncFolder(f, Role::Data)) return fail(entries_.front(), err);

    // 2. The record, in every folder of the set.
    const std::string token = std::to_string(::getpid()) + "-" + randomToken();
    std::vector<RecordEntry> listed;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        // The entry's index keeps the backup names of two entries apart.
        if (e.hadOld)
            e.backup = folderOf(e.target) /
                       (".kvr-aside-" + token + "-" + std::to_string(i) + "-" + e.target.filename().string());
        // Absolute paths let a settle started from any working folder find the files.
        listed.push_back({absolutePath(e.target), e.staged.empty() ? fs::path() : absolutePath(e.staged),
                          e.backup.empty() ? fs::path() : absolutePath(e.backup), e.hadOld, e.dev, e.ino});
    }
    std::vector<int> fds;
    int recordErr = 0;
    for (const fs::path& f : folders) {
        std::string pattern = (f / (".kvr-commit-" + token + "-XXXXXX")).string();
        int fd = -1;
        recordErr = ops::createUnique(pattern, 0, fd);
        if (recordErr) break;
        // Each record is listed in records_ as soon as it exists, so undo removes it even if
        // writing fails.
        records_.push_back(pattern);
        fds.push_back(fd);
    }
    if (!recordErr) {
        std::vector<fs::path> copies;
        for (const fs::path& c : records_) copies.push_back(absolutePath(c));
        const std::string text = recordText(copies, listed);
        for (size_t i = 0; i < fds.size(); ++i) {
            // Every copy is written and flushed. After the first failure the remaining descriptors
            // are only closed.
            if (!recordErr) recordErr = ops::writeAll(fds[i], text, records_[i]);
            if (!recordErr) recordErr = flushAndClose(fds[i], records_[i]);
            else (void)ops::close(fds[i], records_[i], Role::Cleanup);
        }
    } else {
        for (size_t i = 0; i < fds.size(); ++i) (void)ops::close(fds[i], records_[i], Role::Cleanup);
    }
    if (recordErr) return fail(entries_.front(), recordErr);

    // 3. Every old file keeps a second, hidden name.
    for (Entry& e : entries_) {
        if (!e.hadOld) continue;
        int err = injected(Step::MoveAside, e.target);
        if (!err) {
            err = ops::link(e.target, e.backup);
            // These errors mean the file system cannot give a second name, so the old file moves
            // aside. The target stays missing until step 4 puts the new file there.
            if (err == EPERM || err == EOPNOTSUPP || err == ENOSYS || err == EMLINK || err == EXDEV) {
                // A file system without hard links: the old file moves aside.
                err = ops::rename(e.target, e.backup);
                if (!err) e.movedAside = true;
            } else if (!err) {
                e.linked = true;
            }
        }
        if (err) return fail(e, err);
    }
    // 4. The new files in, each by one rename over its target.
    for (Entry& e : entries_) {
        // A removal entry removes the target only when it was linked. A moved-aside target has
        // already left its name.
        int err = injected(e.staged.empty() ? Step::Remove : Step::PutInPlace, e.target);
        if (!err) {
            if (!e.staged.empty()) err = ops::rename(e.staged, e.target);
            else if (e.linked) err = ops::remove(e.target, Role::Data);
        }
        if (err) return fail(e, err);
        // inPlace tells undo that this target now holds the new content.
        e.inPlace = true;
    }
    // 5. All in place: the renames made durable, then the old files and the
    // records go. A failure here is noted; the next tidy of the folder
    // finishes it.
    for (const fs::path& f : folders)
        if (const int err = ops::syncFolder(f)) r.notes.push_back("could not flush " + f.string() + ": " + failureText(err));
    for (const Entry& e : entries_)
        if ((e.linked || e.movedAside) && ops::remove(e.backup) != 0)
            r.notes.push_back("could not remove " + e.backup.string());
    for (const fs::path& c : records_)
        if (ops::remove(c) != 0) r.notes.push_back("could not remove " + c.string());
    for (const std::string& n : r.notes) ops::noteCleanup(n);
    // Cleared, so the destructor's discard finds nothing to remove.
    entries_.clear();
    records_.clear();
    r.committed = true;
    return r;
}

// Walks the entries in reverse, so the last change made is the first undone.
FileSet::Result FileSet::undo(Result r) {
    r.restored = true;
    for (auto e = entries_.rbegin(); e != entries_.rend(); ++e) {
        FileOutcome out{e->target, State::AsBefore, {}};
        const bool aside = e->linked || e->movedAside;
        if (e->inPlace && aside) {
            // The old content back over the new, or back at its name.
            int err = injected(Step::Restore, e->target);
            if (!err) err = ops::rename(e->backup, e->target, Role::Data);
            if (err) {
                // The backup is named in the outcome so the old content can be found.
                out.state = e->staged.empty() ? State::Missing : State::New;
                out.backup = e->backup;
            }
        } else if (e->inPlace && !e->staged.empty()) {
            // A new file where there was none.
            int err = injected(Step::Remove, e->target);
            if (!err) err = ops::remove(e->target, Role::Data);
            if (err) out.state = State::New;
        } else {
            if (e->movedAside) {
                int err = injected(Step::Restore, e->target);
                if (!err) err = ops::rename(e->backup, e->target, Role::Data);
                if (err) {
                    out.state = State::Missing;
                    out.backup = e->backup;
                }
            } else if (e->linked && ops::remove(e->backup) != 0) {
                r.notes.push_back("could not remove " + e->backup.string());
            }
            if (!e->staged.empty() && ops::remove(e->staged) != 0)
                r.notes.push_back("could not remove " + e->staged.string());
        }
        if (out.state != State::AsBefore) r.restored = false;
        r.files.push_back(std::move(out));
    }
    // Puts the outcomes back in the order the entries were staged.
    std::reverse(r.files.begin(), r.files.end());
    // With every old file back the record goes; otherwise it stays, and the
    // next tidy of the folder puts the set back together.
    if (r.restored) {
        for (const fs::path& c : records_)
            if (ops::remove(c) != 0) r.notes.push_back("could not remove " + c.string());
    } else {
        // Released names no longer count as in use, so a later tidy in this process settles the
        // record instead of skipping it as running.
        for (const fs::path& c : records_) ops::release(c);
        for (const Entry& e : entries_) {
            ops::release(e.staged);
            ops::release(e.backup);
        }
    }
    for (const std::string& n : r.notes) ops::noteCleanup(n);
    entries_.clear();
    records_.clear();
    return r;
}

// Staged files already renamed into place are now targets, so they are kept.
void FileSet::discard() {
    for (const Entry& e : entries_)
        if (!e.inPlace && !e.staged.empty()) (void)ops::remove(e.staged);
    entries_.clear();
}

}  // namespace kvr::io
