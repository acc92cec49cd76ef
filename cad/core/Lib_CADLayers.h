#pragma once
// The CAD layer table: the key rule that files layers (and blocks and text
// styles) under their name's letters and digits, the layer record, the
// per-entity style record, the program's layer tables and the operations on
// them, with the "[Layers]" section of a presentation file read line by line
// and written whole.
//
// Tables keep their records in insertion order under exact keys; the empty
// key is never stored.
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "KeyedTable.h"
#include "LayerText.h"

namespace Lib_CADLayers {

// 72 bytes: the texts are held in counted blocks (LayerText), which a
// table reading a "[Layers]" section fills line after line.
struct KVR_Layers {
    LayerText Name;
    LayerText LineType;  // empty when given as by layer or by block
    int32_t Colour = 0;  // 0x00BBGGRR
    bool Visible = false, IncModel = false, XSection = false;
    double LineWidth = 0;
    LayerText Decription;
    int32_t Index = 0;  // the name's number among the model's layer names, 0 when none
    bool operator==(const KVR_Layers&) const = default;
};

// The CAD style of one entity: its layer, colour, linetype, width, whether it
// may act as a break line, and its plan extents.
struct CAD_Layer_Data {
    std::string Handle;
    std::string KeyType;
    int32_t Colour = 0;
    std::string layerName;
    std::string LayerKey;
    std::string LineType;
    int16_t LineWidth = 0;
    int16_t Break = 0;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool HasExtents = false;
    int32_t Index = 0;  // line-style index, set by its users

