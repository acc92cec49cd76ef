#pragma once
// A file's bytes mapped into memory, read-only, for as long as the object
// lives, so that large survey files are parsed in place without a copy. The
// pages are read ahead in order and can be let go of once parsed.
#include <string>
#include <string_view>

namespace kvr::files {

class MappedFile {
public:
    MappedFile() = default;
    // Maps the whole file; raises the program's file error on failure.
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view bytes() const { return {data_, size_}; }

    // The bytes before `offset` are done with: their pages leave memory (and
    // are read from the file again should they be touched after all), so a
    // file read from start to end is never held whole beside what it fills.
    void doneBefore(size_t offset);

private:
    void release();
    const char* data_ = nullptr;
    size_t size_ = 0;
    bool mapped_ = false;
    std::string copy_;  // when the file cannot be mapped
};

}  // namespace kvr::files
