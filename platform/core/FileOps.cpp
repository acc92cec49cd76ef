#include "FileOps.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <random>
#include <set>
#include <string>

#include "GlobalState.h"

namespace kvr::io::ops {

namespace fs = std::filesystem;

namespace {

Hook hook;
std::vector<std::string> notes;
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] {
    hook = nullptr;
    notes.clear();
});

std::set<std::string>& live() {
    static std::set<std::string> s;
    return s;
}

// Writers may run on worker threads (block files of an import).
std::recursive_mutex& guard() {
    static std::recursive_mutex m;
    return m;
}

Fault verdict(Call call, Role role, const fs::path& file, size_t bytes = 0) {
    std::lock_guard lock(guard());
    return hook ? hook(call, role, file, bytes) : Fault{};
}

bool isHidden(const fs::path& p) { return p.filename().string().rfind(".kvr-", 0) == 0; }

}  // namespace

const char* callName(Call call) {
    switch (call) {
    case Call::Create: return "create";
    case Call::Write: return "write";
    case Call::Sync: return "fsync";
    case Call::Close: return "close";
    case Call::Link: return "link";
    case Call::Rename: return "rename";
    case Call::Remove: return "unlink";
    case Call::SyncFolder: return "fsync folder";
    case Call::Truncate: return "truncate";
    }
    return "?";
}

void setHook(Hook h) { hook = std::move(h); }

int createUnique(std::string& pattern, int tailLength, int& fd, Role role) {
    fd = -1;
    if (const Fault f = verdict(Call::Create, role, pattern); f.err) return f.err;
    // Made and listed as in use at once, so that a tidy of the folder on
    // another thread never takes it for a leftover.
    std::lock_guard lock(guard());
    const int made = ::mkostemps(pattern.data(), tailLength, O_CLOEXEC);
    if (made < 0) return errno;
    fd = made;
    keep(pattern);
    return 0;
}

int createUnique(std::string& pattern, int tailLength, int& fd, unsigned mode, Role role) {
    fd = -1;
    if (const Fault f = verdict(Call::Create, role, pattern); f.err) return f.err;
    const size_t size = pattern.size();
    if (tailLength < 0 || size < size_t(tailLength) + 6 || pattern.compare(size - size_t(tailLength) - 6, 6, "XXXXXX") != 0)
        return EINVAL;
    char* x = pattern.data() + (size - size_t(tailLength) - 6);
    // Names drawn from a generator of this thread's own, seeded once.
    thread_local uint64_t state = [] {
        std::random_device seed;
        return (uint64_t(seed()) << 32 | seed()) | 1;
    }();
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::lock_guard lock(guard());
    for (int attempt = 0; attempt < 10000; ++attempt) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        uint64_t r = state;
        for (int i = 0; i < 6; ++i, r /= 62) x[i] = Letters[r % 62];
        const int made = ::open(pattern.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
        if (made >= 0) {
            fd = made;
            keep(pattern);
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int writeAll(int fd, std::string_view bytes, const fs::path& file) {
    const Fault f = verdict(Call::Write, Role::Data, file, bytes.size());
    size_t limit = bytes.size();
    if (f.err) limit = bytes.empty() ? 0 : std::min(f.written, bytes.size() - 1);
    size_t done = 0;
    while (done < limit) {
        const ssize_t n = ::write(fd, bytes.data() + done, limit - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<size_t>(n);
    }
    return f.err;
}

int openForUpdate(const fs::path& file, int& fd) {
    fd = -1;
    if (const Fault f = verdict(Call::Create, Role::Data, file); f.err) return f.err;
    const int opened = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (opened < 0) return errno;
    fd = opened;
    return 0;
}

int writeAllAt(int fd, std::string_view bytes, long long offset, const fs::path& file) {
    const Fault f = verdict(Call::Write, Role::Data, file, bytes.size());
    size_t limit = bytes.size();
    if (f.err) limit = bytes.empty() ? 0 : std::min(f.written, bytes.size() - 1);
    size_t done = 0;
    while (done < limit) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, limit - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<size_t>(n);
    }
    return f.err;
}

int truncate(int fd, long long length, const fs::path& file, Role role) {
    if (const Fault f = verdict(Call::Truncate, role, file); f.err) return f.err;
    if (::ftruncate(fd, static_cast<off_t>(length)) != 0) return errno;
    return ::fsync(fd) == 0 ? 0 : errno;
}

int sync(int fd, const fs::path& file, Role role) {
    if (const Fault f = verdict(Call::Sync, role, file); f.err) return f.err;
    return ::fsync(fd) == 0 ? 0 : errno;
}

int close(int fd, const fs::path& file, Role role) {
    const Fault f = verdict(Call::Close, role, file);
    const int r = ::close(fd);
    if (f.err) return f.err;
    return r == 0 ? 0 : errno;
}

int link(const fs::path& from, const fs::path& to, Role role) {
    if (const Fault f = verdict(Call::Link, role, to); f.err) return f.err;
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    if (isHidden(to)) keep(to);
    return 0;
}

int createUnnamed(const fs::path& folder, const fs::path& file, int& fd, Role role) {
    fd = -1;
    if (const Fault f = verdict(Call::Create, role, file); f.err) return f.err;
#ifdef O_TMPFILE
    const int made = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (made < 0) return errno;
    fd = made;
    return 0;
#else
    (void)folder;
    return EOPNOTSUPP;
#endif
}

int linkUnnamed(int fd, const fs::path& to, Role role) {
    if (const Fault f = verdict(Call::Link, role, to); f.err) return f.err;
    // The descriptor's own entry names the file to link.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) != 0) return errno;
    return 0;
}

int rename(const fs::path& from, const fs::path& to, Role role) {
    if (const Fault f = verdict(Call::Rename, role, to); f.err) return f.err;
    if (::rename(from.c_str(), to.c_str()) != 0) return errno;
    release(from);
    if (isHidden(to)) keep(to);
    return 0;
}

int remove(const fs::path& file, Role role) {
    // The file is given up whatever happens: a name that stays is a
    // leftover for the next save of its folder.
    release(file);
    if (const Fault f = verdict(Call::Remove, role, file); f.err) return f.err;
    return ::unlink(file.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

int syncFolder(const fs::path& folder, Role role) {
    const fs::path f = folder.empty() ? fs::path(".") : folder;
    if (const Fault v = verdict(Call::SyncFolder, role, f); v.err) return v.err;
    const int fd = ::open(f.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int r = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // Some file systems cannot flush a folder; nothing is lost by that.
    return r == EINVAL ? 0 : r;
}

namespace {
std::string key(const fs::path& p) {
    std::error_code ec;
    const fs::path a = fs::absolute(p, ec);
    return (ec ? p : a).lexically_normal().string();
}
}  // namespace

void keep(const fs::path& hidden) {
    std::lock_guard lock(guard());
    live().insert(key(hidden));
}
void release(const fs::path& hidden) {
    std::lock_guard lock(guard());
    live().erase(key(hidden));
}
bool inUse(const fs::path& hidden) {
    std::lock_guard lock(guard());
    return live().count(key(hidden)) != 0;
}

std::recursive_mutex& hiddenFilesLock() { return guard(); }

void noteCleanup(const std::string& text) {
    std::lock_guard lock(guard());
    std::fprintf(stderr, "kvr3d: %s\n", text.c_str());
    if (notes.size() >= 32) notes.erase(notes.begin());
    notes.push_back(text);
}

const std::vector<std::string>& cleanupNotes() { return notes; }

}  // namespace kvr::io::ops
