#include "ModelFeatureObjects.h"

#include <algorithm>
#include <memory>

#include "FILEOPS.h"
#include "FeatureDefs.h"
#include "FeatureItems.h"
#include "FeatureSymbols.h"
#include "KVRModel.h"
#include "KVRPointFeature.h"
#include "KVRPolyLine.h"
#include "KVRTexture.h"
#include "Lib_BrowseFolders.h"
#include "Lib_BrowseSearch.h"
#include "ModelFrame.h"
#include "geomcalc.h"

namespace ModelFeatureObjects {

namespace {

constexpr double NoLevel = -999;

// Definition `index` of a table counted from 1; a default one out of range.
template <class Def>
const Def& definition(const std::vector<Def>& table, int32_t index) {
    static const Def none{};
    return index >= 1 && size_t(index) < table.size() ? table[size_t(index)] : none;
}


// A line run in the making: points 1 to n of x, y, z (entry 0 unused).
struct Run {
    std::vector<double> x{0.0}, y{0.0}, z{0.0};
    int32_t first = 0;  // the item that gave the first point; 0 while empty
    int32_t n() const { return int32_t(x.size()) - 1; }
};

bool addPoint(const KVRModel& model, Run& run, int32_t point) {
    if (point < 1 || point > model.pointCount()) return false;
    const double level = model.pointZ()[point];
    if (level == NoLevel) return false;
    const SurveyVector& c = model.centre();
    run.x.push_back(c.x - model.pointX()[point]);
    run.y.push_back(model.pointY()[point] - c.y);
    run.z.push_back(level - c.z);
    return true;
}

// The texture object for `name`; a name that gives none is noted once in `missing`.
std::shared_ptr<Direct3DTexture8> textureNoting(KVRModel& model, const std::string& name, MissingTextures* missing) {
    auto texture = textureFor(model, name);
    if (!texture && !name.empty() && missing && model.device()) {
        const std::string shown = FILEOPS::getFileNameOnly(name);
        if (std::find(missing->begin(), missing->end(), shown) == missing->end()) missing->push_back(shown);
    }
    return texture;
}

}  // namespace

std::string missingTexturesMessage(const MissingTextures& missing) {
    if (missing.empty()) return {};
    constexpr size_t Listed = 10;
    std::string text = "These feature textures are missing from the texture folder or cannot be read:\n";
    for (size_t i = 0; i < missing.size() && i < Listed; ++i) text += "\n" + missing[i];
    if (missing.size() > Listed) text += "\n... and " + std::to_string(missing.size() - Listed) + " more";
    text += "\n\nThe features that use them are drawn without their pictures.";
    return text;
}

std::vector<std::string> listTexturePictures(std::string folder) {
    std::vector<std::string> list(1);
    int32_t folders = 0, count = 0;
    if (folder.empty()) return {};
    for (const char* pattern : {"*.bmp", "*.jpg"}) Lib_Browse::findFilesRecursive(folder, pattern, folders, list, count);
    list.resize(size_t(count) + 1);
    list.erase(list.begin());
    return list;
}

std::string matchPicture(const std::string& name, const std::vector<std::string>& pictures, bool lastMatch) {
    if (name.empty()) return name;
    const std::string wanted = FILEOPS::getFileNameOnly(name);
    std::string found;
    for (const auto& p : pictures)
        if (feature_Render::sameTextIgnoringCase(FILEOPS::getFileNameOnly(p), wanted)) {
            found = p;
            if (!lastMatch) break;
        }
    return found;
}

void buildLineFeatures(KVRModel& model, MissingTextures* missing) {
    for (auto& f : model.lineFeatures)
        if (f) f->killMe();
    model.lineFeatures.clear();
    const auto& items = model.featureItems;
    const auto pictures = listTexturePictures(model.texturePath);
    Run run;
    auto finish = [&](int32_t last) {
        if (run.n() == 0) return;
        const feature_Render::LineFeatureItem& head = items.LineFeatureItems[run.first];
        if (items.LineFeatureItems[last].CloseFlag) {
            run.x.push_back(run.x[1]);
            run.y.push_back(run.y[1]);
            run.z.push_back(run.z[1]);
        }
        const FeatFile::LineFeatureDef& def = definition(FeatFile::LineFeatureDefs, head.DefIndex);
        const bool customTexture = !head.Texture.empty();
        std::string texture = customTexture ? head.Texture : def.Texture;
        if (const std::string full = matchPicture(texture, pictures, false); !full.empty()) texture = full;
        const bool customHeight = head.Height != 0;
        const float height = customHeight ? head.Height : def.Height;
        auto line = std::make_shared<KVRPolyLine>();
        line->BuildPolyLine(model.device(), textureNoting(model, texture, missing), def.Colour, nullptr, run.x, run.y, run.z,
                            height, run.n(), def.ScaleToNext);
        line->FieldCode = def.Code.raw();
        line->CodeReference = def.LineStyle.raw();
        line->renderp2D = line->renderp3D = true;
        line->customTexture = customTexture;
        line->customHeight = customHeight;
        line->LineIndex = int16_t(head.DefIndex);
        model.lineFeatures.push_back(std::move(line));
        run = Run{};
    };
    for (int32_t i = 1; i <= items.LineFeatureItemCount; ++i) {
        const feature_Render::LineFeatureItem& item = items.LineFeatureItems[i];
        if (i > 1 && run.first != 0) {
            const feature_Render::LineFeatureItem& head = items.LineFeatureItems[run.first];
            const feature_Render::LineFeatureItem& previous = items.LineFeatureItems[i - 1];
            if (item.Suffix != head.Suffix || item.DefIndex != head.DefIndex || item.StringNo != head.StringNo ||
                (previous.Link != 0 && item.PointNumber != previous.Link) || item.StartFlag || previous.CloseFlag)
                finish(i - 1);
        }
        if (addPoint(model, run, item.PointNumber) && run.n() == 1) run.first = i;
        if (item.Link >= 1) addPoint(model, run, item.Link);
    }
    finish(items.LineFeatureItemCount);
}

bool addSymbolOutline(KVRPointFeature& feature, const std::string& symbol, double width, double height,
                      float rotation, float x, float y, float z, int32_t colour, const GroundLevel& groundAt) {
    const FeatFile::FeatureSymbolTables& t = FeatFile::FeatureSymbols;
    const std::string wanted = feature_Render::upperText(symbol);
    int first = 1, k = 1;
    for (; k <= t.lastfeat; ++k) {
        const std::string name = feature_Render::upperText(size_t(k) < t.FeatureDefNames.size() ? t.FeatureDefNames[size_t(k)] : "");
        if (name == wanted || name == "." + wanted || "." + name == wanted) break;
        first += size_t(k) < t.LinesPerFeatureDef.size() ? t.LinesPerFeatureDef[size_t(k)] : 0;
    }
    if (k > t.lastfeat) return false;
    const int last = std::min<int>(first + t.LinesPerFeatureDef[size_t(k)] - 1, int(t.FeatureDefLines.size()) - 1);
    // One scale for both axes, from the taller of the two extents.
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int r = first; r <= last; ++r) {
        const auto& s = t.FeatureDefLines[size_t(r)];
        const double xs[2] = {s[0], s[2]}, ys[2] = {s[1], s[3]};
        for (int e = 0; e < 2; ++e) {
            if (r == first && e == 0) minX = maxX = xs[0], minY = maxY = ys[0];
            minX = std::min(minX, xs[e]), maxX = std::max(maxX, xs[e]);
            minY = std::min(minY, ys[e]), maxY = std::max(maxY, ys[e]);
        }
    }
    const double xExtent = maxX - minX, yExtent = maxY - minY;
    double scale = 0;
    if (width != 0 || height != 0) {
        bool given = true;
        if (width == 0 || height == 0) {
            given = xExtent != 0 && yExtent != 0;
            if (given && width == 0) width = height * xExtent / yExtent;
            if (given && height == 0) height = width * yExtent / xExtent;
        }
        if (given)
            scale = yExtent >= xExtent && height != 0 ? height / (yExtent == 0 ? 0.001 : yExtent)
                                                      : width / (xExtent == 0 ? 0.001 : xExtent);
    }
    if (scale > 0)
        for (int r = first; r <= last; ++r) {
            const auto& s = t.FeatureDefLines[size_t(r)];
            for (int e = 0; e < 2; ++e) {
                double ex = double(x) - s[size_t(2 * e)] * scale, ey = double(y) + s[size_t(2 * e + 1)] * scale;
                if (rotation != 0) geomcalc::ROTATEXYAROUNDAB(ex, ey, rotation, x, y, ex, ey);
                const std::optional<float> ground = groundAt ? groundAt(float(ex), float(ey)) : std::nullopt;
                feature.AddPointToFeature(float(ex), float(ey), ground.value_or(z));
            }
        }
    feature.FinalizeFeature(colour);
    return true;
}

