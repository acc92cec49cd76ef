#include "AtomicWrite.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "RtError.h"

namespace kvr::io {

namespace fs = std::filesystem;

namespace {

// Writes everything; false with errno set on failure.
bool writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// New files written beside `tail`'s target by a process that no longer runs:
// a save killed part-way (by a signal or a file-size limit) leaves its
// partial file, which goes on the next save of the same file. The names are
// ".kvr-new-<process>-XXXXXX<tail>"; a file of a running process is its
// save in progress and stays.
void removeLeftovers(const fs::path& folder, const std::string& tail) {
    const std::string lead = ".kvr-new-";
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= lead.size() + tail.size() + 8 || name.compare(0, lead.size(), lead) != 0 ||
            name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        // "<process>-XXXXXX" between the lead and the tail.
        const std::string middle = name.substr(lead.size(), name.size() - lead.size() - tail.size());
        const size_t dash = middle.find('-');
        if (dash == 0 || dash == std::string::npos || dash > 10 || middle.size() - dash - 1 != 6) continue;
        long pid = 0;
        for (size_t i = 0; i < dash; ++i) {
            if (middle[i] < '0' || middle[i] > '9') {
                pid = 0;
                break;
            }
            pid = pid * 10 + (middle[i] - '0');
        }
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
    }
}

mode_t defaultMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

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
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    // The permission bits, not the caller's rights: a file marked read-only
    // stays as it is even for a user whom the system would let replace it.
    if ((st.st_mode & 0222) == 0) return EROFS;
    return 0;
}

int createHiddenBeside(const fs::path& target, std::string_view kind, fs::path& hidden, int& fd) {
    fd = -1;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The target's name stays at the end, extension included, so that code
    // which looks at the extension sees the right one.
    const std::string tail = "-" + target.filename().string();
    // New files carry the writing process, so that a later save can tell
    // the leftovers of a killed one.
    std::string marker = std::string(kind);
    if (kind == "new") {
        removeLeftovers(folder, tail);
        marker += "-" + std::to_string(::getpid());
    }
    std::string pattern = (folder / ("." + std::string("kvr-") + marker + "-XXXXXX" + tail)).string();
    const int made = ::mkostemps(pattern.data(), static_cast<int>(tail.size()), O_CLOEXEC);
    if (made < 0) return errno;
    struct stat st {};
    const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : defaultMode();
    (void)::fchmod(made, mode);  // keeping the permissions is best effort
    hidden = pattern;
    fd = made;
    return 0;
}

int flushAndClose(int fd) {
    int err = 0;
    if (::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    return err;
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

int replaceFileContents(const fs::path& file, std::string_view bytes) {
    const fs::path target = replacementTarget(file);
    if (const int err = checkReplaceable(target)) return err;
    fs::path temp;
    int fd = -1;
    if (const int err = createHiddenBeside(target, "new", temp, fd)) return err;
    int err = writeAll(fd, bytes) ? 0 : errno;
    const int closed = flushAndClose(fd);
    if (!err) err = closed;
    if (!err && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
    if (err) ::unlink(temp.c_str());
    return err;
}

int readWholeFile(const fs::path& file, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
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
