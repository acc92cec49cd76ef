#pragma once
// A file read in pieces, at any position, through the file layer: opened by
// openForReading (so an interrupted save in its folder is put right before
// anything is read) and read through a buffer of its own, so that a reader
// can decode a large file without a copy of all of it in memory.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace kvr::io {

class FileReader {
public:
    FileReader() = default;
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Opens `file` at its start: 0, or the errno of the failure (EISDIR for
    // a folder). A reader already open closes first.
    int open(const std::filesystem::path& file);
    bool isOpen() const { return fd_ >= 0; }

    // The file's size when it was opened.
    uint64_t size() const { return size_; }
    uint64_t position() const { return position_; }
    // Any position, also past the end (where nothing is read).
    void seek(uint64_t position) { position_ = position; }

    // Reads up to `bytes` bytes at the position into `to` and moves past
    // them. Returns the number read: fewer only at the end of the file or
    // when reading failed (error() then gives the errno).
    size_t read(void* to, size_t bytes);
    int error() const { return error_; }

private:
    size_t readAt(char* to, size_t bytes, uint64_t at);
    void close();

    static constexpr size_t BufferSize = 65536;
    int fd_ = -1;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
    int error_ = 0;
    std::unique_ptr<char[]> buffer_;
    uint64_t bufferStart_ = 0;  // the file's bytes [bufferStart_, bufferStart_ + bufferLength_)
    size_t bufferLength_ = 0;
};

}  // namespace kvr::io
