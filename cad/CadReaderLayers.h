#pragma once
// The drawing reader's layer list: layers numbered 1 to count in the order
// they were first met (entry 0 holds no layer), each with its name, colour,
// linetype and visibility flag.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Lib_CADLayers.h"

namespace Lib_DWGImport {

class CadReaderLayers {
public:
    CadReaderLayers() : layers_(1) {}

    // Sets layerNo to the number of the layer named exactly `name`, adding
    // it (colour 0, linetype "CONTINUOUS", hidden) when it is new. A name
    // beginning with "$" or "*", and "bylayer" or "byblock" in any case,
    // adds nothing and leaves layerNo as it was.
    void Return_Layer_Usage(const std::string& name, int32_t& layerNo);

    int32_t count() const { return int32_t(layers_.size()) - 1; }
    // Entries 0 to count (entry 0 unused).
    const std::vector<Lib_CADLayers::CadLayerRecord>& layers() const { return layers_; }
    std::vector<Lib_CADLayers::CadLayerRecord>& layers() { return layers_; }

private:
    std::vector<Lib_CADLayers::CadLayerRecord> layers_;
    std::unordered_map<std::string, int32_t> numbers_;
};

}  // namespace Lib_DWGImport
