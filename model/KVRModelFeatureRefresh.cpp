// Giving the features of one code a new texture without rebuilding the model.
#include <algorithm>

#include "FeatureCodeMatch.h"
#include "FeatureDefs.h"
#include "KVRModel.h"
#include "KVRPointFeature.h"
#include "KVRPolyLine.h"
#include "Lib_BrowseSearch.h"
#include "ModelFeatureObjects.h"

namespace {

// The definition of 1..count that the code chooses: an exact code at once,
// else the longest code whose wildcard suffix makes up the code's length
// (the first of equal lengths); 0 when none.
template <class Def>
int chooseDefinition(const std::vector<Def>& table, int count, const std::string& code) {
    int best = 0;
    size_t bestLength = 0;
    for (int i = 1; i <= count && i < int(table.size()); ++i) {
        const Def& d = table[size_t(i)];
        const std::string c = FeatureCodeMatch::norm(d.Code.value());
        if (c.empty()) continue;
        if (c == code) return i;
        const size_t marks = size_t(std::max<int32_t>(d.HashCount, 0) + std::max<int32_t>(d.QueryCount, 0));
        if (marks > 0 && c.size() + marks == code.size() && code.compare(0, c.size(), c) == 0 && c.size() > bestLength)
            best = i, bestLength = c.size();
    }
    return best;
}

}  // namespace

bool KVRModel::refreshTextures(const std::string& featCode, std::string& newTexture) {
    const std::string code = FeatureCodeMatch::norm(featCode);
    const int line = chooseDefinition(FeatFile::LineFeatureDefs, FeatFile::LineFeatureDefCount, code);
    const int point = line ? 0 : chooseDefinition(FeatFile::PointFeatureDefs, FeatFile::PointFeatureDefCount, code);
    if (!line && !point) return false;
    std::string path;
    if (!newTexture.empty()) {
        path = Lib_Browse::locateFile(newTexture, texturePath);
        if (path.empty()) return false;  // a picture that is not there never replaces one that is
    }
    newTexture = path;
    // The picture is loaded once, and only when a feature takes it.
    std::shared_ptr<Direct3DTexture8> loaded;
    bool tried = false;
    const auto picture = [&] {
        if (!tried) loaded = ModelFeatureObjects::textureFor(*this, path), tried = true;
        return loaded;
    };
    if (line) {
        FeatFile::LineFeatureDefs[size_t(line)].Texture = path;
        for (const auto& f : lineFeatures)
            if (const auto l = std::dynamic_pointer_cast<KVRPolyLine>(f); l && l->LineIndex == line) l->texture = picture();
    } else {
        FeatFile::PointFeatureDefs[size_t(point)].Texture = path;
        for (const auto& f : pointFeatures)
            if (const auto p = std::dynamic_pointer_cast<KVRPointFeature>(f); p && p->PointIndex == point)
                p->texture = picture();
    }
    return true;
}
