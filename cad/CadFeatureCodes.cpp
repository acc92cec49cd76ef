/*
 * Resolves feature codes to CAD blocks or CAD linetypes and copies an entity's colour and break
 * kind into the matching line feature definition. CheckCADFeat tries a block first, then the
 * entity table by the code's key, and then by the text after the code's last underscore.
 * Return_LineIndex later reads the Index that CheckCADFeat stored on the entity entry, so it
 * depends on CheckCADFeat having run for that code. The block and linetype tables come from source
 * functions set by setProgramCadTables, and the entity table comes from the program-wide
 * CadEntityTable; CadFeatureCodeResolver holds these tables as they were when it was made.
 */
#include "CadFeatureCodes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "CadEntityData.h"
#include "Errors.h"
#include "GlobalState.h"

namespace Lib_DWGImport {

namespace {

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}
bool hasCadPrefix(const std::string& s) { return s.size() >= 4 && s.compare(0, 4, "CAD_") == 0; }

// The linetype under its upper-cased name, or under the name's layer key.
const DWG_Linetypes* linetypeOf(const LinetypeTable& table, const std::string& lt) {
    // Tries the name as given and then its layer key. An empty key counts as not found rather than
    // being looked up.
    if (const DWG_Linetypes* found = table.find(lt)) return found;
    const std::string key = Lib_CADLayers::GenerateLayerKey(lt);
    return key.empty() ? nullptr : table.find(key);
}

FeatFile::LineFeatureDef* definition(FeatFile::LineFeatureDefTable& defs, int32_t n) {
    // Definition 0 and any index past the end give no definition, so a call with one changes
    // nothing.
    return n >= 1 && static_cast<size_t>(n) < defs.size() ? &defs[static_cast<size_t>(n)] : nullptr;
}

// Writes the entity's colour and break kind into definition n. Through the
// first lookup a layer colour of -1 becomes black; through the second it
// stays.
void styleDefinition(FeatFile::LineFeatureDefTable& defs, int32_t n, const Lib_CADLayers::CAD_Layer_Data& entry,
                     bool blackForMinusOne) {
    FeatFile::LineFeatureDef* def = definition(defs, n);
    if (!def) return;
    if (entry.Colour >= 0) {
        def->Colour = entry.Colour;
    } else if (Lib_CADLayers::CadLayerTable) {
        const Lib_CADLayers::KVR_Layers* layer = Lib_CADLayers::CadLayerTable->find(entry.LayerKey);
        // An unknown layer gives black. With no layer table at all, the definition keeps its
        // existing colour, while the break kind below is still written.
        if (!layer) def->Colour = 0;
        else def->Colour = blackForMinusOne && layer->Colour == -1 ? 0 : layer->Colour;
    }
    def->BreakKind = entry.Break;
}

std::function<CadBlockTableView*()>& blockSource() {
    // Function-local statics start empty. Until setProgramCadTables is called, programCadTables
    // returns no block or linetype tables.
    static std::function<CadBlockTableView*()> f;
    return f;
}
std::function<LinetypeTable*()>& linetypeSource() {
    static std::function<LinetypeTable*()> f;
    return f;
}

int16_t clampResult(int32_t v) {
    // Narrows the result to int16 by saturating, not wrapping. For example, 40000 becomes 32767.
    return static_cast<int16_t>(std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

}  // namespace

CadBlockDefinition* Return_Block(CadBlockTableView* table, const std::string& name) {
    if (!table) return nullptr;
    const std::string key = Lib_CADLayers::GenerateLayerKey(name);
    return key.empty() ? nullptr : table->blockByKey(key);
}

int16_t CheckCADFeat(const std::string& code, FeatFile::LineFeatureDefTable& lineDefs, int,
                     const FeatFile::PointFeatureDefTable&, int, bool& isBlock, std::string& name,
                     CadBlockTableView* blocks, LinetypeTable* linetypes, Lib_CADLayers::EntityTable* entities) {
    // The outputs are reset first, so on a failure or when nothing matches the caller gets "not a
    // block", the code unchanged, and 0.
    isBlock = false;
    name = code;
    int32_t result = 0;
    Errors::StepRunner run("CheckCADFeat");
    run.step([&] {
        std::string s = upper(code);
        if (hasCadPrefix(s)) {
            // Strips "CAD_" and the text from the last underscore on, so "CAD_WALL_1F3A" gives
            // "WALL" before the key is generated.
            s = s.substr(4);
            const size_t last = s.rfind('_');
            if (last != std::string::npos) s = s.substr(0, last);
            s = Lib_CADLayers::GenerateLayerKey(s);
        }
        if (blocks && !s.empty())
            if (CadBlockDefinition* block = blocks->blockByKey(s)) {
                isBlock = true;
                result = block->Index();
            }
        name = code;
        std::string k = upper(code);
        // The entity lookup uses the whole code after the prefix, underscores included, unlike the
        // block key above.
        if (hasCadPrefix(k)) k = Lib_CADLayers::GenerateLayerKey(k.substr(4));
        // A block match wins: the entity table is not consulted once a block index is found.
        if (result != 0 || !entities) return;
        if (Lib_CADLayers::CAD_Layer_Data* entry = entities->find(k)) {
            if (!linetypes) return;
            std::string lt = upper(entry->LineType);
            if (lt == "BYLAYER" || lt == "BYBLOCK" || lt.empty())
                if (const Lib_CADLayers::KVR_Layers* layer = Lib_CADLayers::Return_Layer_Details(entry->LayerKey))
                    lt = upper(layer->LineType);
            // A linetype still empty after the layer lookup is looked up as "BYLAYER".
            if (lt.empty()) lt = "BYLAYER";
            const DWG_Linetypes* type = linetypeOf(*linetypes, lt);
            if (!type) return;
            result = type->Index;
            name = "CAD_" + type->Name();
            // An index below 1 still returns its name, but neither the entry nor any definition is
            // changed.
            if (result < 1) return;
            entry->Index = result;
            styleDefinition(lineDefs, result, *entry, true);
            return;
        }
        // The fallback searches the entity table with the raw text after the last underscore,
        // without upper-casing. For example, "x_LINE1F3A" looks up "LINE1F3A".
        const size_t p = code.rfind('_');
        if (p == std::string::npos) return;
        Lib_CADLayers::CAD_Layer_Data* entry = entities->find(code.substr(p + 1));
        if (!entry || !linetypes) return;
        const DWG_Linetypes* type = linetypeOf(*linetypes, upper(entry->LineType));
        if (!type) return;
        result = type->Index;
        name = "CAD_" + type->Name();
        if (result < 1) return;
        entry->Index = result;
        styleDefinition(lineDefs, result, *entry, false);
    });
    return clampResult(result);
}

int32_t Return_LineIndex(const FeatFile::LineFeatureDefTable& lineDefs, feature_Render::LineFeatureItem& item,
                         const Lib_CADLayers::EntityTable* entities) {
    int32_t result = 0;
    Errors::StepRunner run("Return LineIndex");
    run.step([&] {
        if (item.DefIndex == feature_Render::CadLineIndex) {
            std::string c = item.Suffix;
            if (hasCadPrefix(c)) {
                c = c.substr(4);
                // Underscores are removed so "CAD_LINE_1F3A" gives "LINE1F3A", the entity table's
                // kind-plus-handle key. The comparison is exact, so the case must match.
                c.erase(std::remove(c.begin(), c.end(), '_'), c.end());
            }
            if (!entities) return;
            const Lib_CADLayers::CAD_Layer_Data* entry = entities->find(c);
            if (!entry) return;
            item.BreakKind = entry->Break;
            // This is the Index that CheckCADFeat stored. An entry it never resolved gives
            // whatever Index the entry already held.
            result = entry->Index;
            return;
        }
        const int32_t upperBound = static_cast<int32_t>(lineDefs.size()) - 1;
        // A definition past the last is none, not the last one.
        result = item.DefIndex > upperBound ? 0 : item.DefIndex;
    });
    return result;
}

int32_t Return_CAD_Insert_MaxMix(const std::string& blockName, double x, double y, double rotation, double scaleX,
                                 double scaleY, double& minX, double& maxX, double& minY, double& maxY,
                                 CadBlockTableView* blocks) {
    Errors::StepRunner run("Return_CAD_Insert_MaxMix");
    run.step([&] {
        CadBlockDefinition* block = Return_Block(blocks, blockName);
        if (!block) return;
        InsertStack stack(2);
        DWG_Block& t = stack[1];
        // The rotation comes in degrees and the insert stack takes radians. Entry 1 is the only
        // entry used, since the transform below is given a count of 1.
        t.Angle = rotation * CadDegreesToRadians;
        t.ipx = x;
        t.ipy = y;
        // A scale of 0 is taken as 1, so the box never collapses to a point.
        t.Scale_X = scaleX == 0 ? 1 : scaleX;
        t.Scale_Y = scaleY == 0 ? 1 : scaleY;
        t.Clockwise = false;
        double bx1 = 0, bx2 = 0, by1 = 0, by2 = 0;
        block->ReturnMaxMin(bx1, bx2, by1, by2);
        // All four corners of the block's box are transformed, because after rotation any corner
        // can become the extreme on either axis.
        const double cornersX[4] = {bx1, bx2, bx1, bx2}, cornersY[4] = {by1, by1, by2, by2};
        double lx = 0, hx = 0, ly = 0, hy = 0;
        for (int i = 0; i < 4; ++i) {
            double ox = 0, oy = 0, r = 0;
            ScaleAndRotate(stack, 1, cornersX[i], cornersY[i], 0, ox, oy, r);
            if (i == 0) {
                lx = hx = ox;
                ly = hy = oy;
            } else {
                lx = std::min(lx, ox);
                hx = std::max(hx, ox);
                ly = std::min(ly, oy);
                hy = std::max(hy, oy);
            }
        }
        minX = lx;
        maxX = hx;
        minY = ly;
        maxY = hy;
    });
    // Always answers 0. The outputs are left untouched when the block is missing or the step
    // fails.
    return 0;
}

bool CadFeatureCodeResolver::resolve(const std::string& code, int32_t& pointIndex, bool& isLine) const {
    bool isBlock = false;
    std::string name;
    // The upper-bound arguments are size minus 1, and CheckCADFeat does not read them.
    const int16_t n = CheckCADFeat(code, lines_, static_cast<int>(lines_.size()) - 1, points_,
                                   static_cast<int>(points_.size()) - 1, isBlock, name, tables_.blocks,
                                   tables_.linetypes, tables_.entities);
    if (n <= 0) return false;
    if (isBlock) {
        pointIndex = n;
        isLine = false;
        // Flags the point definition as a block when the index is inside the point table.
        if (static_cast<size_t>(n) < points_.size()) points_[static_cast<size_t>(n)].CadBlockFlag = -1;
    } else {
        pointIndex = 0;
        isLine = true;
    }
    return true;
}

void setProgramCadTables(std::function<CadBlockTableView*()> blocks, std::function<LinetypeTable*()> linetypes) {
    blockSource() = std::move(blocks);
    linetypeSource() = std::move(linetypes);
}

CadCodeTables programCadTables() {
    CadCodeTables t;
    // The sources are called on every request, so each resolver sees the tables current at its
    // creation.
    if (blockSource()) t.blocks = blockSource()();
    if (linetypeSource()) t.linetypes = linetypeSource()();
    if (CadEntityTable) t.entities = &*CadEntityTable;
    return t;
}

std::unique_ptr<feature_Render::CadCodeResolver> makeProgramCadResolver(FeatFile::LineFeatureDefTable& lines,
                                                                         FeatFile::PointFeatureDefTable& points) {
    // The resolver keeps the tables captured here. Tables the program sets later are not seen by
    // it.
    return std::make_unique<CadFeatureCodeResolver>(programCadTables(), lines, points);
}

}  // namespace Lib_DWGImport
