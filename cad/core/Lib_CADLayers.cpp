#include "Lib_CADLayers.h"

#include <charconv>
#include <cmath>

#include "GlobalState.h"
#include "PresentationNumbers.h"
#include "RtError.h"
#include "RtNumber.h"
#include "RtText.h"

namespace Lib_CADLayers {

std::optional<LayerTable> CadLayerTable;
std::optional<LayerTable> CadImportLayerTable;
std::optional<LayerTable> LayersInUseTable;
bool ShowLayersInUseOnly = false;

namespace {
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] {
    CadLayerTable.reset();
    CadImportLayerTable.reset();
    LayersInUseTable.reset();
    ShowLayersInUseOnly = false;
});

bool ascii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool byLayerOrBlock(const std::string& lineType) {
    return kvr::rt::equalsNoCase(lineType, "bylayer") || kvr::rt::equalsNoCase(lineType, "byblock");
}

// "True", "False" (any case) or a number (true when not 0).
bool flagField(const std::string& text) {
    if (text == "True" || kvr::rt::equalsNoCase(text, "True")) return true;
    if (text == "False" || kvr::rt::equalsNoCase(text, "False")) return false;
    if (!kvr::rt::IsNumeric(text)) kvr::rt::raise(kvr::rt::TypeMismatch);
    return PRESENT::leadingNumber(text) != 0;
}
}  // namespace

void CAD_Layer_Data::Add_Entity(const std::string& p_Handle, const std::string& p_KeyType,
                                const std::string& p_Linetype, const std::string& p_LayerName, int32_t p_Colour,
                                int16_t p_LineWidth, int16_t p_Break, double p_Min_X, double p_Min_Y, double p_Max_X,
                                double p_Max_Y, bool p_HasExtents) {
    Handle = p_Handle;
    KeyType = p_KeyType;
    LineType = p_Linetype;
    layerName = p_LayerName;
    LayerKey = GenerateLayerKey(p_LayerName);
    Colour = p_Colour;
    LineWidth = p_LineWidth;
    Break = p_Break;
    minX = p_Min_X;
    minY = p_Min_Y;
    maxX = p_Max_X;
    maxY = p_Max_Y;
    HasExtents = p_HasExtents;
}

std::string GenerateLayerKey(std::string_view name) {
    // Only ASCII letters and digits are kept, so upper-casing them is enough:
    // no other character can become one of them.
    std::string key;
    key.reserve(name.size());
    for (char c : name) {
        if (c >= 'a' && c <= 'z') key += char(c - 'a' + 'A');
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) key += c;
    }
    return key;
}

KVR_Layers* Return_Layer_Details(const std::string& key) {
    return CadLayerTable ? CadLayerTable->find(key) : nullptr;
}

void AddLayersToLayersList(std::optional<LayerTable>& table, const CadLayerRecord& layer) {
    const std::string key = GenerateLayerKey(layer.Name);
    if (key.empty()) return;
    if (!table) table.emplace();
    KVR_Layers* held = table->find(key);
    if (!held) {
        held = &table->add(key);
        held->IncModel = true;
        held->XSection = true;
        held->LineWidth = 0.2;
    }
    held->Name = layer.Name;
    held->Colour = layer.Colour;
    held->LineType = layer.LineType;
    held->Visible = layer.Visible;
    held->Index = 0;
}

void Add_Layer_To_Dictionary(std::optional<LayerTable>& table, const std::string& name, int32_t colour,
                             const std::string& lineType) {
    const std::string key = GenerateLayerKey(name);
    if (key.empty()) return;
    if (!table) table.emplace();
    if (KVR_Layers* held = table->find(key)) {
        if (held->LineType.empty() && !byLayerOrBlock(lineType)) held->LineType = lineType;
        return;
    }
    KVR_Layers& l = table->add(key);
    l.Name = name;
    l.Colour = colour;
    if (!byLayerOrBlock(lineType)) l.LineType = lineType;
    l.Visible = l.IncModel = l.XSection = true;
    l.LineWidth = 0.2;
}

