#pragma once
// Whole-file reads and atomic writes for the survey files. A reader takes the
// file in one read and parses it in place; a writer fills a temporary file
// beside the target and renames it over the target only once everything is
// written, so a failed save never destroys the old file.
#include <cstdio>
#include <string>
#include <string_view>

namespace kvr::files {

// The whole file as bytes; raises the runtime's file error on failure.
std::string readWholeFile(const std::string& path);

// A file's bytes mapped into memory, read-only, for as long as the object
// lives (large files are read without a copy).
class MappedFile {
public:
    MappedFile() = default;
    // Maps the whole file; raises the runtime's file error on failure.
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view bytes() const { return {data_, size_}; }

private:
    void release();
    const char* data_ = nullptr;
    size_t size_ = 0;
    bool mapped_ = false;
    std::string copy_;  // when the file cannot be mapped
};

class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();  // abandons an uncommitted file
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Starts a temporary file beside `target`; raises the file error on failure.
    void open(const std::string& target);
    // Appends bytes (buffered); raises the file error on failure.
    void write(std::string_view bytes);
    // Flushes, closes and renames the temporary file over the target.
    void commit();
    // Closes and removes the temporary file; the target stays as it was.
    void abandon();
    bool isOpen() const { return fd_ >= 0; }

private:
    void flush();
    int fd_ = -1;
    std::string target_;
    std::string temp_;
    std::string buffer_;
};

}  // namespace kvr::files
