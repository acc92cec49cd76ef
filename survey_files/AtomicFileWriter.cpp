#include "AtomicFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "RtError.h"
#include "TextFileBytes.h"

namespace kvr::gpf {

AtomicFileWriter::AtomicFileWriter(const std::string& target, bool keepOld) : target_(target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) rt::raise(rt::PathFileAccessError);
        hadOld_ = true;
        oldMode_ = st.st_mode & 07777;
    }
    std::random_device rd;
    for (int attempt = 0;; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".~%08x", rd());
        temp_ = target + suffix;
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) break;
        if (errno == ENOENT) rt::raise(rt::PathNotFound);  // creating: the folder is missing
        if (errno != EEXIST || attempt > 100) rt::raiseFromErrno(errno);
    }
    if (hadOld_) (void)::fchmod(fd_, oldMode_);
    if (keepOld && hadOld_) {
        try {
            write(readWholeFile(target));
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
    if (::fsync(fd_) != 0) rt::raiseFromErrno(errno);
    if (::close(fd_) != 0) {
        fd_ = -1;
        rt::raiseFromErrno(errno);
    }
    fd_ = -1;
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

}  // namespace kvr::gpf
