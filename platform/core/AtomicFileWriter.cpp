#include "AtomicFileWriter.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "AtomicWrite.h"
#include "RtError.h"

namespace kvr::io {

AtomicFileWriter::AtomicFileWriter(const std::string& target, bool keepOld)
    : target_(replacementTarget(target).string()) {
    if (const int err = checkReplaceable(target_))
        err == EISDIR ? rt::raise(rt::PathFileAccessError) : rt::raiseFromErrno(err);
    std::filesystem::path temp;
    if (const int err = createHiddenBeside(target_, "new", temp, fd_))
        err == ENOENT ? rt::raise(rt::PathNotFound) : rt::raiseFromErrno(err);
    temp_ = temp.string();
    if (keepOld) {
        try {
            std::string old;
            const int err = readWholeFile(target_, old);
            if (err && err != ENOENT) rt::raiseFromErrno(err);
            write(old);
        } catch (...) {
            discard();
            throw;
        }
    }
}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

void AtomicFileWriter::write(std::string_view bytes) {
    if (fd_ < 0) rt::raise(rt::BadFileMode);
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t w = ::write(fd_, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            rt::raiseFromErrno(errno);
        }
        p += w;
        left -= static_cast<size_t>(w);
    }
}

void AtomicFileWriter::commit() {
    if (fd_ < 0) rt::raise(rt::BadFileMode);
    const int closed = flushAndClose(fd_);
    fd_ = -1;
    if (closed) rt::raiseFromErrno(closed);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp_.c_str());
        temp_.clear();
        rt::raiseFromErrno(err);
    }
    temp_.clear();
}

void AtomicFileWriter::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

}  // namespace kvr::io
