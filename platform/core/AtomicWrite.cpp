#include "AtomicWrite.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "FileOps.h"
#include "FileSet.h"
#include "RtError.h"

namespace kvr::io {

namespace fs = std::filesystem;

namespace {

// The permissions of a new file: read and write for all that the process's
// file mode mask lets through. The mask can only be read by setting it, so
// it is read once, while the program starts and no other thread runs: two
// threads reading it at once by setting it to 0 and back could leave it at 0
// for good (the program never sets it otherwise).
mode_t readDefaultMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}
mode_t defaultMode() {
    static const mode_t mode = readDefaultMode();
    return mode;
}
[[maybe_unused]] const mode_t readAtStart = defaultMode();

// This process's id, asked of the system once (and again in a forked child).
std::atomic<pid_t> ownId{0};
pid_t processId() {
    pid_t id = ownId.load(std::memory_order_relaxed);
    if (id == 0) {
        static const bool watched = [] {
            ::pthread_atfork(nullptr, nullptr, [] { ownId.store(0, std::memory_order_relaxed); });
            return true;
        }();
        (void)watched;
        id = ::getpid();
        ownId.store(id, std::memory_order_relaxed);
    }
    return id;
}

// What replacing `file` finds there: the file replaced (a link's target),
// with its status when it exists. One look at the name where it is no link.
struct TargetStatus {
    fs::path target;
    bool exists = false;
    struct stat st {};
};

int lookAtTarget(const fs::path& file, TargetStatus& t) {
    if (::lstat(file.c_str(), &t.st) != 0) {
        // Nothing of that name: the file is made.
        if (errno != ENOENT) return errno;
        t.target = file;
        t.exists = false;
        return 0;
    }
    if (!S_ISLNK(t.st.st_mode)) {
        t.target = file;
        t.exists = true;
        return 0;
    }
    t.target = replacementTarget(file);
    if (::stat(t.target.c_str(), &t.st) != 0) {
        if (errno != ENOENT) return errno;
        t.exists = false;
        return 0;
    }
    t.exists = true;
    return 0;
}

// Whether a target of this status may be replaced (checkReplaceable).
int replaceableStatus(const TargetStatus& t) {
    if (!t.exists) return 0;
    // The permission bits, not the caller's rights: a file marked read-only
    // stays as it is even for a user whom the system would let replace it.
    if (S_ISDIR(t.st.st_mode)) return EISDIR;
    if ((t.st.st_mode & 0222) == 0) return EROFS;
    return 0;
}

int createHiddenWithMode(const fs::path& target, std::string_view kind, fs::path& hidden, int& fd, bool tidy,
                         mode_t mode);

}  // namespace

fs::path replacementTarget(const fs::path& file) {
    std::error_code ec;
    if (fs::is_symlink(file, ec)) {
        const fs::path real = fs::canonical(file, ec);
        if (!ec) return real;
    }
    return file;
}

int checkReplaceable(const fs::path& target) {
    TargetStatus t;
    if (::stat(target.c_str(), &t.st) != 0) return errno == ENOENT ? 0 : errno;
    t.exists = true;
    return replaceableStatus(t);
}

int createHiddenBeside(const fs::path& target, std::string_view kind, fs::path& hidden, int& fd, bool tidy) {
    struct stat st {};
    const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : defaultMode();
    return createHiddenWithMode(target, kind, hidden, fd, tidy, mode);
}

namespace {

int createHiddenWithMode(const fs::path& target, std::string_view kind, fs::path& hidden, int& fd, bool tidy,
                         mode_t mode) {
    fd = -1;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The target's name stays at the end, extension included, so that code
    // which looks at the extension sees the right one.
    const std::string tail = "-" + target.filename().string();
    // New files carry the writing process, so that a later save can tell
    // the leftovers of a killed one.
    // A save is the time to tidy the folder: an interrupted commit is
    // finished or undone and the leftovers of killed saves go.
    if (kind == "new" && tidy) tidyFolder(folder);
    const std::string marker = std::string(kind) + "-" + std::to_string(processId());
    std::string pattern = (folder / ("." + std::string("kvr-") + marker + "-XXXXXX" + tail)).string();
    int made = -1;
    // A file of the default permissions gets them as it is made (the mask
    // applied); any other is given its own after.
    const bool usual = mode == defaultMode();
    if (const int err = ops::createUnique(pattern, static_cast<int>(tail.size()), made, usual ? 0666u : 0600u))
        return err;
    if (!usual) (void)::fchmod(made, mode);  // keeping the permissions is best effort
    hidden = pattern;
    fd = made;
    return 0;
}

}  // namespace

