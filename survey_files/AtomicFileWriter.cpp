#include "AtomicFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <random>

#include "RtError.h"
#include "TextFileBytes.h"

namespace kvr::gpf {

AtomicFileWriter::AtomicFileWriter(const std::string& target, bool keepOld) : target_(target) {
    // A symbolic link keeps pointing at the file it names, which is replaced.
    std::error_code ec;
    if (std::filesystem::is_symlink(target_, ec)) {
        const auto real = std::filesystem::canonical(target_, ec);
        if (!ec) target_ = real.string();
    }
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) rt::raise(rt::PathFileAccessError);
        hadOld_ = true;
        oldMode_ = st.st_mode & 07777;
    }
    // The new file: hidden, beside the target.
    const std::filesystem::path t(target_);
    const std::filesystem::path folder = t.has_parent_path() ? t.parent_path() : std::filesystem::path(".");
    std::random_device rd;
    for (int attempt = 0;; ++attempt) {
        temp_ = (folder / ("." + t.filename().string() + ".tmp" + std::to_string(rd()))).string();
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) break;
        if (errno == ENOENT) rt::raise(rt::PathNotFound);  // creating: the folder is missing
        if (errno != EEXIST || attempt > 100) rt::raiseFromErrno(errno);
    }
    if (hadOld_) (void)::fchmod(fd_, oldMode_);
    if (keepOld && hadOld_) {
        try {
            write(readWholeFile(target_));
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
