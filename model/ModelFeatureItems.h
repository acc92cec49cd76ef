#pragma once
// The feature loading at the end of a model build: finds the model's feature
// files, loads the project's feature definitions and turns the codes of the
// model's points into its feature items (KVRModel::featureItems), from which
// the model's feature objects are made.
#include <string>

#include "PagedArray.h"

class KVRModel;
class ModelProgressWindow;

namespace ModelFeatureItems {

// The caption of the progress window while the codes are read.
inline constexpr const char* ProgressCaption = "Examining Features";

// Loads the feature definitions for the model and builds its feature items
// from `labels` (the points' code texts). With a progress window the build
// shows its progress there and a cancel request leaves the items unsorted.
void build(KVRModel& model, const kvr::PagedArray<std::string>& labels, ModelProgressWindow* progress);

// The features file that the program-wide feature definitions were last read
// from (empty before any build).
std::string& definitionsSource();

}  // namespace ModelFeatureItems
