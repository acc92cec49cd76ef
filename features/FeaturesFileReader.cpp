/*
 * Turns the Points, Lines and Break Lines sections of a loaded features document into point and
 * line definition tables, then reads the three standard symbols. Each key's value is split by
 * Fields, read field by field through FileSteps steps labelled with the section and key, finished
 * with annotation text, layer number and wildcard code, and stored in the next slot while the slot
 * keeps the fields the file does not feed. ReadFeaturesFile only loads the document and hands it
 * to ReadFeaturesDoc. One layer lookup over the caller's layer list is shared by all definitions
 * and standard symbols.
 */
#include "FeaturesFileReader.h"

#include "DialogState.h"
#include "FeatFileSort.h"
#include "FeatureFileSteps.h"
#include "FeaturesIniDoc.h"
#include "Interaction.h"
#include "LIB_STRG.h"
#include "RtText.h"

namespace FeatFile {

namespace {

// The value with every double quote deleted, split at every comma.
struct Fields {
    std::string text;
    std::vector<std::string_view> f;
    // Quotes are dropped before splitting, so a comma inside quotes still separates fields:
    // `"A,B",3` gives A, B and 3. An empty value still gives one empty field.
    explicit Fields(std::string_view value) {
        text.reserve(value.size());
        for (char c : value)
            if (c != '"') text.push_back(c);
        size_t start = 0;
        for (;;) {
            const size_t comma = text.find(',', start);
            f.emplace_back(std::string_view(text).substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    size_t size() const { return f.size(); }
    // Fields are numbered from 1, so has(n) holds for n from 1 when at least n fields exist.
    bool has(size_t pos) const { return pos <= f.size(); }
    std::string_view operator[](size_t pos) const { return f[pos - 1]; }  // 1-based
};

enum class Kind { Points, Lines, BreakLines };

// What one key line gives besides the record's own fields.
struct Extras {
    bool hasAnnotationField = false;
    std::string annotation;
    std::string layer;
};

// Fields 2 to 11, which point and line definitions share: colour, pen, use,
// layer, annotation, text size and offsets, symbol size.
template <class Def>
void readStyleFields(FileSteps& s, const Fields& v, Def& d) {
    // Each conversion is a step of its own; field 1 (code reference or line style) is read by the
    // caller.
    s.step([&] { d.Colour = toInt32(v[2]); });
    s.step([&] { d.Pen = toInt16(v[3]); });
    // Any nonzero number means in use.
    s.step([&] { d.Use = toDouble(v[4]) != 0; });
    s.step([&] { d.LayerNo = toInt16(v[5]); });
    s.step([&] { d.DefAnnotation = toInt16(v[6]); });
    s.step([&] { d.TextSize = toSingle(v[7]); });
    s.step([&] { d.TextX = toSingle(v[8]); });
    s.step([&] { d.TextY = toSingle(v[9]); });
    s.step([&] { d.SizeX = toSingle(v[10]); });
    s.step([&] { d.SizeY = toSingle(v[11]); });
}

void readPoint(FileSteps& s, const Fields& v, PointFeatureDef& d, Extras& x) {
    // With fewer than 11 fields nothing is read and setDefaults' values stand; fields 12 on are
    // each optional.
    if (v.size() < 11) return;
    s.step([&] { d.CodeReference = v[1]; });
    readStyleFields(s, v, d);
    if (v.has(12)) s.step([&] { d.Thickness = toSingle(v[12]); });
    if (v.has(13)) s.step([&] { d.TextPosition = toInt16(v[13]); });
    // The field's presence is noted even when empty, since finishDefinition then turns
    // TextPosition off.
    if (v.has(14)) x.hasAnnotationField = true, x.annotation = v[14];
    if (v.has(15)) x.layer = v[15];
    // A blank field keeps the default taken from the number format.
    if (v.has(16) && !kvr::rt::trimView(v[16]).empty()) s.step([&] { d.DecimalPlaces = toInt16(v[16]); });
    if (v.has(17)) d.Font = v[17];
    if (v.has(18)) d.CodePlane = kvr::rt::Trim(v[18]);
    if (v.has(19)) s.step([&] { d.SizeNoteColumn = toInt16(v[19]); });
    if (v.has(20)) s.step([&] { d.Height = toSingle(v[20]); });
    if (v.has(21)) d.Texture = v[21];
    if (v.has(22)) s.step([&] { d.Style = toInt32(v[22]); });
    if (v.has(23)) s.step([&] { d.Manhole = toInt16(v[23]); });
    if (v.has(24)) d.Pipe = v[24];
    if (v.has(25)) s.step([&] { d.ColumnText = toDouble(v[25]) != 0; });
    if (v.has(26)) d.ExtraText = v[26];
}

void readLine(FileSteps& s, const Fields& v, LineFeatureDef& d, Extras& x, bool breakLine) {
    if (v.size() < 11) return;
    s.step([&] { d.LineStyle = v[1]; });
    readStyleFields(s, v, d);
    if (v.has(12)) s.step([&] { d.Smoothing = toInt16(v[12]); });
    // Break lines carry BreakKind as field 13, moving every later field up by one; e.g. Parallel
    // is field 13 on a line and 14 on a break line.
    const size_t b = breakLine ? 1 : 0;
    if (breakLine && v.has(13)) s.step([&] { d.BreakKind = toInt16(v[13]); });
    if (v.has(13 + b)) s.step([&] { d.Parallel = toInt16(v[13 + b]); });
    if (v.has(14 + b)) s.step([&] { d.Thickness = toSingle(v[14 + b]); });
    if (v.has(15 + b)) s.step([&] { d.TextPosition = toInt16(v[15 + b]); });
    if (v.has(16 + b)) x.hasAnnotationField = true, x.annotation = v[16 + b];
    if (v.has(17 + b)) x.layer = v[17 + b];
    if (v.has(18 + b) && !kvr::rt::trimView(v[18 + b]).empty())
        s.step([&] { d.DecimalPlaces = toInt16(v[18 + b]); });
    if (v.has(19 + b)) d.Font = v[19 + b];
    if (v.has(20 + b)) s.step([&] { d.Block = toDouble(v[20 + b]) != 0; });
    // One number gives two flags: 0 neither, 1 scale to next only, 2 both.
    if (v.has(21 + b)) s.step([&] {
            const double n = toDouble(v[21 + b]);
            d.ScaleToNext = n > 0;
            d.KeepAspect = n > 1;
        });
    if (v.has(22 + b)) s.step([&] { d.Annotate1stOnly = toDouble(v[22 + b]) != 0; });
    if (v.has(23 + b)) d.CodePlane = kvr::rt::Trim(v[23 + b]);
    if (v.has(24 + b)) s.step([&] { d.Height = toSingle(v[24 + b]); });
    if (v.has(25 + b)) d.Texture = v[25 + b];
    if (v.has(26 + b)) d.Pipe = v[26 + b];
    if (v.has(27 + b)) s.step([&] { d.ColumnText = toDouble(v[27 + b]) != 0; });
    if (v.has(28 + b)) d.ExtraText = v[28 + b];
    if (v.has(29 + b)) d.LineText = v[29 + b];
    if (v.has(30 + b)) s.step([&] { d.LineTextInterval = toDouble(v[30 + b]); });
    if (v.has(31 + b)) s.step([&] { d.LineTextSize = toDouble(v[31 + b]); });
}

// Values for fields a short line leaves out: pen 1, thickness 0.2, the program's text height,
// decimals from the number format.
template <class Def>
void setDefaults(Def& d, int16_t decimals) {
    d.Pen = 1;
    d.Thickness = 0.2f;
    d.TextSize = static_cast<float>(kvr::DefaultTextHeight);
    d.DecimalPlaces = decimals;
}

// Annotation text, layer and code, common to points and lines.
template <class Def>
void finishDefinition(FileSteps& s, const std::string& key, Def& d, const Extras& x,
                      std::vector<std::string>& annotationTexts, int& annotationCounter, bool& annotated,
                      LayerLookup& layers) {
    // Annotation text is stored only when TextPosition is nonzero and the field is present; an
    // empty field clears TextPosition instead. The text goes at annotationCounter, which starts at
    // 0 and advances per stored text; the list grows 10 past the needed slot.
    annotated = false;
    if (d.TextPosition != 0 && x.hasAnnotationField) {
        if (x.annotation.empty()) {
            d.TextPosition = 0;
        } else {
            s.step([&] {
                // The index must fit an int16.
                if (annotationCounter > 32767)
                    throw kvr::rt::Error(kvr::rt::Overflow, kvr::rt::standardDescription(kvr::rt::Overflow));
                if (annotationCounter > static_cast<int>(annotationTexts.size()) - 1)
                    annotationTexts.resize(static_cast<size_t>(annotationCounter) + 11);
                annotationTexts[static_cast<size_t>(annotationCounter)] = x.annotation;
                d.AnnotationIndex = static_cast<int16_t>(annotationCounter);
                ++annotationCounter;
                annotated = true;
            });
        }
    }
    // The layer comes from the layer field, else from LayerNameForCode(key); its index from the
    // shared lookup replaces any Layer No. read from field 5.
    s.step([&] {
        const std::string name = x.layer.empty() ? LayerNameForCode(key) : x.layer;
        const int at = layers.findOrAdd(name);
        if (at > 32767) throw kvr::rt::Error(kvr::rt::Overflow, kvr::rt::standardDescription(kvr::rt::Overflow));
        d.LayerNo = static_cast<int16_t>(at);
    });
    // The key is split into its code and its counts of hash and question-mark wildcards.
    const SplitCode c = splitWildcardCode(key);
    d.Code = c.code;
    d.HashCount = static_cast<decltype(d.HashCount)>(c.hashCount);
    d.QueryCount = static_cast<decltype(d.QueryCount)>(c.queryCount);
}

// Puts the new definition in its slot; fields the file does not feed keep
// what the slot held.
void store(PointFeatureDef& slot, PointFeatureDef d, bool annotated) {
    // The slot's AnnotationIndex stays when this definition stored no text; PlanFlag and Spare1
    // are never read from the file.
    if (!annotated) d.AnnotationIndex = slot.AnnotationIndex;
    d.PlanFlag = slot.PlanFlag;
    d.Spare1 = slot.Spare1;
    slot = std::move(d);
}
void store(LineFeatureDef& slot, LineFeatureDef d, bool annotated) {
    if (!annotated) d.AnnotationIndex = slot.AnnotationIndex;
    d.Spare1 = slot.Spare1;
    d.Spare2 = slot.Spare2;
    d.Spare3 = slot.Spare3;
    slot = std::move(d);
}

}  // namespace

// Counts the zeros right after the first dot: "0.000" gives 3, "0.0#" 1, "0." 0, and a pattern
// with no dot gives 3.
int16_t defaultDecimalPlaces(const std::string& pattern) {
    const size_t dot = pattern.find('.');
    if (dot == std::string::npos) return 3;
    int16_t n = 0;
    for (size_t i = dot + 1; i < pattern.size() && pattern[i] == '0'; ++i) ++n;
    return n;
}

void ReadFeaturesFile(const std::string& file, PointFeatureDefTable& points, int& pointCount,
                      LineFeatureDefTable& lines, int& lineCount, StandardSymbolSettings& standard,
                      StandardSymbolLayers& standardLayers, std::vector<std::string>& annotationTexts,
                      FeatureLayerList& layers, int& layerCount) {
    kvr::ui::HourglassCursor busy;
    FeaturesIniDoc doc;
    doc.load(file);
    ReadFeaturesDoc(doc, file, points, pointCount, lines, lineCount, standard, standardLayers, annotationTexts,
                    layers, layerCount);
}

void ReadFeaturesDoc(const FeaturesIniDoc& doc, const std::string& file, PointFeatureDefTable& points,
                     int& pointCount, LineFeatureDefTable& lines, int& lineCount, StandardSymbolSettings& standard,
                     StandardSymbolLayers& standardLayers, std::vector<std::string>& annotationTexts,
                     FeatureLayerList& layers, int& layerCount) {
    FileSteps s("Reading Features File", file);
    const int16_t decimals = defaultDecimalPlaces(kvr::NumberFormat);
    // Only the counts are reset; slots past the new counts are left as they were.
    pointCount = 0;
    lineCount = 0;
    int annotationCounter = 0;
    // An empty layer list is sized to layerCount + 1 before the lookup is built over it.
    if (layers.empty()) layers.resize(static_cast<size_t>(layerCount) + 1);
    LayerLookup layerIndex(layers, layerCount);
    {
        const FeaturesIniDoc::Section* p = doc.section("Points");
        const FeaturesIniDoc::Section* l = doc.section("Lines");
        const FeaturesIniDoc::Section* b = doc.section("Break Lines");
        // Lines and break lines share one table, so their entry counts are reserved together.
        reserveForAdding(points, 0, p ? static_cast<int>(p->entries.size()) : 0);
        reserveForAdding(lines, 0,
                         (l ? static_cast<int>(l->entries.size()) : 0) + (b ? static_cast<int>(b->entries.size()) : 0));
    }

    const std::pair<const char*, Kind> sections[] = {
        {"Points", Kind::Points}, {"Lines", Kind::Lines}, {"Break Lines", Kind::BreakLines}};
    // Sections are read in this order, so break-line definitions follow the line definitions in
    // the line table.
    for (const auto& [name, kind] : sections) {
        const FeaturesIniDoc::Section* sec = doc.section(name);
        if (!sec) continue;
        for (const auto& [key, firstValue] : sec->entries) {
            // For a repeated key every occurrence reads the value of the key's first occurrence,
            // so each repeat adds another definition with the same values.
            const std::string& value = sec->entries[sec->firstOf.at(FeaturesIniDoc::fold(key))].second;
            s.at(name, key);
            const Fields v(value);
            Extras x;
            bool annotated = false;
            if (kind == Kind::Points) {
                PointFeatureDef d;
                setDefaults(d, decimals);
                readPoint(s, v, d, x);
                finishDefinition(s, key, d, x, annotationTexts, annotationCounter, annotated, layerIndex);
                // When reading is left, the counts cover only the definitions already stored.
                if (s.left()) return;
                ++pointCount;
                growForCount(points, pointCount);
                store(points[static_cast<size_t>(pointCount)], std::move(d), annotated);
            } else {
                LineFeatureDef d;
                setDefaults(d, decimals);
                readLine(s, v, d, x, kind == Kind::BreakLines);
                // Plain lines always get BreakKind 0, and a break line's value outside 0 to 4
                // becomes 0.
                if (kind == Kind::Lines || d.BreakKind < 0 || d.BreakKind > 4) d.BreakKind = 0;
                finishDefinition(s, key, d, x, annotationTexts, annotationCounter, annotated, layerIndex);
                if (s.left()) return;
                ++lineCount;
                growForCount(lines, lineCount);
                store(lines[static_cast<size_t>(lineCount)], std::move(d), annotated);
            }
        }
    }
    s.at({});

    // Sorted only when FeatureDefsSorted is set.
    if (FeatureDefsSorted) {
        SortFeatureDefs(lines, lineCount, points, pointCount);
    }

    for (size_t i = 0; i < 3; ++i) {
        s.at("[standard] " + std::string(StandardSymbolKeys[i]));
        // A missing key yields "Not Found", which like an empty value leaves the defaults: colour
        // unset, size 0.2, layer "Symbols".
        const std::string value = doc.value("standard", StandardSymbolKeys[i], "Not Found");
        std::vector<std::string> f;
        int16_t n = 0;
        if (!value.empty() && !kvr::rt::equalsNoCase(value, "Not Found"))
            LIB_STRG::splitFields(value, ",", true, false, f, n);
        StandardSymbol sym;
        sym.Size = 0.2f;
        if (n >= 1) s.step([&] { sym.Colour = toInt32(f[1]); });
        if (n >= 2) s.step([&] { sym.Size = toSingle(f[2]); });
        const std::string layer = n >= 3 ? f[3] : std::string("Symbols");
        s.step([&] {
            const int at = layerIndex.findOrAdd(layer);
            if (at > 32767) throw kvr::rt::Error(kvr::rt::Overflow, kvr::rt::standardDescription(kvr::rt::Overflow));
            standardLayers[i] = static_cast<int16_t>(at);
        });
        if (s.left()) return;
        // A symbol is stored only after all its steps; leaving early keeps the ones already set.
        standard[i] = sym;
    }
}

}  // namespace FeatFile
