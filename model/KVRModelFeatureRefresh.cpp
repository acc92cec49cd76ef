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

// The picture's full path in `path`: empty for no name; false when a
// named picture is not found.
bool resolvePicture(const std::string& name, const std::string& folder, std::string& path) {
    path = name.empty() ? std::string() : Lib_Browse::locateFile(name, folder);
    return name.empty() || !path.empty();
}

}  // namespace

bool KVRModel::refreshPointFeatures(const std::string& featCode, std::string& newTexture, int32_t NewStyle,
                                    float newHeight, float NewSize) {
    std::string path;
    if (!resolvePicture(newTexture, texturePath, path)) return false;
    newTexture = path;
    const std::string code = FeatureCodeMatch::norm(featCode);
    const auto picture = ModelFeatureObjects::textureFor(*this, path);
    for (const auto& f : pointFeatures)
        if (const auto p = std::dynamic_pointer_cast<KVRPointFeature>(f); p && FeatureCodeMatch::norm(p->FieldCode) == code) {
            p->texture = picture;
            p->setHeight(newHeight);
            p->setWidth(NewSize);
            p->setStyle(NewStyle);
        }
    for (int i = 1; i <= FeatFile::PointFeatureDefCount && i < int(FeatFile::PointFeatureDefs.size()); ++i) {
        auto& d = FeatFile::PointFeatureDefs[size_t(i)];
        if (FeatureCodeMatch::norm(d.Code.value()) != code) continue;
        d.Texture = path, d.Style = NewStyle, d.Height = newHeight, d.SizeX = d.SizeY = NewSize;
    }
    return true;
}

bool KVRModel::refreshLineFeatures(const std::string& featCode, const std::string& newTexture, float newHeight,
                                   bool scaleToNext) {
    const int line = chooseDefinition(FeatFile::LineFeatureDefs, FeatFile::LineFeatureDefCount,
                                      FeatureCodeMatch::norm(featCode));
    std::string path;
    if (!line || !resolvePicture(newTexture, texturePath, path)) return false;
    auto& d = FeatFile::LineFeatureDefs[size_t(line)];
    d.Texture = path, d.Height = newHeight, d.ScaleToNext = scaleToNext;
    const auto picture = ModelFeatureObjects::textureFor(*this, path);
    for (const auto& f : lineFeatures)
        if (const auto l = std::dynamic_pointer_cast<KVRPolyLine>(f); l && l->LineIndex == line) {
            l->texture = picture;
            l->setHeight(newHeight);
            l->scaleToNext(scaleToNext);
        }
    return true;
}

bool KVRModel::refreshTextures(const std::string& featCode, std::string& newTexture) {
    const std::string code = FeatureCodeMatch::norm(featCode);
    const int line = chooseDefinition(FeatFile::LineFeatureDefs, FeatFile::LineFeatureDefCount, code);
    const int point = line ? 0 : chooseDefinition(FeatFile::PointFeatureDefs, FeatFile::PointFeatureDefCount, code);
    if (!line && !point) return false;
    std::string path;
    if (!resolvePicture(newTexture, texturePath, path)) return false;  // a missing picture never replaces one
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
