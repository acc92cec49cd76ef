#pragma once
// Feature definitions: what each feature code that surveyors put on their
// points means and how it is drawn. Point codes become point symbols, line
// codes lines, break-line codes lines that also constrain the ground model.
//
// Tables are 1-based vectors (entry 0 unused); a table may hold entries past
// its count, left from an earlier, larger file, and nothing reads them.
// Counts are plain ints: a model may hold more definitions than 16 bits count.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace FeatFile {

// A text of exactly 32 characters: a value stored is cut to 32 characters or
// padded with blanks; a text never set holds 32 NUL characters. value() cuts
// at the first NUL and trims, so a never-set text reads as empty.
class Fixed32 {
public:
    Fixed32() = default;
    Fixed32(std::string_view v) { set(v); }  // NOLINT: assigning a text is the common use
    Fixed32& operator=(std::string_view v) {
        set(v);
        return *this;
    }
    void set(std::string_view v);
    std::string value() const;
    // All 32 characters (NULs when never set).
    std::string raw() const { return std::string(text_.data(), text_.size()); }
    std::string_view rawView() const { return std::string_view(text_.data(), text_.size()); }
    bool isSet() const { return set_; }
    // Equal when they read the same: a text never set equals one set blank.
    bool operator==(const Fixed32& o) const { return value() == o.value(); }

private:
    std::array<char, 32> text_{};  // NULs until set
    bool set_ = false;
};

struct PointFeatureDef {
    Fixed32 Code;
    Fixed32 CodeReference;
    int16_t Spare1 = 0;
    int32_t Colour = 0;
    int16_t LayerNo = 0;
    int16_t Pen = 0;
    bool Use = false;
    int16_t DefAnnotation = 0;
    std::string ExtraText;
    float SizeX = 0, SizeY = 0, Height = 0, TextSize = 0, TextX = 0, TextY = 0;
    int32_t HashCount = 0;
    int32_t QueryCount = 0;
    float Thickness = 0;
    int16_t AnnotationIndex = 0;
    int16_t TextPosition = 0;
    int16_t DecimalPlaces = 0;
    std::string Font;
    Fixed32 CodePlane;
    int16_t SizeNoteColumn = 0;
    std::string Texture;
    int32_t Style = 0;
    int16_t Manhole = 0;
    std::string Pipe;
    int16_t PlanFlag = 0;
    bool ColumnText = false;
    // -1 when the definition stands for a CAD block (a "CAD_" block code
    // resolved to it); the block's name is CodeReference after its last "_".
    int16_t CadBlockFlag = 0;
    bool operator==(const PointFeatureDef&) const = default;
};

struct LineFeatureDef {
    Fixed32 Code;
    Fixed32 LineStyle;
    int32_t Colour = 0;
    int16_t Spare1 = 0, Spare2 = 0;
    int16_t LayerNo = 0;
    int16_t BreakKind = 0;  // 0 line, 1 break line, 2 left boundary, 3 right boundary, 4 kept
    int16_t Smoothing = 0;
    int16_t Pen = 0;
    bool Use = false;
    int16_t DefAnnotation = 0;
    std::string ExtraText;
    float SizeX = 0, SizeY = 0, Height = 0, TextSize = 0, TextX = 0, TextY = 0;
    int16_t Parallel = 0;
    int16_t HashCount = 0;
    int16_t QueryCount = 0;
    float Thickness = 0;
    int16_t AnnotationIndex = 0;
    int16_t TextPosition = 0;
    int16_t DecimalPlaces = 0;
    std::string Font;
    bool Block = false, ScaleToNext = false, KeepAspect = false, Annotate1stOnly = false;
    Fixed32 CodePlane;
    std::string Texture;
    std::string Pipe;
    int16_t Spare3 = 0;
    bool ColumnText = false;
    std::string LineText;
    double LineTextInterval = 0;
    double LineTextSize = 0;
    bool operator==(const LineFeatureDef&) const = default;
};

