#include "AtomicFileWriter.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "AtomicWrite.h"
#include "FileOps.h"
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
    if (const int err = ops::writeAll(fd_, bytes, temp_)) rt::raiseFromErrno(err);
}

void AtomicFileWriter::commit() {
    if (fd_ < 0) rt::raise(rt::BadFileMode);
    const int closed = flushAndClose(fd_, temp_);
    fd_ = -1;
    if (closed) {
        discard();
        rt::raiseFromErrno(closed);
    }
    if (const int err = ops::rename(temp_, target_)) {
        discard();
        rt::raiseFromErrno(err);
    }
    temp_.clear();
}

void AtomicFileWriter::discard() {
    if (fd_ >= 0) {
        (void)ops::close(fd_, temp_, ops::Role::Cleanup);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        if (ops::remove(temp_) != 0) ops::noteCleanup("could not remove " + temp_);
        temp_.clear();
    }
}

}  // namespace kvr::io