    // Sets every field but Index from the arguments; LayerKey from the layer name.
    void Add_Entity(const std::string& p_Handle, const std::string& p_KeyType, const std::string& p_Linetype,
                    const std::string& p_LayerName, int32_t p_Colour, int16_t p_LineWidth, int16_t p_Break,
                    double p_Min_X, double p_Min_Y, double p_Max_X, double p_Max_Y, bool p_HasExtents);
    bool operator==(const CAD_Layer_Data&) const = default;
};

// A drawing reader's record of one of its layers.
struct CadLayerRecord {
    std::string Name;
    int32_t Colour = 0;
    std::string LineType;
    bool Visible = false;
};

// The hash of a layer key or a lower-cased layer name, most of them short:
// a text of up to 16 bytes is read as two overlapping words (its length
// mixed in, so every byte counts), which two wide multiplies mix; a longer
// one goes through std::hash.
struct ShortTextHash {
    size_t operator()(std::string_view s) const noexcept {
        const size_t n = s.size();
        if (n > 16) return std::hash<std::string_view>{}(s);
        const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
        uint64_t a = 0, b = 0;
        if (n >= 8) {
            std::memcpy(&a, p, 8);
            std::memcpy(&b, p + n - 8, 8);
        } else if (n >= 4) {
            uint32_t x, y;
            std::memcpy(&x, p, 4);
            std::memcpy(&y, p + n - 4, 4);
            a = x;
            b = y;
        } else if (n > 0) {
            a = uint64_t(p[0]) << 16 | uint64_t(p[n >> 1]) << 8 | p[n - 1];
        }
        return mix(a, b, n);
    }
    // The hash of a text of up to 16 bytes given as two little-endian words
    // (its bytes, zeros past its end): the same as of the text itself.
    static size_t ofWords(uint64_t w0, uint64_t w1, size_t n) noexcept {
        uint64_t a = 0, b = 0;
        if (n >= 8) {
            a = w0;
            b = n == 8 ? w0 : n == 16 ? w1 : (w0 >> (8 * (n - 8))) | (w1 << (8 * (16 - n)));
        } else if (n >= 4) {
            a = w0 & 0xFFFFFFFFu;
            b = (w0 >> (8 * (n - 4))) & 0xFFFFFFFFu;
        } else if (n > 0) {
            const auto byte = [&](size_t i) { return (w0 >> (8 * i)) & 0xFF; };
            a = byte(0) << 16 | byte(n >> 1) << 8 | byte(n - 1);
        }
        return mix(a, b, n);
    }
    static size_t mix(uint64_t a, uint64_t b, size_t n) noexcept {
        const unsigned __int128 m = static_cast<unsigned __int128>(a ^ 0x9E3779B97F4A7C15ULL) * (b ^ 0xBF58476D1CE4E5B9ULL ^ n);
        const uint64_t h = uint64_t(m) ^ uint64_t(m >> 64);
        const unsigned __int128 m2 = static_cast<unsigned __int128>(h ^ 0x94D049BB133111EBULL) * 0x2545F4914F6CDD1DULL;
        return size_t(uint64_t(m2) ^ uint64_t(m2 >> 64));
    }
};

// The layers under their keys, the keys and texts of the records read from
// "[Layers]" lines written into the table's own text blocks.
class LayerTable : public KeyedTable<KVR_Layers, LayerText, ShortTextHash> {
public:
    // The blocks this table's reads write their texts into (a copy of the
    // table starts with none).
    LayerTextArena& texts() { return texts_; }

private:
    LayerTextArena texts_;
};
// Entity styles under their kind followed directly by their handle.
using EntityTable = KeyedTable<CAD_Layer_Data>;

// The program's tables (absent until the first record is added).
// The layers of the CAD data of the current model.
extern std::optional<LayerTable> CadLayerTable;
// The layers of the drawing being read.
extern std::optional<LayerTable> CadImportLayerTable;
// The layers of CadLayerTable that entities use (FillLayersInUseTable).
extern std::optional<LayerTable> LayersInUseTable;
extern bool ShowLayersInUseOnly;

// The name upper-cased with every character but A to Z and 0 to 9 (ASCII)
// dropped: "Wall-1 (new)" gives WALL1NEW; a name without a letter or digit
// gives the empty key.
std::string GenerateLayerKey(std::string_view name);

// The record under `key` in CadLayerTable; null when there is none.
KVR_Layers* Return_Layer_Details(const std::string& key);

// Adds or refreshes a reader's layer: a new key gets IncModel and XSection
// true and LineWidth 0.2; a held one takes the name, colour, linetype and
// visibility again, its Index back to 0, and keeps the rest.
void AddLayersToLayersList(std::optional<LayerTable>& table, const CadLayerRecord& layer);

// Adds a layer typed by the user (visible, in the model and sections, width
// 0.2; a linetype "bylayer" or "byblock" in any case is left empty). A held
// key only gains a linetype when it had none.
void Add_Layer_To_Dictionary(std::optional<LayerTable>& table, const std::string& name, int32_t colour,
                             const std::string& lineType);

// Runs one step of a routine, reporting its failure; false when the routine
// must leave (an empty one runs the step and lets its failure through).
using FieldStep = std::function<bool(const std::function<void()>&)>;

// The model's layer numbers under their lower-cased names: each name with
// the first number it was given. A name of up to sixteen bytes is kept in
// its entry as two words, a longer one in one block of text; the hash index
// is a byte per slot (a few bits of the name's hash) beside the slots' entry
// numbers, so that a new name is told from the held ones by the bytes
// alone, which stay in the cache.
class LayerNameIndex {
public:
    void reserve(size_t n);
    size_t size() const { return entries_.size(); }
    // The number filed under `lower`, or -1.
    int32_t find(std::string_view lower) const;
    // The number filed under `lower`; `number` is filed under it when it is
    // new. The second member is true when it was.
    std::pair<int32_t, bool> tryAdd(std::string_view lower, int32_t number) {
        return tryAdd(lower, number, hashOf(lower));
    }
    // The same with the name's hash (hashOf) given.
    std::pair<int32_t, bool> tryAdd(std::string_view lower, int32_t number, uint64_t h);
    // The same for a name of up to sixteen bytes given also as two
    // little-endian words (its bytes, zeros past its end).
    std::pair<int32_t, bool> tryAddShort(std::string_view lower, uint64_t w0, uint64_t w1, int32_t number,
                                         uint64_t h) {
        if ((entries_.size() + 1) * 2 > marks_.size()) room(entries_.size() + 1);
        const size_t i = probe(lower, w0, w1, h);
        if (marks_[i]) return {entries_[slots_[i]].number, false};
        marks_[i] = markOf(h);
        slots_[i] = static_cast<uint32_t>(entries_.size());
        entries_.push_back({w0, w1, static_cast<uint32_t>(lower.size()), number});
        return {number, true};
    }
    // Starts bringing the slot of `lower` into the cache, for a look-up soon after.
    void prefetch(std::string_view lower) const { prefetchHashed(hashOf(lower)); }
    void prefetchHashed(uint64_t h) const;
    static uint64_t hashOf(std::string_view lower) { return ShortTextHash{}(lower); }

private:
    // A text of up to 16 bytes: its bytes in two words; a longer one: where
    // it starts in names_ in the first.
    struct Entry {
        uint64_t w0, w1;
        uint32_t length;
        int32_t number;
    };
    static uint8_t markOf(uint64_t h) { return static_cast<uint8_t>(0x80 | (h >> 57)); }
    std::string_view text(const Entry& e) const {
        return e.length <= 16 ? std::string_view(reinterpret_cast<const char*>(&e.w0), e.length)
                              : std::string_view(names_).substr(size_t(e.w0), e.length);
    }
    // The slot holding `lower` (given also as words when it is short), or
    // the empty slot where it goes.
    size_t probe(std::string_view lower, uint64_t w0, uint64_t w1, uint64_t h) const {
        const size_t mask = marks_.size() - 1;
        const uint8_t mark = markOf(h);
        for (size_t i = static_cast<size_t>(h) & mask;; i = (i + 1) & mask) {
            const uint8_t m = marks_[i];
            if (!m) return i;
            if (m != mark) continue;
            const Entry& e = entries_[slots_[i]];
            if (e.length != lower.size()) continue;
            if (e.length <= 16 ? e.w0 == w0 && e.w1 == w1 : text(e) == lower) return i;
        }
    }
    size_t probe(std::string_view lower, uint64_t h) const;
    void room(size_t n);

