/*
 * Converts CAD text entities and attributes into model text records, and adds spot heights to
 * parallel point lists. Both text paths go through appendText, which grows the shared list and
 * places each text from its vertical justification and scale. The layer and entity are recorded in
 * the CadTables before any text is appended. Level limits filter the points of a text entity,
 * while an attribute is always appended and only reports whether its text is a number within the
 * limits.
 */
#include "Lib_AutocadText.h"

#include <cctype>
#include <numbers>

#include "Lib_CADLayers.h"
#include "RtNumber.h"

namespace Lib_Autocad {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Appends one text, placed and scaled, to the list.
void appendText(std::vector<PRESENT::ModelTextRecord>& texts, int32_t& count, const std::string& text, double x,
                double y, double z, double size, double rotation, int32_t layer, double scale,
                int16_t verticalJustification) {
    ++count;
    // Grows by 100 past the new count so that later texts rarely need to resize. Entry 0 is never
    // used.
    if (size_t(count) >= texts.size()) texts.resize(size_t(count) + 100);
    PRESENT::ModelTextRecord& t = texts[size_t(count)];
    // Resetting the record first stops fields left over from an earlier use of the slot from
    // carrying through.
    t = PRESENT::ModelTextRecord{};
    t.text = formattedTextContent(text);
    t.X = x * scale;
    t.layer = layer;
    // The shift is applied before scaling. For example, y 10, size 2 and justification 1 give 6,
    // and scale 0.5 then gives 3.
    switch (verticalJustification) {
    case 1: y -= 2 * size; break;
    case 2: y += size; break;
    case 3: y += 2 * size; break;
    default: break;
    }
    t.Y = y * scale;
    // A z of 0 is stored as -999 instead of being scaled.
    t.Z = z != 0 ? z * scale : -999.0;
    t.height = static_cast<float>(size * scale);
    t.rotation = static_cast<float>(rotation);
}

}  // namespace

std::string formattedTextContent(const std::string& text) {
    // Only text starting with "{\" is stripped. For example, "{\fArial;Hello}" gives "Hello".
    if (text.rfind("{\\", 0) != 0) return text;
    const size_t semicolon = text.find(';');
    const size_t start = semicolon == std::string::npos ? 0 : semicolon + 1;
    // With nothing after the ";", there is no content left to return. For example, "{\x;" gives
    // start 4 on size 4.
    if (start + 1 > text.size()) return {};
    return text.substr(start, text.size() - start - 1);
}

void AddTextEntity(const CadTextEntity& entity, std::vector<PRESENT::ModelTextRecord>& texts, int32_t& count,
                   CadTables& tables, double lowestLevel, double highestLevel, double scale,
                   int16_t verticalJustification, bool allLayers) {
    const int32_t layer = entity.p_LayerNo();
    if (!allLayers && !tables.layerVisible(layer)) return;
    // The layer and entity are added to the tables even when the level limits drop every point.
    tables.addLayerToTable(layer);
    tables.addEntityToTable(entity);
    // Level filtering applies only when both limits differ from their "no limit" values. One limit
    // on its own filters nothing.
    const bool limited = lowestLevel != NoLowestLevel && highestLevel != NoHighestLevel;
    for (int32_t i = 1; i <= entity.NoPoints(); ++i) {
        const double z = entity.Z_Data(i);
        if (limited && (z < lowestLevel || z > highestLevel)) continue;
        appendText(texts, count, entity.Text(i), entity.X_Data(i), entity.Y_Data(i), z, entity.p_Size(),
                   entity.p_Rotation(), layer, scale, verticalJustification);
    }
}

bool AddAttributeText(const CadAttribute& attribute, std::vector<PRESENT::ModelTextRecord>& texts, int32_t& count,
                      CadTables& tables, double& value, bool testLevels, double lowestLevel, double highestLevel,
                      double scale, int16_t verticalJustification, bool allLayers) {
    const int32_t layer = attribute.p_LayerNo();
    if (!allLayers && !tables.layerVisible(layer)) return false;
    tables.addLayerToTable(layer);
    const std::string text = attribute.Text();
    appendText(texts, count, text, attribute.Ip(0), attribute.Ip(1), attribute.Ip(2), attribute.p_Size(),
               attribute.p_Rotation(), layer, scale, verticalJustification);
    // The text has already been appended, so text that is not a number still appears as a model
    // text.
    if (!kvr::rt::IsNumeric(text)) return false;
    value = kvr::rt::Val(text);
    return testLevels && lowestLevel <= value && value <= highestLevel;
}

void AddSpotHeightPoint(double x, double y, double z, std::vector<std::string>& codes, std::vector<double>& X,
                        std::vector<double>& Y, std::vector<double>& Z, int32_t& count, std::string& code) {
    ++count;
    // Only X's size is checked, so all four lists must be kept the same length. They grow 1001
    // past the count.
    if (size_t(count) >= X.size()) {
        const size_t n = size_t(count) + 1001;
        codes.resize(n);
        X.resize(n);
        Y.resize(n);
        Z.resize(n);
    }
    if (code.empty()) code = "PL";
    codes[size_t(count)] = code;
    X[size_t(count)] = x;
    Y[size_t(count)] = y;
    Z[size_t(count)] = z;
}

void ImportHatch() {}

std::string Return_StyleTypeFace(const CadFonts* fonts, const std::string& styleName) {
    if (!fonts) return "Arial";
    // The style name is turned into a key through the layer key routine before the lookup.
    const std::optional<std::string> face = fonts->typeFace(Lib_CADLayers::GenerateLayerKey(styleName));
    return face ? *face : "Arial";
}

bool IsNameInList(const std::string& name, const std::vector<std::string>& list) {
    std::string joined = "|";
    // Every entry is wrapped in "|" so that only whole entries match. For example, {"Road",
    // "Kerb"} gives "|road|kerb|", so "KERB" matches and "Ker" does not.
    for (const std::string& entry : list) joined += entry + "|";
    return lower(joined).find("|" + lower(name) + "|") != std::string::npos;
}

}  // namespace Lib_Autocad
