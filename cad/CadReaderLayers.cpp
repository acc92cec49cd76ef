#include "CadReaderLayers.h"

#include "RtText.h"

namespace Lib_DWGImport {

void CadReaderLayers::Return_Layer_Usage(const std::string& name, int32_t& layerNo) {
    if (const auto it = numbers_.find(name); it != numbers_.end()) {
        layerNo = it->second;
        return;
    }
    if (!name.empty() && (name[0] == '$' || name[0] == '*')) return;
    if (kvr::rt::equalsNoCase(name, "bylayer") || kvr::rt::equalsNoCase(name, "byblock")) return;
    layers_.push_back({name, 0, "CONTINUOUS", false});
    layerNo = count();
    numbers_.emplace(name, layerNo);
}

}  // namespace Lib_DWGImport
