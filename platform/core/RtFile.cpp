#include "RtFile.h"

#include "FileSet.h"
#include "PathLayer.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AtomicWrite.h"
#include "Cp1252.h"
#include "FileOps.h"
#include "RtDate.h"
#include "RtError.h"
#include "RtNumber.h"

namespace kvr::rt {

namespace fs = std::filesystem;

namespace {

PathResolver& resolver() {
    static PathResolver r;
    return r;
}

bool parentExists(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    if (parent.empty()) return true;
    std::error_code ec;
    return fs::is_directory(parent, ec);
}

// The error number for a failed open of `path`.
int32_t openError(int errnum, const std::string& path) {
    switch (errnum) {
    case ENOENT: return parentExists(path) ? FileNotFound : PathNotFound;
    case ENOTDIR: return PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return PathFileAccessError;
    case EROFS:
    case ETXTBSY: return PermissionDenied;
    default: return numberFromErrno(errnum);
    }
}

[[noreturn]] void raiseOpen(int errnum, const std::string& path) { raise(openError(errnum, path)); }

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string readAll(const std::string& path) {
    if (isDirectory(path)) raise(PathFileAccessError);
    int fd = -1;
    if (const int err = kvr::io::openForReading(path, fd)) raiseOpen(err, path);
    std::string bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            raise(e == EISDIR ? PathFileAccessError : numberFromErrno(e));
        }
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

// The stream of a replacing file: its bytes reach the hidden file through
// the program's file calls (FileOps.h).
struct HiddenStream {
    int fd;
    std::string path;
};

ssize_t writeHidden(void* cookie, const char* data, size_t size) {
    auto* h = static_cast<HiddenStream*>(cookie);
    if (const int err = kvr::io::ops::writeAll(h->fd, std::string_view(data, size), h->path)) {
        errno = err;
        return -1;
    }
    return static_cast<ssize_t>(size);
}

int closeHidden(void* cookie) {
    auto* h = static_cast<HiddenStream*>(cookie);
    const int err = kvr::io::ops::close(h->fd, h->path);
    delete h;
    if (err) {
        errno = err;
        return -1;
    }
    return 0;
}

// A new hidden file beside `path` (the program's way of replacing files,
// AtomicWrite.h), with the old file's permissions or the usual ones.
std::FILE* createBeside(const std::string& path, std::string& tempPath, int& fdOut) {
    if (!parentExists(path)) raise(PathNotFound);
    const std::filesystem::path target = kvr::io::replacementTarget(path);
    if (const int err = kvr::io::checkReplaceable(target))
        raise(err == EISDIR ? PathFileAccessError : numberFromErrno(err));
    std::filesystem::path temp;
    int fd = -1;
    if (const int err = kvr::io::createHiddenBeside(target, "new", temp, fd)) raiseOpen(err, path);
    auto* cookie = new HiddenStream{fd, temp.string()};
    cookie_io_functions_t io{};
    io.write = writeHidden;
    io.close = closeHidden;
    std::FILE* f = ::fopencookie(cookie, "wb", io);
    if (!f) {
        const int e = errno;
        delete cookie;
        (void)kvr::io::ops::close(fd, temp, kvr::io::ops::Role::Cleanup);
        (void)kvr::io::ops::remove(temp);
        raise(numberFromErrno(e));
    }
    tempPath = temp.string();
    fdOut = fd;
    return f;
}

std::string writeNumberText(double v) { return CStr(v); }

std::string writeDateText(double d) {
    const DateParts p = dateParts(d);
    char b[64];
    const double whole = std::trunc(d);
    const bool hasTime = p.hour || p.minute || p.second;
    if (whole == 0.0 && hasTime) {
        std::snprintf(b, sizeof b, "#%02d:%02d:%02d#", p.hour, p.minute, p.second);
    } else if (!hasTime) {
        std::snprintf(b, sizeof b, "#%04d-%02d-%02d#", p.year, p.month, p.day);
    } else {
        std::snprintf(b, sizeof b, "#%04d-%02d-%02d %02d:%02d:%02d#", p.year, p.month, p.day, p.hour, p.minute,
                      p.second);
    }
    return b;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void setPathResolver(PathResolver r) { resolver() = std::move(r); }

std::string resolvePath(const std::string& path) {
    if (resolver()) return resolver()(path);
    // Names from files and settings may carry "\" and another letter case.
    if (auto p = kvr::path::resolveExisting(path)) return p->string();
    if (auto p = kvr::path::resolveForWrite(path)) return p->string();
    return kvr::path::toSlashes(path);
}

SeqFile::~SeqFile() {
    if (!open_) return;
    try {
        if (!tempPath_.empty()) discard();
        else closeHandle(true);
    } catch (...) {
    }
}

SeqFile::SeqFile(SeqFile&& o) noexcept { *this = std::move(o); }

SeqFile& SeqFile::operator=(SeqFile&& o) noexcept {
    if (this != &o) {
        if (open_) {
            try {
                if (!tempPath_.empty()) discard();
                else closeHandle(true);
            } catch (...) {
            }
        }
        open_ = o.open_;
        mode_ = o.mode_;
        path_ = std::move(o.path_);
        tempPath_ = std::move(o.tempPath_);
        bytes_ = std::move(o.bytes_);
        pos_ = o.pos_;
        out_ = o.out_;
        fd_ = o.fd_;
        o.fd_ = -1;
        writeErrno_ = o.writeErrno_;
        column_ = o.column_;
        o.open_ = false;
        o.out_ = nullptr;
        o.tempPath_.clear();
    }
    return *this;
}

void SeqFile::open(const std::string& path, FileMode mode) {
    if (open_) raise(FileAlreadyOpen);
    if (path.empty()) raise(BadFileName);
    const std::string real = resolvePath(path);
    if (mode == FileMode::Input) {
        bytes_ = readAll(real);
        pos_ = 0;
    } else {
        if (!parentExists(real)) raise(PathNotFound);
        if (isDirectory(real)) raise(PathFileAccessError);
        out_ = std::fopen(real.c_str(), mode == FileMode::Append ? "ab" : "wb");
        if (!out_) raiseOpen(errno, real);
    }
    open_ = true;
    mode_ = mode;
    path_ = real;
    tempPath_.clear();
    writeErrno_ = 0;
    column_ = 1;
}

void SeqFile::openReplacing(const std::string& path) {
    if (open_) raise(FileAlreadyOpen);
    if (path.empty()) raise(BadFileName);
    const std::string real = resolvePath(path);
    out_ = createBeside(real, tempPath_, fd_);
    open_ = true;
    mode_ = FileMode::Output;
    path_ = kvr::io::replacementTarget(real).string();
    writeErrno_ = 0;
    column_ = 1;
}

void SeqFile::closeHandle(bool keep) {
    int err = writeErrno_;
    if (out_) {
        if (std::fflush(out_) != 0 && !err) err = errno;
        // A replacing file reaches the disk before it takes the old one's place.
        if (keep && !tempPath_.empty() && !err) err = kvr::io::ops::sync(fd_, tempPath_);
        if (std::fclose(out_) != 0 && !err) err = errno;
        out_ = nullptr;
        fd_ = -1;
    }
    open_ = false;
    bytes_.clear();
    bytes_.shrink_to_fit();
    const std::string temp = std::move(tempPath_);
    tempPath_.clear();
    if (!temp.empty()) {
        if (keep && !err) err = kvr::io::ops::rename(temp, path_);
        if ((!keep || err) && kvr::io::ops::remove(temp) != 0) kvr::io::ops::noteCleanup("could not remove " + temp);
    }
    if (err && keep) raise(numberFromErrno(err));
}

void SeqFile::close() {
    if (!open_) return;
    closeHandle(true);
}

void SeqFile::discard() {
    if (!open_) return;
    closeHandle(false);
}

void SeqFile::requireInput() const {
    if (!open_) raise(BadFileName);
    if (mode_ != FileMode::Input) raise(BadFileMode);
}

void SeqFile::requireOutput() const {
    if (!open_) raise(BadFileName);
    if (mode_ == FileMode::Input) raise(BadFileMode);
}

bool SeqFile::eof() const {
    if (!open_) raise(BadFileName);
    return mode_ != FileMode::Input || pos_ >= bytes_.size();
}

int64_t SeqFile::length() const {
    if (!open_) raise(BadFileName);
    if (mode_ == FileMode::Input) return static_cast<int64_t>(bytes_.size());
    std::fflush(out_);
    struct stat st {};
    if (::fstat(fd_ >= 0 ? fd_ : ::fileno(out_), &st) != 0) return 0;
    return static_cast<int64_t>(st.st_size);
}

bool SeqFile::readLine(std::string& line) {
    requireInput();
    if (pos_ >= bytes_.size()) return false;
    const size_t e = bytes_.find_first_of("\r\n", pos_);
    const std::string_view raw = std::string_view(bytes_).substr(pos_, e == std::string::npos ? std::string::npos : e - pos_);
    line = cp1252::toUtf8(raw);
    if (e == std::string::npos) pos_ = bytes_.size();
    else if (bytes_[e] == '\r' && e + 1 < bytes_.size() && bytes_[e + 1] == '\n') pos_ = e + 2;
    else pos_ = e + 1;
    return true;
}

std::string SeqFile::lineInput() {
    std::string line;
    if (!readLine(line)) raise(InputPastEndOfFile);
    return line;
}

void SeqFile::finishInputField() {
    if (pos_ >= bytes_.size()) return;
    const char c = bytes_[pos_];
    if (c == ',') {
        ++pos_;
    } else if (c == '\r') {
        ++pos_;
        if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
    } else if (c == '\n') {
        ++pos_;
    }
}

std::string SeqFile::inputText() {
    requireInput();
    if (pos_ >= bytes_.size()) raise(InputPastEndOfFile);
    while (pos_ < bytes_.size() && isBlank(bytes_[pos_])) ++pos_;
    std::string_view field;
    const std::string_view all(bytes_);
    if (pos_ < bytes_.size() && bytes_[pos_] == '"') {
        const size_t q = bytes_.find('"', pos_ + 1);
        if (q == std::string::npos) {
            field = all.substr(pos_ + 1);
            pos_ = bytes_.size();
        } else {
            field = all.substr(pos_ + 1, q - pos_ - 1);
            pos_ = q + 1;
            // Whatever follows the closing quote up to the delimiter is skipped.
            const size_t e = bytes_.find_first_of(",\r\n", pos_);
            pos_ = e == std::string::npos ? bytes_.size() : e;
        }
    } else {
        const size_t e = bytes_.find_first_of(",\r\n", pos_);
        const size_t end = e == std::string::npos ? bytes_.size() : e;
        field = all.substr(pos_, end - pos_);
        while (!field.empty() && isBlank(field.back())) field.remove_suffix(1);
        pos_ = end;
    }
    std::string text = cp1252::toUtf8(field);
    finishInputField();
    return text;
}

double SeqFile::inputNumber() {
    requireInput();
    if (pos_ >= bytes_.size()) raise(InputPastEndOfFile);
    while (pos_ < bytes_.size() && isBlank(bytes_[pos_])) ++pos_;
    if (pos_ < bytes_.size() && bytes_[pos_] == '"') return Val(inputText());
    const size_t e = bytes_.find_first_of(", \t\r\n", pos_);
    const size_t end = e == std::string::npos ? bytes_.size() : e;
    const double v = Val(std::string_view(bytes_).substr(pos_, end - pos_));
    pos_ = end;
    while (pos_ < bytes_.size() && isBlank(bytes_[pos_])) ++pos_;
    finishInputField();
    return v;
}

void SeqFile::putBytes(std::string_view bytes) { put(bytes); }

void SeqFile::put(std::string_view bytes) {
    requireOutput();
    if (bytes.empty()) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size()) {
        writeErrno_ = errno ? errno : EIO;
        raise(numberFromErrno(writeErrno_));
    }
    const size_t nl = bytes.find_last_of("\r\n");
    if (nl == std::string_view::npos) column_ += static_cast<int>(bytes.size());
    else column_ = 1 + static_cast<int>(bytes.size() - nl - 1);
}

void SeqFile::print(std::string_view text) {
    printText(text);
    printLine();
}

void SeqFile::printText(std::string_view text) { put(cp1252::fromUtf8(text)); }

void SeqFile::printNumber(double value) { put(Str(value) + " "); }

void SeqFile::printZone() {
    const int next = ((column_ - 1) / 14 + 1) * 14 + 1;
    put(std::string(static_cast<size_t>(next - column_), ' '));
}

void SeqFile::printLine() { put("\r\n"); }

void SeqFile::writeFields(std::initializer_list<Variant> fields) {
    std::string line;
    bool first = true;
    for (const Variant& f : fields) {
        if (!first) line += ',';
        first = false;
        switch (f.kind()) {
        case Variant::Kind::Empty: break;
        case Variant::Kind::Number: line += writeNumberText(f.toNumber()); break;
        case Variant::Kind::Date: line += writeDateText(f.toDate()); break;
        case Variant::Kind::Text: line += '"' + cp1252::fromUtf8(f.text()) + '"'; break;
        }
    }
    line += "\r\n";
    put(line);
}

std::string readFileBytes(const std::string& path) {
    if (path.empty()) raise(BadFileName);
    return readAll(resolvePath(path));
}

void writeFileBytesReplacing(const std::string& path, std::string_view bytes) {
    SeqFile f;
    f.openReplacing(path);
    try {
        f.putBytes(bytes);
        f.close();
    } catch (...) {
        f.discard();
        throw;
    }
}

}  // namespace kvr::rt
