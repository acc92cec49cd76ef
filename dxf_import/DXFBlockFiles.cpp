#include "DXFBlockFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Lib_Autocad.h"
#include "RtError.h"

namespace kvr::dxf {

DXFBlockFiles::DXFBlockFiles(std::string parent) : parent_(std::move(parent)) {}

void DXFBlockFiles::makeFolder() {
    if (!folder_.empty()) return;
    std::string parent = parent_.empty() ? Lib_Autocad::GetDataFolder() : parent_;
    if (parent.empty())
        throw rt::Error(rt::PathNotFound, "the data folder for block files cannot be found or made");
    if (parent.back() != '/') parent += '/';
    std::string pattern = parent + "blocks-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        const int e = errno;
        throw rt::Error(rt::numberFromErrno(e), "no folder for block files can be made in " + parent);
    }
    folder_ = pattern + "/";
}

// The filtered name, or "block" when nothing of it is kept; a name already
// used in this read gets "-2", "-3"... Lower case throughout, as the filter makes it.
std::string DXFBlockFiles::uniqueName(const std::string& blockName) {
    std::string base = Lib_Autocad::FilterBlockName(blockName);
    if (base.empty()) base = "block";
    std::string name = base;
    for (int n = 2; taken_.count(name); ++n) name = base + "-" + std::to_string(n);
    taken_.insert(name);
    return name + ".KLB";
}

std::string DXFBlockFiles::write(int32_t blockNo, const std::string& blockName, std::string_view content) {
    makeFolder();
    const std::string path = folder_ + uniqueName(blockName);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        const int e = errno;
        throw rt::Error(rt::numberFromErrno(e), "the block file " + path + " cannot be made");
    }
    bool ok = std::fwrite(content.data(), 1, content.size(), f) == content.size();
    int e = ok ? 0 : errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (!ok) {
        std::remove(path.c_str());
        throw rt::Error(e ? rt::numberFromErrno(e) : rt::DeviceIOError, "the block file " + path + " cannot be written");
    }
    written_.push_back(path);
    byNumber_[blockNo] = path;
    byName_[blockName] = path;
    return path;
}

std::string DXFBlockFiles::fileOf(int32_t blockNo) const {
    const auto it = byNumber_.find(blockNo);
    return it == byNumber_.end() ? std::string() : it->second;
}

std::string DXFBlockFiles::fileFor(const std::string& blockName) const {
    const auto it = byName_.find(blockName);
    return it == byName_.end() ? std::string() : it->second;
}

void DXFBlockFiles::removeWritten() {
    std::error_code ec;
    for (const std::string& f : written_) std::filesystem::remove(f, ec);
    if (!folder_.empty()) std::filesystem::remove(folder_, ec);  // only when empty
    written_.clear();
    byNumber_.clear();
    byName_.clear();
    taken_.clear();
    folder_.clear();
}

}  // namespace kvr::dxf
