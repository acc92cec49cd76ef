#pragma once
// A file's bytes mapped into memory, read-only, for as long as the object
// lives, so that large survey files are parsed in place without a copy.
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

private:
    void release();
    const char* data_ = nullptr;
    size_t size_ = 0;
    bool mapped_ = false;
    std::string copy_;  // when the file cannot be mapped
};

}  // namespace kvr::files
