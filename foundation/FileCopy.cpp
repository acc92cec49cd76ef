#include "FileCopy.h"

#include <filesystem>
#include <system_error>

#include "AtomicWrite.h"
#include "PathLayer.h"
#include "RtError.h"

namespace kvr {

namespace fs = std::filesystem;

void copyFile(const std::string& from, const std::string& to) {
    const auto source = path::resolveExisting(from);
    std::error_code ec;
    if (!source || !fs::is_regular_file(*source, ec)) rt::raise(rt::FileNotFound);
    const auto target = path::resolveForWrite(to);
    if (!target) rt::raise(rt::PathNotFound);
    std::string bytes;
    if (const int err = io::readWholeFile(*source, bytes)) rt::raiseFromErrno(err);
    if (const int err = io::replaceFileContents(*target, bytes)) rt::raiseFromErrno(err);
}

void makeFolder(const std::string& folder) {
    std::string name = path::toSlashes(folder);
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    if (const auto existing = path::resolveExisting(name)) {
        std::error_code ec;
        if (fs::is_directory(*existing, ec)) return;
        rt::raise(rt::PathFileAccessError);
    }
    const auto target = path::resolveForWrite(name);
    if (!target) rt::raise(rt::PathNotFound);
    std::error_code ec;
    fs::create_directory(*target, ec);
    if (ec) rt::raiseFromErrno(ec.value());
}

}  // namespace kvr
