#include "FileSet.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <system_error>

#include "AtomicWrite.h"
#include "GlobalState.h"

namespace kvr::io {

namespace fs = std::filesystem;

namespace {

FileSet::FailureHook failureHook;
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] { failureHook = nullptr; });

// The hook's verdict on a step, 0 when there is no hook or it lets the step run.
int injected(FileSet::Step step, const fs::path& target) { return failureHook ? failureHook(step, target) : 0; }

int renameFile(FileSet::Step step, const fs::path& target, const fs::path& from, const fs::path& to) {
    if (const int err = injected(step, target)) return err;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Flushes a staged file to disk (the writers may not have).
int flushFile(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    return flushAndClose(fd);
}

// Makes the renames in a folder durable; best effort.
void flushFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

void FileSet::setFailureHook(FailureHook hook) { failureHook = std::move(hook); }

std::string FileSet::Result::reason() const { return error ? failureText(error) : std::string(); }

FileSet::~FileSet() { discard(); }

int FileSet::stage(const fs::path& target, fs::path& staged) {
    const fs::path real = replacementTarget(target);
    int fd = -1;
    int err = injected(Step::Stage, real);
    // A file that cannot be put in place is not worth writing.
    if (!err) err = checkReplaceable(real);
    if (!err) err = createHiddenBeside(real, "new", staged, fd);
    if (err) return err;
    ::close(fd);
    entries_.push_back({real, staged});
    return 0;
}

FileSet::Result FileSet::commit() {
    Result r;
    const auto fail = [&](const Entry& e, int err) {
        r.failed = e.target;
        r.error = err;
        return undo(std::move(r));
    };

    // Every new file complete on disk, and every old one replaceable, before
    // anything is moved.
    for (Entry& e : entries_) {
        int err = injected(Step::Flush, e.target);
        if (!err) err = flushFile(e.staged);
        if (!err) err = checkReplaceable(e.target);
        if (err) return fail(e, err);
        std::error_code ec;
        e.hadOld = fs::exists(e.target, ec);
    }
    // The old files aside.
    for (Entry& e : entries_) {
        if (!e.hadOld) continue;
        fs::path backup;
        int fd = -1;
        int err = createHiddenBeside(e.target, "old", backup, fd);
        if (!err) {
            ::close(fd);
            err = renameFile(Step::MoveAside, e.target, e.target, backup);
            if (err) ::unlink(backup.c_str());
        }
        if (err) return fail(e, err);
        e.backup = backup;
        e.movedAside = true;
    }
    // The new files in.
    for (Entry& e : entries_) {
        if (const int err = renameFile(Step::PutInPlace, e.target, e.staged, e.target)) return fail(e, err);
        e.inPlace = true;
    }
    // All in place: the old files can go.
    std::set<fs::path> folders;
    for (const Entry& e : entries_) {
        if (e.movedAside) ::unlink(e.backup.c_str());
        folders.insert(e.target.parent_path());
    }
    for (const fs::path& folder : folders) flushFolder(folder);
    entries_.clear();
    r.committed = true;
    return r;
}

FileSet::Result FileSet::undo(Result r) {
    r.restored = true;
    for (auto e = entries_.rbegin(); e != entries_.rend(); ++e) {
        FileOutcome out{e->target, State::AsBefore, {}};
        if (e->inPlace && e->movedAside) {
            // The old content back over the new.
            if (renameFile(Step::Restore, e->target, e->backup, e->target) != 0) {
                out.state = State::New;
                out.backup = e->backup;
            }
        } else if (e->inPlace) {
            // A new file where there was none.
            const int err = injected(Step::Remove, e->target);
            if (err || ::unlink(e->target.c_str()) != 0) out.state = State::New;
        } else {
            if (e->movedAside && renameFile(Step::Restore, e->target, e->backup, e->target) != 0) {
                out.state = State::Missing;
                out.backup = e->backup;
            }
            ::unlink(e->staged.c_str());
        }
        if (out.state != State::AsBefore) r.restored = false;
        r.files.push_back(std::move(out));
    }
    std::reverse(r.files.begin(), r.files.end());
    entries_.clear();
    return r;
}

void FileSet::discard() {
    for (const Entry& e : entries_)
        if (!e.inPlace) ::unlink(e.staged.c_str());
    entries_.clear();
}

}  // namespace kvr::io
