#include "MappedFile.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "FileSet.h"
#include "AtomicWrite.h"
#include "RtError.h"

namespace kvr::files {

MappedFile::MappedFile(const std::string& path) {
    int fd = -1;
    if (const int err = io::openForReading(path, fd)) rt::raiseFromErrno(err);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        rt::raiseFromErrno(e);
    }
    if (st.st_size > 0) {
        void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) {
            ::madvise(p, static_cast<size_t>(st.st_size), MADV_SEQUENTIAL);
            data_ = static_cast<const char*>(p);
            size_ = static_cast<size_t>(st.st_size);
            mapped_ = true;
        }
    }
    ::close(fd);
    if (!mapped_ && st.st_size > 0) {
        if (const int err = io::readWholeFile(path, copy_)) rt::raiseFromErrno(err);
        data_ = copy_.data();
        size_ = copy_.size();
    }
}

MappedFile::~MappedFile() { release(); }

void MappedFile::doneBefore(size_t offset) {
    if (!mapped_) return;
    const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t end = std::min(offset, size_) / page * page;
    if (end > 0) ::madvise(const_cast<char*>(data_), end, MADV_DONTNEED);
}

MappedFile::MappedFile(MappedFile&& other) noexcept { *this = std::move(other); }

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        release();
        mapped_ = other.mapped_;
        copy_ = std::move(other.copy_);
        data_ = mapped_ ? other.data_ : copy_.data();
        size_ = other.size_;
        other.data_ = nullptr;
        other.size_ = 0;
        other.mapped_ = false;
    }
    return *this;
}

void MappedFile::release() {
    if (mapped_) ::munmap(const_cast<char*>(data_), size_);
    mapped_ = false;
    data_ = nullptr;
    size_ = 0;
    copy_.clear();
}

}  // namespace kvr::files
