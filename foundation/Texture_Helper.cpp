#include "Texture_Helper.h"

#include <cstdint>
#include <vector>

#include "FILEOPS.h"
#include "Lib_BrowseFolders.h"
#include "Lib_BrowseSearch.h"
#include "RtText.h"

namespace Texture_Helper {

std::string findTextureFile(const std::string& fileName) {
    std::string folder = Lib_Browse::getTexturePath(true);
    std::vector<std::string> list(101);
    int32_t folderCount = 0;
    int32_t fileCount = 0;
    Lib_Browse::findFilesRecursive(folder, "*.bmp", folderCount, list, fileCount);
    Lib_Browse::findFilesRecursive(folder, "*.jpg", folderCount, list, fileCount);
    const std::string wanted = kvr::rt::UCase(FILEOPS::getFileNameOnly(fileName));
    for (int32_t i = 0; i < fileCount; ++i) {
        const std::string& entry = list[static_cast<size_t>(i)];
        if (kvr::rt::UCase(FILEOPS::getFileNameOnly(entry)) == wanted) return entry;
    }
    return {};
}

}  // namespace Texture_Helper
