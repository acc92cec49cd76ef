#pragma once
// The block files of one drawing read: each block's entities as DXF text in a
// file of its own (.KLB), in a folder made fresh for the read under the data
// folder, so that no file of an earlier read is ever met. Blocks whose names
// filter to the same file name get distinct files. Every file written is
// recorded, so that exactly those can be deleted again.
//
// Files are written by a worker thread while the drawing is read on:
// making thousands of small files costs more than reading the drawing. A file that
// fails is removed and its error raised by the next write() or by finish();
// the lists of files are complete once finish() has returned.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "RtError.h"

namespace kvr::dxf {

class DXFBlockFiles {
public:
    DXFBlockFiles() = default;
    ~DXFBlockFiles();
    DXFBlockFiles(const DXFBlockFiles&) = delete;
    DXFBlockFiles& operator=(const DXFBlockFiles&) = delete;

    // Queues the file of block `blockNo` named `blockName` (begun on `line`
    // of the drawing) with `content`, the folder made at the first file.
    // Raises the program's file error, naming the block and with its line,
    // when the folder cannot be had or an earlier file failed.
    void write(int32_t blockNo, const std::string& blockName, std::string content, int32_t line);
    // Waits for every queued file; raises the first failure not raised yet.
    void finish();
    // Forgets the files (they stay on disk) for a new read.
    void reset();

    // After finish(): the file written for block `blockNo`, or the last one
    // for a block named exactly `blockName`; empty when there is none.
    std::string fileOf(int32_t blockNo) const;
    std::string fileFor(const std::string& blockName) const;

    // After finish(): every file written, in order, and the read's folder
    // (empty until made).
    const std::vector<std::string>& written() const { return written_; }
    const std::string& folder() const { return folder_; }

    // After finish(): the bytes written to `path` (one of written()), kept
    // so that the reader need not read its files back; empty for any other
    // path or once dropped.
    std::string_view bytesOf(const std::string& path) const;
    // Forgets the bytes kept (the files stay).
    void dropBytes();

    // Deletes exactly the files written, then the folder when nothing else
    // is in it; forgets them.
    void removeWritten();

private:
    struct Job {
        int32_t blockNo;
        std::string blockName, path, content;
        int32_t line;
    };
    void makeFolder(const std::string& blockName, int32_t line);
    std::string uniqueName(const std::string& blockName);
    void work();
    void writeOne(Job& job);
    void stop();
    void raisePending();

    std::string folder_;
    std::set<std::string> taken_;  // file names used in this read

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool closing_ = false;
    std::vector<std::thread> workers_;
    std::optional<rt::Error> failure_;  // the first failure, until raised
    std::vector<std::string> written_;  // in block order once the workers are done
    std::map<int32_t, std::string> byNumber_;
    std::map<std::string, std::pair<int32_t, std::string>> byName_;  // the last block of the name
    std::map<std::string, std::string> bytes_;                        // by path, until dropped
};

}  // namespace kvr::dxf
