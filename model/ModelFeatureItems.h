#pragma once
// The feature loading at the end of a model build: finds the model's feature
// files, loads the project's feature definitions and turns the codes of the
// model's points into its feature items (KVRModel::featureItems), from which
// the model's feature objects are made.
#include <functional>
#include <memory>
#include <string>

#include "FeatureCodeLookup.h"
#include "FeatureDefs.h"
#include "PagedArray.h"
#include "PointCodes.h"

class KVRModel;
class ModelProgressWindow;

namespace ModelFeatureItems {

// The caption of the progress window while the codes are read.
inline constexpr const char* ProgressCaption = "Examining Features";

// Loads the feature definitions for the model and builds its feature items
// from `labels` (the points' code texts). With a progress window the build
// shows its progress there and a cancel request leaves the items unsorted.
void build(KVRModel& model, kvr::PointCodesView labels, ModelProgressWindow* progress);

// The features file that the program-wide feature definitions were last read
// from (empty before any build).
std::string& definitionsSource();

// The resolution of "CAD_" codes for one build over the definitions it
// reads; the CAD subsystem registers it. Without one, or when it returns
// none, "CAD_" codes are looked up as any other code.
using CadResolverFactory = std::function<std::unique_ptr<feature_Render::CadCodeResolver>(
    FeatFile::LineFeatureDefTable&, FeatFile::PointFeatureDefTable&)>;
void setCadCodeResolverFactory(CadResolverFactory factory);

}  // namespace ModelFeatureItems
