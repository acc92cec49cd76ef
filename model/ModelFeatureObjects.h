#pragma once
// The feature objects of a model, made from its feature items at the end of a
// build: one KVRPolyLine per run of line items (a new run where the code,
// suffix or string number changes, a link is broken, a line starts anew or
// the previous vertex closed its line) and one KVRPointFeature per point item
// of a point definition, with its plan symbol's outline scaled, turned and
// placed at the point. Textures are looked for in the model's texture folder.
#include <memory>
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

// Replaces the model's line features by those of its line items.
void buildLineFeatures(KVRModel& model, const kvr::PagedArray<std::string>& labels);
// Replaces the model's point features by those of its point items.
void buildPointFeatures(KVRModel& model);

// Adds the strokes of the named symbol to the feature, scaled to width and
// height (one scale for both axes), turned by `rotation` about the point and
// placed at the model-frame position (x, y, z) of the point; then closes the
// outline in `colour`. Returns false (adding nothing) for an unknown symbol.
bool addSymbolOutline(KVRPointFeature& feature, const std::string& symbol, double width, double height,
                      float rotation, float x, float y, float z, int32_t colour);

}  // namespace ModelFeatureObjects