int flushAndClose(int fd, const fs::path& file) {
    int err = ops::sync(fd, file);
    const int closed = ops::close(fd, file);
    return err ? err : closed;
}

std::string failureText(int err) {
    switch (err) {
    case EISDIR: return "a folder has that name";
    case EROFS: return "it is read-only";
    case ENOENT: return "its folder does not exist";
    // A full disk reads the same whichever writer met it.
    case ENOSPC:
    case EDQUOT: return kvr::rt::standardDescription(kvr::rt::DiskFull);
    default: return std::generic_category().message(err);
    }
}

int replaceFileContents(const fs::path& file, std::string_view bytes, bool tidy, bool flush) {
    // The name is looked at once: its status serves the checks and the
    // permissions the new file keeps.
    TargetStatus t;
    if (const int err = lookAtTarget(file, t)) return err;
    if (const int err = replaceableStatus(t)) return err;
    const fs::path& target = t.target;
    fs::path temp;
    int fd = -1;
    if (const int err = createHiddenWithMode(target, "new", temp, fd, tidy, t.exists ? (t.st.st_mode & 07777) : defaultMode()))
        return err;
    int err = ops::writeAll(fd, bytes, temp);
    if (err) {
        (void)ops::close(fd, temp, ops::Role::Cleanup);
    } else {
        err = flush ? flushAndClose(fd, temp) : ops::close(fd, temp);
        if (!err) err = ops::rename(temp, target);
    }
    if (err && ops::remove(temp) != 0) ops::noteCleanup("could not remove " + temp.string());
    return err;
}

int createNewFile(const fs::path& file, std::string_view bytes, unsigned mode) {
    fs::path temp;
    int fd = -1;
    if (const int err = createHiddenBeside(file, "new", temp, fd)) return err;
    (void)::fchmod(fd, static_cast<mode_t>(mode));
    int err = ops::writeAll(fd, bytes, temp);
    if (err) (void)ops::close(fd, temp, ops::Role::Cleanup);
    else err = flushAndClose(fd, temp);
    if (!err) err = ops::link(temp, file);
    if (ops::remove(temp) != 0) ops::noteCleanup("could not remove " + temp.string());
    return err;
}

int createScratchFile(const fs::path& file, std::string_view bytes) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    int fd = -1;
    int err = ops::createUnnamed(folder, file, fd);
    if (err == EOPNOTSUPP || err == EISDIR || err == EINVAL) {
        std::error_code ec;
        if (fs::symlink_status(file, ec).type() != fs::file_type::not_found) return EEXIST;
        return replaceFileContents(file, bytes, false, false);
    }
    if (err) return err;
    err = ops::writeAll(fd, bytes, file);
    if (!err) err = ops::linkUnnamed(fd, file);
    // Closing an unnamed file that failed takes it away with its bytes; a
    // named one whose close failed may not hold them all, and goes.
    const int closed = ops::close(fd, file, err ? ops::Role::Cleanup : ops::Role::Data);
    if (!err && closed) {
        if (ops::remove(file) != 0) ops::noteCleanup("could not remove " + file.string());
        return closed;
    }
    // Without the system's list of open files there is no way to name it.
    std::error_code ec;
    if (err == ENOENT && !fs::exists("/proc/self/fd", ec) && fs::is_directory(folder, ec)) {
        if (fs::symlink_status(file, ec).type() != fs::file_type::not_found) return EEXIST;
        return replaceFileContents(file, bytes, false, false);
    }
    return err ? err : closed;
}

int readWholeFile(const fs::path& file, std::string& bytes) {
    bytes.clear();
    int fd = -1;
    if (const int err = openForReading(file, fd)) return err;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            bytes.clear();
            return err;
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return 0;
}

}  // namespace kvr::io
