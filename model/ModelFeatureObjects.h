#pragma once
// The feature objects of a model, made from its feature items at the end of a
// build: one KVRPolyLine per run of line items (a new run where the code,
// suffix or string number changes, a link is broken, a line starts anew or
// the previous vertex closed its line) and one KVRPointFeature per point item
// of a point definition, with its plan symbol's outline scaled, turned and
// placed at the point. Textures are looked for in the model's texture folder.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PagedArray.h"

class Direct3DTexture8;
class KVRModel;
class KVRPointFeature;

namespace ModelFeatureObjects {

// The pictures of the folder tree: every "*.bmp", then every "*.jpg".
std::vector<std::string> listTexturePictures(std::string folder);
// Full path of the picture of that file name (case ignored), the first or the
// last listed; the name itself when none matches.
std::string matchPicture(const std::string& name, const std::vector<std::string>& pictures, bool lastMatch);

// The texture object of a picture of the model's texture folder (looked up
// by name or path); none for an empty name or a picture not found.
std::shared_ptr<Direct3DTexture8> textureFor(KVRModel& model, const std::string& name);

// The texture names of one build whose pictures were missing or could not
// be read, each once, in the order first met.
using MissingTextures = std::vector<std::string>;

// Replaces the model's line features by those of its line items. A texture
// that cannot be had leaves the line without its ribbon; its name is added
// to `missing` when given.
void buildLineFeatures(KVRModel& model, MissingTextures* missing = nullptr);
// Replaces the model's point features by those of its point items. A texture
// that cannot be had leaves the feature without its sprite; its name is added
// to `missing` when given.
void buildPointFeatures(KVRModel& model, MissingTextures* missing = nullptr);

// The one message of a build whose features lost textures (nothing when the
// list is empty): the names, at most ten of them and a count of the rest.
std::string missingTexturesMessage(const MissingTextures& missing);
inline constexpr const char* MissingTexturesTitle = "Feature Textures";

// Adds the strokes of the named symbol to the feature, scaled to width and
// height (one scale for both axes), turned by `rotation` about the point and
// placed at the model-frame position (x, y, z) of the point; then closes the
// outline in `colour`. Returns false (adding nothing) for an unknown symbol.
// With `groundAt` (model-frame level at a model-frame x, y; none where there
// is no ground) each stroke end lies on the ground under it, so that the
// outline follows a slope instead of running into it; elsewhere at z.
using GroundLevel = std::function<std::optional<float>(float x, float y)>;
bool addSymbolOutline(KVRPointFeature& feature, const std::string& symbol, double width, double height,
                      float rotation, float x, float y, float z, int32_t colour, const GroundLevel& groundAt = {});

}  // namespace ModelFeatureObjects
