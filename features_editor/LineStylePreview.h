#pragma once
// The preview of a line code's plan feature: the line style drawn as a line
// would show it, along the middle of the preview from edge to edge, its
// pattern repeated three times across; CONTINUOUS (and a style without
// strokes) as a plain line.
#include <cstdint>
#include <string>

#include "FeatureSymbols.h"

namespace kvr::plan {
class PictureBox;
}

namespace features_editor {

// Draws into `pic` (with its user scale set, y up or down) the style named
// `name`, definition `n` of `symbols` (0 or past the table when it is none
// of them). False when nothing was drawn (a name that is no style).
bool drawLineStylePreview(kvr::plan::PictureBox& pic, const FeatFile::FeatureSymbolTables& symbols, int n,
                          const std::string& name, uint32_t colour);

}  // namespace features_editor
