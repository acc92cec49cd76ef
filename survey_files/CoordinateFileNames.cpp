#include "CoordinateFileNames.h"

#include <filesystem>
#include <system_error>

#include "JobSettings.h"
#include "PathLayer.h"
#include "ProgramSettings.h"

namespace kvr::gpf {

std::string existingFile(const std::string& name) {
    const auto found = kvr::path::resolveExisting(name);
    std::error_code ec;
    if (!found || !std::filesystem::is_regular_file(*found, ec)) return {};
    return found->string();
}

bool fileNameHasFullStop(const std::string& path) {
    const std::string s = kvr::path::toSlashes(path);
    const size_t slash = s.rfind('/');
    return s.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
}

}  // namespace kvr::gpf

namespace BIGGPFIN {

std::string resolveCoordinateFileName(const std::string& name) {
    std::string n = kvr::path::toSlashes(name);
    if (!kvr::gpf::fileNameHasFullStop(n)) n += ".GPF";
    if (n.find('/') == std::string::npos && kvr::hasJob()) {
        const std::string found = kvr::gpf::existingFile(kvr::JobFolder + "/" + kvr::CoordFolderName + "/" + n);
        if (!found.empty()) return found;
    }
    const std::string found = kvr::gpf::existingFile(n);
    return found.empty() ? n : found;
}

}  // namespace BIGGPFIN