void Add_Layer_From_Presentation_File(std::optional<LayerTable>& table, const std::vector<std::string>& fields,
                                      size_t n, std::vector<std::string>& layerNames,
                                      std::unordered_map<std::string, int32_t>& lowerIndex, int32_t& maxLayer,
                                      const FieldStep& step) {
    // Field k (from 1), or error 9 when the line is shorter.
    auto field = [&](size_t k) -> const std::string& {
        if (k > n || k > fields.size()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
        return fields[k - 1];
    };
    auto run = [&](const std::function<void()>& f) {
        if (step) return step(f);
        f();
        return true;
    };
    // The name without "LAYER=", made once (the usual line has it in front only).
    std::string name;
    if (!run([&] {
            const std::string_view whole = field(1);
            if (whole.substr(0, 6) == "LAYER=" && whole.find("LAYER=", 6) == std::string_view::npos) {
                name.assign(whole.substr(6));
            } else {
                name.assign(whole);
                for (size_t p; (p = name.find("LAYER=")) != std::string::npos;) name.erase(p, 6);
            }
        }))
        return;
    const std::string key = GenerateLayerKey(name);
    // The record under the key, or a new one; every field is read before the
    // model or the table changes, so a line the user leaves changes neither.
    KVR_Layers layer;
    if (!key.empty() && table)
        if (const KVR_Layers* held = table->find(key)) layer = *held;
    if (!key.empty()) {
        const bool read = run([&] { layer.Colour = kvr::rt::CLng(PRESENT::leadingNumber(field(3))); }) &&
                          run([&] { layer.LineType = field(2); }) &&
                          run([&] { layer.Visible = flagField(field(4)); }) &&
                          run([&] { layer.IncModel = flagField(field(5)); }) &&
                          run([&] { layer.XSection = flagField(field(6)); }) &&
                          run([&] { layer.LineWidth = PRESENT::leadingNumber(field(7)); }) &&
                          run([&] { layer.Decription = field(8); });
        if (!read) return;
    }
    layer.Index = 0;
    if (!name.empty()) {
        std::string lower;
        if (ascii(name)) {
            lower = name;
            for (char& c : lower)
                if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        } else {
            lower = kvr::rt::LCase(name);
        }
        const auto [it, added] = lowerIndex.try_emplace(lower, int32_t(layerNames.size()));
        if (added) {
            layerNames.push_back(name);
            maxLayer = it->second;
        }
        layer.Index = it->second;
    }
    if (key.empty()) return;
    if (!table) table.emplace();
    layer.Name = std::move(name);
    table->put(key, std::move(layer));
}

namespace {

// Appends layerField(head + text) to `out` without making either string.
void appendLayerField(std::string& out, std::string_view head, std::string_view text) {
    const char first = !head.empty() ? head.front() : !text.empty() ? text.front() : '\0';
    const char last = !text.empty() ? text.back() : !head.empty() ? head.back() : '\0';
    bool quote = first == ' ' || last == ' ';
    bool plain = true;
    for (const std::string_view part : {head, text})
        for (char c : part) {
            if (c == ',' || c == '"') quote = true;
            else if (c == '\r' || c == '\n') plain = false;
        }
    if (!quote && plain) {
        out.append(head);
        out.append(text);
        return;
    }
    if (quote) out += '"';
    for (const std::string_view part : {head, text})
        for (char c : part) {
            if (c == '\r' || c == '\n') c = ' ';
            if (c == '"') out += '"';
            out += c;
        }
    if (quote) out += '"';
}

// A whole number as CStr writes it (every 32-bit number has its exact digits there).
void appendWhole(std::string& out, int32_t v) {
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, size_t(r.ptr - buf));
}

}  // namespace

std::string layerField(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    appendLayerField(out, {}, text);
    return out;
}

void WriteLayersInotPresentationFile(const std::optional<LayerTable>& table, std::string& out, std::string_view eol) {
    if (!table) return;
    out.append(eol);
    out.append("[Layers]");
    out.append(eol);
    // Widths repeat from layer to layer: each is formatted once in a row.
    double lastWidth = 0;
    std::string widthText = kvr::rt::CStr(lastWidth);
    for (const auto& [key, l] : table->items()) {
        if (key.empty()) continue;
        appendLayerField(out, "LAYER=", l.Name);
        out += ',';
        appendLayerField(out, {}, l.LineType);
        out += ',';
        appendWhole(out, l.Colour);
        out += l.Visible ? ",True" : ",False";
        out += l.IncModel ? ",True" : ",False";
        out += l.XSection ? ",True," : ",False,";
        if (!(l.LineWidth == lastWidth && std::signbit(l.LineWidth) == std::signbit(lastWidth)) ||
            std::isnan(l.LineWidth)) {
            lastWidth = l.LineWidth;
            widthText = kvr::rt::CStr(lastWidth);
        }
        out += widthText;
        out += ',';
        appendLayerField(out, {}, l.Decription);
        out.append(eol);
    }
}

void RemoveUnusedLayers(const std::vector<std::string>& layerNames, int32_t layerCount,
                        const std::optional<EntityTable>& entities) {
    if (!CadLayerTable || !entities) return;
    // Keys of the listed layers, and keys some entity's layer has.
    std::unordered_map<std::string, bool> listed;
    for (int32_t i = 1; i <= layerCount && size_t(i) < layerNames.size(); ++i)
        listed.emplace(GenerateLayerKey(layerNames[size_t(i)]), false);
    for (const auto& [k, e] : entities->items()) {
        const auto it = listed.find(e.LayerKey.empty() ? GenerateLayerKey(e.layerName) : e.LayerKey);
        if (it != listed.end()) it->second = true;
    }
    CadLayerTable->removeIf([&](const std::string& key, const KVR_Layers&) {
        const auto it = listed.find(key);
        return it != listed.end() && !it->second;
    });
}

bool ReturnIsLayerOn(const std::optional<LayerTable>& table, const std::string& key) {
    if (!table) return false;
    const KVR_Layers* l = table->find(key);
    return l && l->Visible;
}

void UpdateLayerDictionanries(std::optional<LayerTable>& table, const std::optional<LayerTable>& inUseTable) {
    if (!table || !inUseTable || table->empty()) return;
    for (const auto& [key, layer] : inUseTable->items())
        if (KVR_Layers* held = table->find(key)) *held = layer;
}

void FillLayersInUseTable(const std::optional<EntityTable>& entities) {
    LayersInUseTable.reset();
    if (!CadLayerTable) return;
    LayersInUseTable.emplace();
    if (!entities) return;
    std::unordered_map<std::string, bool> used;
    for (const auto& [k, e] : entities->items())
        used.emplace(e.LayerKey.empty() ? GenerateLayerKey(e.layerName) : e.LayerKey, true);
    for (const auto& [key, layer] : CadLayerTable->items())
        if (used.count(key)) LayersInUseTable->put(key, layer);
}

}  // namespace Lib_CADLayers
