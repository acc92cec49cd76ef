/*
 * Loads CAD layer definitions from the presentation file into a keyed layer table, and holds the
 * presentation's CAD file names, layer table and default text colour as globals that a state reset
 * clears. Add_Layer_From_Presentation_File takes one split line of at least eight fields. It first
 * records the layer name in a case-insensitive name list, then stores a layer through
 * LayerTable::put under the key that layerKey makes from that name. LayerTable keeps its layers in
 * insertion order, with a map from each key to its position, so a layer that put replaces keeps
 * its place.
 */
#include "Lib_CADLayers.h"


#include "GlobalState.h"
#include "PresentationNumbers.h"
#include "RtError.h"
#include "RtNumber.h"
#include "RtText.h"

namespace PRESENT {
std::string CadLineFile, CadPointFile, CadBackgroundFile;
std::optional<Lib_CADLayers::LayerTable> CadLayerTable;
int32_t DefaultTextColour = 0;
namespace {
// The reset hook clears every global declared here, so nothing from one presentation carries over
// into the next.
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] {
    CadLineFile.clear();
    CadPointFile.clear();
    CadBackgroundFile.clear();
    CadLayerTable.reset();
    DefaultTextColour = 0;
});
}  // namespace
}  // namespace PRESENT

namespace Lib_CADLayers {

KVR_Layers* LayerTable::find(const std::string& key) {
    const auto it = index_.find(key);
    // The pointer points into the vector and becomes invalid once add or put appends to it.
    return it == index_.end() ? nullptr : &items_[it->second].second;
}

KVR_Layers& LayerTable::add(const std::string& key) {
    // add does not check the key first: a key that is already indexed keeps pointing at its first
    // entry, while the new entry is still appended.
    index_.emplace(key, items_.size());
    items_.emplace_back(key, KVR_Layers{});
    return items_.back().second;
}

void LayerTable::put(const std::string& key, KVR_Layers layer) {
    const auto [it, added] = index_.try_emplace(key, items_.size());
    if (added) items_.emplace_back(key, std::move(layer));
    else items_[it->second].second = std::move(layer);
}

namespace {
bool dropped(char c) {
    switch (c) {
    case ' ': case '.': case '$': case '-': case '#': case '_': case '/': case '\\': case ':': case '*': return true;
    default: return false;
    }
}
double number(const std::string& f) { return PRESENT::leadingNumber(f); }
bool ascii(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}
}  // namespace

std::string layerKey(const std::string& name) {
    std::string key;
    key.reserve(name.size());
    if (ascii(name)) {
        for (char c : name)
            if (!dropped(c)) key += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
        return key;
    }
    for (char c : kvr::rt::UCase(name))
        if (!dropped(c)) key += c;
    return key;
}

namespace {
// "True", "False" or a number (true when not 0).
bool flagField(const std::string& text) {
    if (text == "True" || kvr::rt::equalsNoCase(text, "True")) return true;
    if (text == "False" || kvr::rt::equalsNoCase(text, "False")) return false;
    // Any text that is neither True nor False (in any case) and is not numeric raises a type
    // mismatch, which abandons the whole line.
    if (!kvr::rt::IsNumeric(text)) kvr::rt::raise(kvr::rt::TypeMismatch);
    return number(text) != 0;
}
}  // namespace

void Add_Layer_From_Presentation_File(std::optional<LayerTable>& table, const std::vector<std::string>& fields,
                                      size_t n, std::vector<std::string>& layerNames,
                                      std::unordered_map<std::string, int32_t>& lowerIndex, int32_t& maxLayer) {
    // Fields 0 to 7 are read, so a line with fewer fields raises subscript out of range.
    if (n < 8) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    std::string name = fields[0];
    // A single leading "LAYER=" is cut off; otherwise every occurrence anywhere is removed, so
    // "LAYER=LAYER=A" becomes "A".
    if (name.compare(0, 6, "LAYER=") == 0 && name.find("LAYER=", 6) == std::string::npos) name.erase(0, 6);
    else
        for (size_t p; (p = name.find("LAYER=")) != std::string::npos;) name.erase(p, 6);
    // An empty name keeps index 0 and reaches the empty-key return below.
    int32_t index = 0;
    if (!name.empty()) {
        std::string lower;
        if (ascii(name)) {
            lower = name;
            for (char& c : lower)
                if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        } else {
            lower = kvr::rt::LCase(name);
        }
        // Each case-insensitive spelling is listed once, and the first spelling seen is kept; a
        // new name takes the next position and becomes maxLayer.
        const auto [it, added] = lowerIndex.try_emplace(lower, int32_t(layerNames.size()));
        if (added) {
            layerNames.push_back(name);
            maxLayer = it->second;
        }
        index = it->second;
    }
    const std::string key = layerKey(name);
    // A name made only of dropped characters is still listed above but gets no layer.
    if (key.empty()) return;
    // The table is created only when the first layer arrives.
    if (!table) table.emplace();
    KVR_Layers layer;
    layer.Name = name;
    layer.LineType = fields[1];
    layer.Colour = kvr::rt::CLng(number(fields[2]));
    layer.Visible = flagField(fields[3]);
    layer.IncModel = flagField(fields[4]);
    layer.XSection = flagField(fields[5]);
    layer.LineWidth = number(fields[6]);
    layer.Decription = fields[7];
    layer.Index = index;
    // put replaces a layer with the same key in place, so a later line wins.
    table->put(key, std::move(layer));
}

}  // namespace Lib_CADLayers
