#include "DXFBlockFiles.h"

#include "AtomicWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "Lib_Autocad.h"

namespace kvr::dxf {

DXFBlockFiles::~DXFBlockFiles() { stop(); }

void DXFBlockFiles::makeFolder(const std::string& blockName, int32_t line) {
    if (!folder_.empty()) return;
    std::string parent = Lib_Autocad::GetDataFolder();
    if (parent.empty())
        throw rt::Error(rt::PathNotFound,
                        "the block " + blockName + " cannot be kept: the data folder cannot be found or made", line);
    if (parent.back() != '/') parent += '/';
    std::string pattern = parent + "blocks-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        const int e = errno;
        throw rt::Error(rt::numberFromErrno(e),
                        "the block " + blockName + " cannot be kept: no folder can be made in " + parent, line);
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

void DXFBlockFiles::write(int32_t blockNo, const std::string& blockName, std::string content, int32_t line) {
    makeFolder(blockName, line);
    Job job{blockNo, blockName, folder_ + uniqueName(blockName), std::move(content), line};
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    // One worker: files made in one folder by two threads at once wait on
    // each other in the file system and cost more than one thread making all.
    if (workers_.empty()) workers_.emplace_back([this] { work(); });
    wake_.notify_one();
    raisePending();
}

void DXFBlockFiles::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
        if (queue_.empty()) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        writeOne(job);
        lock.lock();
    }
}

// The whole content or no file at all.
void DXFBlockFiles::writeOne(Job& job) {
    // Written without a name and named once whole: a block file is whole
    // or absent, even when the import is killed. Its name is new (its
    // folder is made fresh for this read and every name in it is used
    // once). It is not flushed to disk: it serves this read alone, so a
    // crash of the machine loses nothing a later read would use, and
    // thousands of flushes would cost more than the whole read.
    const int e = kvr::io::createScratchFile(job.path, job.content);
    std::lock_guard lock(mutex_);
    if (e != 0) {
        if (!failure_)
            failure_.emplace(rt::numberFromErrno(e),
                             "the block " + job.blockName + " cannot be kept: its file " + job.path +
                                 " cannot be written",
                             job.line);
        return;
    }
    byNumber_[job.blockNo] = job.path;
    // A later block of the same name wins, whichever worker is done first.
    auto& named = byName_[job.blockName];
    if (named.second.empty() || named.first < job.blockNo) named = {job.blockNo, job.path};
    bytes_[job.path] = std::move(job.content);
}

void DXFBlockFiles::raisePending() {
    std::lock_guard lock(mutex_);
    if (!failure_) return;
    const rt::Error e = *failure_;
    failure_.reset();
    throw e;
}

void DXFBlockFiles::stop() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    for (std::thread& w : workers_) w.join();
    workers_.clear();
    closing_ = false;
    written_.clear();
    for (const auto& [number, path] : byNumber_) written_.push_back(path);
}

void DXFBlockFiles::finish() {
    stop();
    raisePending();
}

void DXFBlockFiles::reset() {
    stop();
    failure_.reset();
    folder_.clear();
    taken_.clear();
    written_.clear();
    byNumber_.clear();
    byName_.clear();
    bytes_.clear();
}

std::string DXFBlockFiles::fileOf(int32_t blockNo) const {
    const auto it = byNumber_.find(blockNo);
    return it == byNumber_.end() ? std::string() : it->second;
}

std::string DXFBlockFiles::fileFor(const std::string& blockName) const {
    const auto it = byName_.find(blockName);
    return it == byName_.end() ? std::string() : it->second.second;
}

std::string_view DXFBlockFiles::bytesOf(const std::string& path) const {
    const auto it = bytes_.find(path);
    return it == bytes_.end() ? std::string_view() : std::string_view(it->second);
}

void DXFBlockFiles::dropBytes() { bytes_.clear(); }

void DXFBlockFiles::removeWritten() {
    stop();
    std::error_code ec;
    for (const std::string& f : written_) std::filesystem::remove(f, ec);
    if (!folder_.empty()) std::filesystem::remove(folder_, ec);  // only when empty
    reset();
}

}  // namespace kvr::dxf
