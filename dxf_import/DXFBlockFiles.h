#pragma once
// The block files of one drawing read: each block's entities as DXF text in a
// file of its own (.KLB), in a folder made fresh for the read under the data
// folder, so that no file of an earlier read is ever met. Blocks whose names
// filter to the same file name get distinct files. Every file written is
// recorded, so that exactly those can be deleted again.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::dxf {

class DXFBlockFiles {
public:
    // `parent`: the folder under which the read's own folder is made (ending
    // in "/"); empty: the data folder (Lib_Autocad::GetDataFolder).
    explicit DXFBlockFiles(std::string parent = {});

    // Writes the file of block `blockNo` named `blockName` with `content`
    // whole, the folder made at the first file. Raises the program's file
    // error when the folder cannot be had or the file cannot be written;
    // a file that failed is removed. Returns the file's path.
    std::string write(int32_t blockNo, const std::string& blockName, std::string_view content);

    // The file written for block `blockNo`; empty when it got none.
    std::string fileOf(int32_t blockNo) const;
    // The last file written for a block named exactly `blockName`; empty when none.
    std::string fileFor(const std::string& blockName) const;

    // Every file written, in order, and the read's folder (empty until made).
    const std::vector<std::string>& written() const { return written_; }
    const std::string& folder() const { return folder_; }

    // Deletes exactly the files written, then the folder when nothing else
    // is in it; forgets them.
    void removeWritten();

private:
    void makeFolder();
    std::string uniqueName(const std::string& blockName);

    std::string parent_;
    std::string folder_;
    std::vector<std::string> written_;
    std::map<int32_t, std::string> byNumber_;
    std::map<std::string, std::string> byName_;
    std::set<std::string> taken_;  // file names used in this read
};

}  // namespace kvr::dxf
