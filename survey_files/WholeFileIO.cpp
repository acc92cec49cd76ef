#include "WholeFileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "RtError.h"

namespace kvr::files {

std::string readWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) rt::raiseFromErrno(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        rt::raiseFromErrno(e);
    }
    std::string bytes;
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) bytes.resize(bytes.size() + 65536 + bytes.size() / 2);
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            rt::raiseFromErrno(e);
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return bytes;
}

AtomicFileWriter::~AtomicFileWriter() { abandon(); }

void AtomicFileWriter::open(const std::string& target) {
    abandon();
    target_ = target;
    for (int attempt = 0;; ++attempt) {
        temp_ = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) break;
        if (errno != EEXIST || attempt > 100) {
            const int e = errno;
            temp_.clear();
            rt::raiseFromErrno(e);
        }
    }
    buffer_.clear();
    buffer_.reserve(1 << 20);
}

void AtomicFileWriter::write(std::string_view bytes) {
    if (fd_ < 0) rt::raise(rt::BadFileMode);
    buffer_.append(bytes);
    if (buffer_.size() >= (1u << 20)) flush();
}

void AtomicFileWriter::flush() {
    size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            rt::raiseFromErrno(errno);
        }
        done += static_cast<size_t>(n);
    }
    buffer_.clear();
}

void AtomicFileWriter::commit() {
    if (fd_ < 0) rt::raise(rt::BadFileMode);
    flush();
    if (::fsync(fd_) != 0) rt::raiseFromErrno(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(temp_.c_str());
        temp_.clear();
        rt::raiseFromErrno(e);
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        const int e = errno;
        ::unlink(temp_.c_str());
        temp_.clear();
        rt::raiseFromErrno(e);
    }
    temp_.clear();
}

void AtomicFileWriter::abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    buffer_.clear();
}

}  // namespace kvr::files
