#pragma once
// The symbol editor's definition tables as the DXF block import changes
// them: the definition names in definition order, the strokes of every
// definition (consecutive, elements from 0), and per definition 1 to
// lastfeat its first stroke and its stroke count (element 0 starts the first
// definition's strokes).
#include <cstdint>
#include <string>
#include <vector>

namespace kvr::dxf {

struct SymbolTables {
    std::vector<std::string> FeatureList;
    std::vector<double> Xstart{0.0}, Ystart{0.0}, Xend{0.0}, Yend{0.0};
    std::vector<int32_t> FeatStart{0}, featCount{0};
    int32_t lastfeat = 0;
    bool changed = false;  // a definition was added
};

}  // namespace kvr::dxf
