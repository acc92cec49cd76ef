/*
 * Reads a file in pieces through its own 64 KiB buffer. open goes through openForReading, so any
 * interrupted save in the file's folder is settled before the file is opened, and it keeps the
 * size the file had then. read copies from the buffer while the position lies inside it. A request
 * of at least a buffer's size goes straight to the caller's memory, and a smaller one refills the
 * buffer at the position. readAt loops over pread, retrying EINTR and leaving any other errno in
 * error_. close resets every field but keeps the buffer's memory, so a reopened reader starts at 0
 * with an empty buffer.
 */
#include "FileReader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "FileSet.h"

namespace kvr::io {

FileReader::~FileReader() { close(); }

void FileReader::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = position_ = bufferStart_ = 0;
    bufferLength_ = 0;
    error_ = 0;
}

int FileReader::open(const std::filesystem::path& file) {
    close();
    int fd = -1;
    if (const int err = openForReading(file, fd)) return err;
    struct stat st {};
    // Many systems open a folder for reading without complaint, so the folder is caught here and
    // reported as EISDIR.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // When fstat itself fails, st stays zeroed, S_ISDIR is false and fstat's errno is
        // returned.
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return err;
    }
    fd_ = fd;
    size_ = st.st_size > 0 ? uint64_t(st.st_size) : 0;
    return 0;
}

size_t FileReader::readAt(char* to, size_t bytes, uint64_t at) {
    size_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::pread(fd_, to + done, bytes - done, off_t(at + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            break;
        }
        if (n == 0) break;
        done += size_t(n);
    }
    return done;
}

size_t FileReader::read(void* to, size_t bytes) {
    if (fd_ < 0) return 0;
    char* out = static_cast<char*>(to);
    size_t done = 0;
    while (done < bytes) {
        // The buffer covers [bufferStart_, bufferStart_ + bufferLength_). A seek back into it is
        // served without reading the file again.
        if (position_ >= bufferStart_ && position_ < bufferStart_ + bufferLength_) {
            const size_t at = size_t(position_ - bufferStart_);
            const size_t n = std::min(bytes - done, bufferLength_ - at);
            std::memcpy(out + done, buffer_.get() + at, n);
            done += n;
            position_ += n;
            continue;
        }
        const size_t left = bytes - done;
        // With 70000 bytes still wanted, one readAt fills them in place, and the loop ends even on
        // a short read, which marks the end or an error.
        if (left >= BufferSize) {
            // A large piece goes straight to its place.
            const size_t n = readAt(out + done, left, position_);
            done += n;
            position_ += n;
            break;
        }
        if (!buffer_) buffer_ = std::make_unique<char[]>(BufferSize);
        bufferStart_ = position_;
        bufferLength_ = readAt(buffer_.get(), BufferSize, position_);
        // Zero bytes at the position means end of file (or a failure noted in error_), so read
        // returns what it has.
        if (bufferLength_ == 0) break;
    }
    return done;
}

}  // namespace kvr::io