    std::string names_;
    std::vector<Entry> entries_;
    std::vector<uint8_t> marks_;     // 0: empty; otherwise 0x80 and seven bits of the hash
    std::vector<uint32_t> slots_;    // entry numbers, where marks_ is not 0
};

// One "[Layers]" line, split into fields[0..n-1] (the first less every
// "LAYER="). The name is looked up among the model's layer names (letter
// case ignored) through `lowerIndex`, which maps each lower-cased name to its
// first number; a new name is appended to `layerNames` and `lowerIndex`
// (raising maxLayer to its number). The record under the name's key is
// created or updated, the table created when absent. Each field is read as
// a step of `step`: a missing field raises error 9, a flag that is neither
// True, False nor a number error 13; when the step goes on, the record keeps
// what it had for that field (a new record its empty, zero or False
// default); when it leaves, neither the model's names nor the table change.
//
// A line whose fields all read cleanly is taken in one go; a line with a
// missing or bad field is read field by field as above, so its reports and
// what it keeps are the same either way. False when a step left (nothing
// changed), true when the line was read.
bool Add_Layer_From_Presentation_File(std::optional<LayerTable>& table, const std::vector<std::string>& fields,
                                      size_t n, std::vector<std::string>& layerNames, LayerNameIndex& lowerIndex,
                                      int32_t& maxLayer, const FieldStep& step = {});
// The same with the lower-cased names in a map.
bool Add_Layer_From_Presentation_File(std::optional<LayerTable>& table, const std::vector<std::string>& fields,
                                      size_t n, std::vector<std::string>& layerNames,
                                      std::unordered_map<std::string, int32_t>& lowerIndex, int32_t& maxLayer,
                                      const FieldStep& step = {});

// A "[Layers]" line taken straight from its text, without splitting it into
// strings, when it reads cleanly: no double quote or NUL in it, at least
// eight fields, the first "LAYER=" followed by a name with a key and no
// other "LAYER=", the colour and width plain decimal numbers (the colour a
// 32-bit one), the flags True or False (any case). The line then does
// exactly what Add_Layer_From_Presentation_File does with its fields. False,
// with nothing changed, for any other line: the caller splits it and reads it
// through Add_Layer_From_Presentation_File.
bool Add_Layer_From_Presentation_Line(std::optional<LayerTable>& table, std::string_view line,
                                      std::vector<std::string>& layerNames, LayerNameIndex& lowerIndex,
                                      int32_t& maxLayer);

// A field of a "[Layers]" line as written: line breaks become spaces, and a
// field holding a comma or a double quote, or with blanks at either end, is
// enclosed in double quotes (its own quotes doubled).
std::string layerField(std::string_view text);

// A "[Layers]" line the reader did not take (a field it reported, which the
// user did not go past): its text as it stood, written back in its place so
// that a save loses nothing. Its place is given by its neighbours in the
// table: `after` is the key of the table's last layer when it was read (""
// when the table held none), `before` the key of the next layer added to the
// table after it ("" when none was).
struct KeptLayerLine {
    std::string after, before;
    std::string text;
    bool operator==(const KeptLayerLine&) const = default;
};

// Appends the "[Layers]" section of `table` to `out`: nothing without a
// table or a kept line; otherwise an empty line, "[Layers]" and one "LAYER="
// line of eight fields per record in table order, each line ended by `eol`.
// The kept lines go between them, in their order: a line that came first
// first, any other after the layer it came after, before the layer it came
// before when that one is no longer in the table, and at the end of the
// section when neither is.
void WriteLayersInotPresentationFile(const std::optional<LayerTable>& table, std::string& out,
                                     std::string_view eol = "\r\n", const std::vector<KeptLayerLine>& kept = {});

// Removes from CadLayerTable the listed layers (names 1 to layerCount) that
// no entity's layer shares the key of. Nothing without either table.
void RemoveUnusedLayers(const std::vector<std::string>& layerNames, int32_t layerCount,
                        const std::optional<EntityTable>& entities);

// True when the table holds the key and that layer is visible.
bool ReturnIsLayerOn(const std::optional<LayerTable>& table, const std::string& key);

// Layers edited in the in-use view go back into the full table: every key
// both tables hold takes the in-use table's record. Nothing when either table
// is absent or `table` is empty.
void UpdateLayerDictionanries(std::optional<LayerTable>& table, const std::optional<LayerTable>& inUseTable);

// LayersInUseTable made anew from CadLayerTable: the layers whose keys the
// entities' layer keys name, in CadLayerTable's order. Absent when
// CadLayerTable is.
void FillLayersInUseTable(const std::optional<EntityTable>& entities);

}  // namespace Lib_CADLayers
