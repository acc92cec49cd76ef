#include "CoordinateFileNames.h"

#include "ModelFilePaths.h"

#include <filesystem>
#include <system_error>

#include "JobSettings.h"
#include "PathLayer.h"
#include "ProgramSettings.h"

namespace kvr::gpf {

std::string existingFile(const std::string& name) {
    const auto found = kvr::files::findFile(name);
    return found ? *found : std::string();
}

bool fileNameHasFullStop(const std::string& path) {
    return kvr::files::fileNameOnly(path).find('.') != std::string_view::npos;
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