using PointFeatureDefTable = std::vector<PointFeatureDef>;
using LineFeatureDefTable = std::vector<LineFeatureDef>;

// Layer names, entries 1 to count (entry 0 exists and is normally empty).
// An empty vector is a list that was never sized.
using FeatureLayerList = std::vector<std::string>;

// The standard point symbols "REC", "SQR" and "C" (entries 0 to 2).
struct StandardSymbol {
    float Size = 0;
    int32_t Colour = 0;
};
using StandardSymbolSettings = std::array<StandardSymbol, 3>;
using StandardSymbolLayers = std::array<int16_t, 3>;
inline constexpr std::array<const char*, 3> StandardSymbolKeys{"REC", "SQR", "C"};

// A code as written in a file, split into the code and its wildcard suffix:
// a trailing run of "#" (HashCount), else a trailing run of "?" (QueryCount),
// else a "*" after the first character (QueryCount -1, the code ends before
// the first "*"). The first character never counts as a suffix.
struct SplitCode {
    std::string code;
    int32_t hashCount = 0;
    int32_t queryCount = 0;
};
SplitCode splitWildcardCode(std::string_view key);

// The key a definition is written under: the code with its suffix put back.
// A code that still holds "?" after its first character (as the feature-code
// editor keeps them) is written with every "?" moved to its end and
// `queryCount` set to their number; a code holding "*" after its first
// character is written as it stands with `queryCount` -1. Otherwise the key is
// the code followed by `hashCount` "#", `queryCount` "?" or "*" for -1.
std::string featureKey(const Fixed32& code, int32_t hashCount, int32_t& queryCount);

// Grows a 1-based table so that entry `count` exists: its last entry becomes
// count + 100, contents kept. The storage behind it grows geometrically, so
// reading thousands of definitions moves each record a few times only.
template <class T>
void growForCount(std::vector<T>& table, int count) {
    if (count <= static_cast<int>(table.size()) - 1) return;
    const size_t size = static_cast<size_t>(count) + 101;
    if (size > table.capacity()) table.reserve(std::max(size, table.capacity() * 2));
    table.resize(size);
}

// Reserves the storage a 1-based table reaches when `more` entries are added
// past `count` one by one under the growth rule of growForCount, so that the
// additions never move the records.
template <class T>
void reserveForAdding(std::vector<T>& table, int count, int more) {
    size_t upper = table.empty() ? 0 : table.size() - 1;
    for (int c = count + 1; c <= count + more; ++c)
        if (static_cast<size_t>(c) > upper) upper = static_cast<size_t>(c) + 100;
    if (upper + 1 > table.capacity()) table.reserve(upper + 1);
}

// Layer positions by name for a reader that looks up many definitions:
// the same answers as findOrAddLayer, found through an index.
class LayerLookup {
public:
    LayerLookup(FeatureLayerList& layers, int& count);
    int findOrAdd(const std::string& name);

private:
    FeatureLayerList& layers_;
    int& count_;
    std::unordered_map<std::string, int> index_;
};

// Position of `name` among layers 1..count (letter case ignored, first match);
// when absent it is appended at count + 1, the list growing to count + 9.
// A list never sized is first created with entries 0 to count.
int findOrAddLayer(FeatureLayerList& layers, int& count, const std::string& name);

// The program-wide feature state shared by all models.
extern PointFeatureDefTable PointFeatureDefs;
extern int PointFeatureDefCount;
extern LineFeatureDefTable LineFeatureDefs;
extern int LineFeatureDefCount;
extern std::vector<std::string> FeatureAnnotationTexts;
// Whether the readers sort the definitions by code after loading.
extern bool FeatureDefsSorted;
extern StandardSymbolSettings StandardSymbols;
extern StandardSymbolLayers StandardSymbolLayerNos;

}  // namespace FeatFile

namespace kvr {
// The text height used where a text's own height is not positive; nothing
// assigns it, so it is 0.
extern double DefaultTextHeight;
}  // namespace kvr
