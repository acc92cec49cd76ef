#pragma once
// Writes a file in pieces so that a failure never destroys the file it
// replaces (the rules of AtomicWrite.h): the bytes go to a new hidden file
// beside the target, which is renamed over the target only once everything
// has been written and flushed to disk. Until commit() the old file is
// untouched; without commit() the new file is removed.
#include <cstddef>
#include <string>
#include <string_view>

namespace kvr::io {

class AtomicFileWriter {
public:
    // Creates the new file beside `target` (raises the program's file errors:
    // 76 when the folder is missing, 75 when a folder has the target's name,
    // 70 when the target is read-only). With keepOld the target's current
    // bytes, when it exists, are copied in first, so that what follows is
    // appended to them.
    AtomicFileWriter(const std::string& target, bool keepOld);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(std::string_view bytes);
    // Flushes to disk and renames the new file over the target.
    void commit();
    // Removes the new file; the target stays as it was.
    void discard();

    const std::string& target() const { return target_; }

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
};

}  // namespace kvr::io