void buildPointFeatures(KVRModel& model, MissingTextures* missing) {
    for (auto& f : model.pointFeatures)
        if (f) f->killMe();
    model.pointFeatures.clear();
    model.pointFeatureOrder.clear();
    const auto& items = model.featureItems;
    const auto pictures = listTexturePictures(model.texturePath);
    // The ground under a place of the model frame, from the model's triangles.
    const SurveyVector centre = model.centre();
    const GroundLevel ground = [&model, centre](float x, float y) -> std::optional<float> {
        const SurveyVector s = ModelFrame::toSurvey(centre, D3DVECTOR{x, y, 0});
        const double level = model.ModelHeight(s.x, s.y);
        if (level == -999) return std::nullopt;
        return float(level - centre.z);
    };
    for (int32_t i = 1; i <= items.PointFeatureItemCount; ++i) {
        const feature_Render::PointFeatureItem& item = items.PointFeatureItems[i];
        if (item.DefIndex < 0 || item.PointNumber < 1 || item.PointNumber > model.pointCount()) continue;
        const FeatFile::PointFeatureDef& def = definition(FeatFile::PointFeatureDefs, item.DefIndex);
        const std::string named = matchPicture(item.Texture, pictures, true);
        auto feature = std::make_shared<KVRPointFeature>();
        feature->PointIndex = int16_t(item.DefIndex);
        feature->FieldCode = feature_Render::upperText(def.Code.value());
        std::string reference = def.CodeReference.value();
        std::transform(reference.begin(), reference.end(), reference.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        feature->CodeReference = reference;
        const bool customTexture = !named.empty();
        const std::string texture = customTexture ? named : def.Texture;
        const bool customHeight = item.Height != 0, customWidth = item.Width != 0;
        const double height = customHeight ? item.Height : def.Height;
        const double width = customWidth ? item.Width : def.SizeX;
        const D3DVECTOR at = ModelFrame::toModel(model.centre(), float(model.pointX()[item.PointNumber]),
                                                 float(model.pointY()[item.PointNumber]),
                                                 float(model.pointZ()[item.PointNumber]));
        feature->Init(model.device(), textureNoting(model, texture, missing), float(width), float(height), item.Rotation,
                      def.Style);
        addSymbolOutline(*feature, def.CodeReference.value(), width, height, item.Rotation, at.x, at.y, at.z,
                         def.Colour, ground);
        feature->moveto(at.x, at.y, at.z);
        feature->resize(float(width), float(height));
        feature->setRotation(item.Rotation, false);
        feature->renderp = true;
        feature->finalize();
        feature->customTexture = customTexture;
        feature->customHeight = customHeight;
        feature->customWidth = customWidth;
        model.pointFeatureOrder.push_back(int32_t(model.pointFeatures.size()));
        model.pointFeatures.push_back(std::move(feature));
    }
}

std::shared_ptr<Direct3DTexture8> textureFor(KVRModel& model, const std::string& name) {
    const std::string path = name.empty() ? std::string() : Lib_Browse::locateFile(name, model.texturePath);
    if (path.empty()) return nullptr;
    if (!model.textureCache) {
        model.textureCache = std::make_shared<KVRTexture>();
        model.textureCache->setDevice(model.device());
    }
    return model.textureCache->GetTexture(path);
}

}  // namespace ModelFeatureObjects
