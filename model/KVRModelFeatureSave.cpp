// Writing the feature definitions back to the model's own features file.
#include <filesystem>

#include "FEATIO2.h"
#include "FeatureDefs.h"
#include "JobSettings.h"
#include "KVRModel.h"
#include "ModelFeatureItems.h"
#include "ProgramSettings.h"

namespace fs = std::filesystem;

namespace {

// Whether `file` lies in `folder` or below it.
bool inside(const fs::path& file, const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    const fs::path f = fs::weakly_canonical(file, ec);
    if (ec) return false;
    const fs::path d = fs::weakly_canonical(fs::path(folder), ec);
    if (ec || d.empty()) return false;
    const fs::path rel = f.lexically_relative(d);
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

}  // namespace

bool KVRModel::SaveFeatureFile() {
    if (featuresFile.empty() || featuresFile != ModelFeatureItems::definitionsSource()) return false;
    if (!inside(featuresFile, kvr::JobFolder) && !inside(featuresFile, kvr::ProgramFolder)) return false;
    // The tables keep each code without its wildcard suffix; the writer puts
    // the suffix back from the counts, so codes are written as they were read.
    FeatFile::PointFeatureDefTable points = FeatFile::PointFeatureDefs;
    FeatFile::LineFeatureDefTable lines = FeatFile::LineFeatureDefs;
    return FEATIO2::saveFeatureDefinitions(featuresFile, points, FeatFile::PointFeatureDefCount, lines,
                                           FeatFile::LineFeatureDefCount, FeatFile::StandardSymbols,
                                           FeatFile::StandardSymbolLayerNos, FeatFile::FeatureAnnotationTexts,
                                           featureLayers);
}
