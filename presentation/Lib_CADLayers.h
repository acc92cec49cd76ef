#pragma once
// The program-wide CAD layer table and the CAD file names that a model's
// presentation file carries, with the "[Layers]" line parser and writer.
// Program state resets drop the table and empty the names.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Lib_CADLayers {

struct KVR_Layers {
    std::string Name;
    std::string LineType;
    int32_t Colour = 0;
    bool Visible = false, IncModel = false, XSection = false;
    double LineWidth = 0;
    std::string Decription;
    int32_t Index = 0;  // the name's index among the layer names, 0 when none
    bool operator==(const KVR_Layers&) const = default;
};

// Layers keyed by their key (see layerKey), in the order they were added.
class LayerTable {
public:
    KVR_Layers* find(const std::string& key);
    KVR_Layers& add(const std::string& key);
    void reserve(size_t n) {
        items_.reserve(n);
        index_.reserve(n);
    }
    // Replaces the layer under `key`, or adds it at the end.
    void put(const std::string& key, KVR_Layers layer);
    const std::vector<std::pair<std::string, KVR_Layers>>& items() const { return items_; }
    bool operator==(const LayerTable& o) const { return items_ == o.items_; }

private:
    std::vector<std::pair<std::string, KVR_Layers>> items_;
    std::unordered_map<std::string, size_t> index_;
};

// The name upper-cased without the characters " .$-#_/\:*".
std::string layerKey(const std::string& name);

// One "[Layers]" line, split into fields[0..n-1]: the layer name is the first
// field less "LAYER=". It is looked up among the layer names (letter case
// ignored) through `lowerIndex`, which maps each lower-cased name to its
// first index; a new name is appended to `layerNames` and `lowerIndex`
// (raising maxLayer to its index). The layer under its key is updated or
// added, the table created when there is none. Fewer than eight fields
// raises error 9.
void Add_Layer_From_Presentation_File(std::optional<LayerTable>& table, const std::vector<std::string>& fields,
                                      size_t n, std::vector<std::string>& layerNames,
                                      std::unordered_map<std::string, int32_t>& lowerIndex, int32_t& maxLayer);

}  // namespace Lib_CADLayers

namespace PRESENT {

// Program-wide values a presentation file sets and a save writes back.
extern std::string CadLineFile;        // "[CAD Data Files]" "Line File="
extern std::string CadPointFile;       // "[CAD Data Files]" "Point File="
extern std::string CadBackgroundFile;  // "[CAD Background]" "DXF="
extern std::optional<Lib_CADLayers::LayerTable> CadLayerTable;  // "[Layers]", or none
extern int32_t DefaultTextColour;      // colour of a free text whose line gives none

}  // namespace PRESENT
