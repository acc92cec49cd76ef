// A CAD block definition: reading, measuring, drawing, printing, spot heights
// and its element of the CAD XML cache.
#include "DWG_Block_Module.h"

#include <algorithm>
#include <stdexcept>

#include "CadBlockAttributeFields.h"
#include "CadSource.h"
#include "CadXmlCache.h"
#include "Errors.h"
#include "GlobalState.h"
#include "Interaction.h"
#include "LIB_DRAW.h"
#include "Lib_AutocadText.h"
#include "PictureBox.h"
#include "RtError.h"
#include "geomcalc.h"

namespace Lib_DWGImport {

// Indexed by a record's p_LayerNo in printWalk. A negative number, or one at or past the end of
// the vector, counts as a hidden layer.
std::vector<bool> LayerVisibleFlags;

namespace {
// The state reset empties the flags. Until the reader fills them again, printWalk prints no entity
// at all, because every layer number is then past the end.
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] { LayerVisibleFlags.clear(); });
}

// The radius is left at 0. Zero scales are copied as they are; mapThroughInserts later writes 1
// into them on the stack.
DWG_Block ReturnInsertTransform(const Mod_DWG& record) {
    DWG_Block t;
    t.Angle = record.p_Rotation();
    t.ipx = record.p_X1;
    t.ipy = record.p_Y1;
    t.Scale_X = record.p_Scale_X();
    t.Scale_Y = record.p_Scale_Y();
    // Any nonzero p_ClockWise counts as mirrored.
    t.Clockwise = record.p_ClockWise != 0;
    return t;
}

}  // namespace Lib_DWGImport

using Lib_CADLayers::GenerateLayerKey;
namespace F = CadBlockAttributeFields;

// The walk of one drawing, printing or spot-height search through nested
// blocks: the blocks being entered (by key, outermost first) and whether the
// user has been told of a cycle or of too deep a nesting.
struct DWG_Block_Module::Walk {
    // Caption of the message boxes that mayEnter shows.
    std::string title;
    // Callers start the path with the key of the block the walk begins in, so a reference back to
    // that block is caught as a cycle. The path is searched linearly on each entry, and it is at
    // most MaxNestingDepth + 1 long.
    std::vector<std::string> path;
    // One Walk is shared by the whole recursion of a top-level call, so each message appears at
    // most once per call.
    bool toldCycle = false, toldDepth = false;

    // True when the block under `key` may be entered at `depth` (the depth
    // it would take); otherwise the user is told once and it is skipped.
    bool mayEnter(const std::string& key, int32_t depth) {
        // A key already on the path is a cycle. For example, with path A, B and key A, the message
        // shows "A > B > A".
        if (std::find(path.begin(), path.end(), key) != path.end()) {
            if (!toldCycle) {
                toldCycle = true;
                std::string chain;
                for (const std::string& p : path) chain += p + " > ";
                kvr::ui::msgBox("Block " + key + " contains itself (" + chain + key +
                                    "); it is taken once, without the reference that leads back into it.",
                                kvr::ui::vbExclamation, title);
            }
            // Nothing is changed on refusal. Only this reference is skipped; the caller goes on
            // with its other entities.
            return false;
        }
        // With MaxNestingDepth 200, depth 201 is refused, so at most 200 transforms sit above slot
        // 0.
        if (depth > MaxNestingDepth) {
            if (!toldDepth) {
                toldDepth = true;
                // path.front() is the block the walk began in. The key stands in only when a
                // caller started with an empty path.
                kvr::ui::msgBox("Blocks are nested more than " + std::to_string(MaxNestingDepth) + " deep below block " +
                                    (path.empty() ? key : path.front()) + "; the deeper levels are left out.",
                                kvr::ui::vbExclamation, title);
            }
            return false;
        }
        return true;
    }

    // Enters the block an insert record names, when it exists and may be
    // entered: its transform goes on the stack at depth + 1 and `body` walks
    // the block; depth and path are put back however `body` ends.
    template <class Body>
    void enterInsert(Lib_DWGImport::BlockTable* table, InsertTransformStack& stack, int32_t& depth, const Mod_DWG& m,
                     Body&& body);
};

namespace {

// Runs one entity's work; an arithmetic overflow in it ends the block's
// drawing without a report (true in `overflow`).
template <class Fn>
bool entityStep(Errors::StepRunner& run, bool& overflow, Fn&& fn) {
    // Returns what run.step returns; callers stop their loop when it is false. Overflow errors are
    // swallowed and flagged here, and every other error goes on to run.step.
    return run.step([&] {
        try {
            fn();
        } catch (const kvr::rt::Error& e) {
            // A kvr::rt error other than Overflow is rethrown so that run.step deals with it.
            if (e.number() != kvr::rt::Overflow) throw;
            overflow = true;
        } catch (const std::overflow_error&) {
            overflow = true;
        }
    });
}

// Makes room for entry `depth` of the stack: an upper bound of depth + 50.
void pushTransform(InsertTransformStack& stack, int32_t depth, const DWG_Block& t) {
    // Grows to depth + 51 slots so that the following pushes need no reallocation. For example, 11
    // slots and depth 11 give 62 slots. Entries already on the stack are kept.
    if (stack.size() <= size_t(depth)) stack.resize(size_t(depth) + 51);
    // Overwrites whatever an earlier sibling reference left at this depth; entries are never
    // popped.
    stack[size_t(depth)] = t;
}

// A point of a nested block in the coordinates of the outermost one: the
// insert transforms from the innermost (entry depth) out.
void mapThroughInserts(InsertTransformStack& stack, int32_t depth, double& x, double& y) {
    // Pi and two pi written to 15 significant digits.
    constexpr double pi = 3.14159265358979, twoPi = 6.28318530717958;
    // Entry depth is the innermost insert, so its transform applies first, then each enclosing one
    // out to entry 1. At depth 0 the point is returned unchanged.
    for (int32_t k = depth; k >= 1; --k) {
        DWG_Block& t = stack[size_t(k)];
        // Writes 1 into the stack entry itself, so a zero scale stays 1 for later points too.
        if (t.Scale_X == 0) t.Scale_X = 1;
        if (t.Scale_Y == 0) t.Scale_Y = 1;
        // Scale, then move to the insertion point, then rotate about that point. For example,
        // point (1,0) with X scale 2, insertion (10,5) and angle 0 gives (12,5).
        x = x * t.Scale_X + t.ipx;
        y = y * t.Scale_Y + t.ipy;
        if (t.Angle != 0) {
            double a = t.Angle;
            // A mirrored insert turns by a further pi, wrapped once past two pi. For example, 4.0
            // becomes 7.1416 and then about 0.858.
            if (t.Clockwise) {
                a += pi;
                if (a > twoPi) a -= twoPi;
            }
            // The angle goes in as a float, so the rotation uses single precision.
            geomcalc::ROTATEXYAROUNDAB(x, y, static_cast<float>(a), t.ipx, t.ipy, x, y);
        }
    }
}

}  // namespace

template <class Body>
void DWG_Block_Module::Walk::enterInsert(Lib_DWGImport::BlockTable* table, InsertTransformStack& stack,
                                         int32_t& depth, const Mod_DWG& m, Body&& body) {
    // A reference whose block is not in the table is skipped without a message.
    DWG_Block_Module* nested = Lib_DWGImport::Return_Block(table, m.p_Block());
    if (!nested) return;
    // The same key form the Walk path holds, so cycle checks compare like with like.
    const std::string key = GenerateLayerKey(m.p_Block());
    // Checked before anything changes, so a refusal leaves depth, stack and path as they were.
    if (!mayEnter(key, depth + 1)) return;
    ++depth;
    // The transform goes into slot depth. It stays there after the block is left and is
    // overwritten by the next push at that depth.
    pushTransform(stack, depth, Lib_DWGImport::ReturnInsertTransform(m));
    path.push_back(key);
    // The destructor pops the path and restores depth even when body throws. Errors are caught
    // further up and the walk goes on, so without it later entities would be placed at the wrong
    // depth.
    struct Leave {
        Walk& w;
        int32_t& d;
        ~Leave() {
            w.path.pop_back();
            --d;
        }
    } leave{*this, depth};
    body(*nested);
}

void DWG_Block_Module::ImportBlock(const kvr::cad::CadBlockDefinition& block,
                                   const Lib_DWGImport::BlockEntityReader& reader) {
    Errors::StepRunner run("ImportBlock");
    // If the name cannot be set, the reader is not run.
    if (!run.step([&] { name_ = GenerateLayerKey(block.name); }))
        return;
    run.step([&] {
        // An empty std::function raises InvalidCall, which the runner reports.
        if (!reader) kvr::rt::raise(kvr::rt::InvalidCall, "CAD drawing reading is not available");
        // The block is its own counts object, so the reader advances the block's per-kind counts
        // directly.
        CadEntityCounts& counts = *this;
        // p_Count is replaced, not added to.
        p_Count = reader(block, Entities, counts, block.handle);
    });
}

// Only widens the box handed in; it never resets it.
void DWG_Block_Module::extents(double& minX, double& maxX, double& minY, double& maxY, bool allButInserts) const {
    for (const auto& [handle, m] : Entities.items()) {
        const std::string& k = m.KeyType;
        // References are always skipped, so nested blocks add nothing to the extents.
        if (k == "INSERT") continue;
        // Without allButInserts, attribute definitions, circles and viewports are left out as
        // well.
        if (!allButInserts && (k == "ATTDEF" || k == "CIRCLE" || k == "VIEWPORT")) continue;
        // The 1E+20 and -1E+20 values mark an unset bound. If any one bound is unset, the whole
        // entity is skipped.
        if (m.p_Min_X == 1E+20 || m.p_Min_Y == 1E+20 || m.p_Max_X == -1E+20 || m.p_Max_Y == -1E+20) continue;
        // Both bounds are tested against both ends, so even a swapped pair widens the box
        // correctly.
        for (double x : {m.p_Min_X, m.p_Max_X}) {
            if (x < minX) minX = x;
            if (x > maxX) maxX = x;
        }
        for (double y : {m.p_Min_Y, m.p_Max_Y}) {
            if (y < minY) minY = y;
            if (y > maxY) maxY = y;
        }
    }
}

void DWG_Block_Module::ReturnMaxMin(const Lib_DWGImport::BlockTable*, double& minX, double& maxX, double& minY,
                                    double& maxY, bool) const {
    // The caller's starting box stays inside the result. Draw_Block starts from zeros, so the
    // origin is always included.
    if (!hasEntities_) return;
    extents(minX, maxX, minY, maxY, false);
}

void DWG_Block_Module::ReturnMaxMinWithNoLayers(const Lib_DWGImport::BlockTable*, double& minX, double& maxX,
                                                double& minY, double& maxY) const {
    // Reset even after tearDown. An empty block gives min 1E+38 above max -1E+38.
    minX = minY = 1E+38;
    maxX = maxY = -1E+38;
    if (!hasEntities_) return;
    extents(minX, maxX, minY, maxY, true);
}

void DWG_Block_Module::Redraw(Lib_DWGImport::BlockTable* table, const std::optional<Lib_CADLayers::LayerTable>& layers,
                              kvr::ui::DrawingSurface* picture, InsertTransformStack& stack, int32_t& depth,
                              int32_t qbCol, bool points, bool lines, bool features, bool texts, int32_t fifth,
                              int32_t markerColour, bool allLayersOn, const std::string& layerName,
                              const Lib_DWGImport::AttributeTable* attribs, int32_t singleColour) {
    // Nothing happens without a picture or after tearDown.
    if (!picture || !hasEntities_) return;
    // With no registered drawing, requireCadBlockDrawing runs inside a step so that its error is
    // reported under "Redraw" rather than escaping.
    if (!Lib_DWGImport::cadBlockDrawing()) {
        Errors::StepRunner("Redraw").step([] { Lib_DWGImport::requireCadBlockDrawing(); });
        return;
    }
    // The path starts with this block's key so that a reference back to it counts as a cycle.
    Walk walk{"Redraw", {GenerateLayerKey(name_)}};
    redrawWalk(walk, table, layers, picture, stack, depth, qbCol, points, lines, features, texts, fifth, markerColour,
               allLayersOn, layerName, attribs, singleColour);
}

void DWG_Block_Module::redrawWalk(Walk& walk, Lib_DWGImport::BlockTable* table,
                                  const std::optional<Lib_CADLayers::LayerTable>& layers,
                                  kvr::ui::DrawingSurface* picture, InsertTransformStack& stack, int32_t& depth,
                                  int32_t qbCol, bool points, bool lines, bool features, bool texts, int32_t fifth,
                                  int32_t markerColour, bool allLayersOn, const std::string& layerName,
                                  const Lib_DWGImport::AttributeTable* attribs, int32_t singleColour) {
    if (!picture || !hasEntities_) return;
    Lib_DWGImport::CadBlockDrawing& drawing = Lib_DWGImport::requireCadBlockDrawing();
    Errors::StepRunner run("Redraw");
    // Worked out once; when a layer name is given, every entity is looked up under that layer
    // instead of its own.
    const std::string givenLayerKey = layerName.empty() ? std::string() : GenerateLayerKey(layerName);
    // Drawing passes zero rotation and centre.
    double noRotation = 0, noCentreX = 0, noCentreY = 0;
    bool overflow = false;
    for (const auto& item : Entities.items()) {
        // items() yields const records, but Draw_CAD_Entity takes a non-const one.
        Mod_DWG& m = const_cast<Mod_DWG&>(item.second);
        const bool goOn = entityStep(run, overflow, [&] {
            // A colour of 0 or more from the caller overrides the record's. Nested calls pass the
            // resolved colour of the reference, so a reference's colour carries into its block.
            int32_t colour = qbCol >= 0 ? qbCol : m.p_Colour;
            bool visible = allLayersOn;
            // Without allLayersOn, an entity with no layer key, no layer table or an unknown layer
            // stays hidden. A layer's colour fills in only while the colour is still negative.
            if (!allLayersOn) {
                const std::string& key = layerName.empty() ? m.p_LayerKey.str() : givenLayerKey;
                if (!key.empty() && layers) {
                    if (const Lib_CADLayers::KVR_Layers* l = layers->find(key)) {
                        visible = l->Visible;
                        if (colour < 0) colour = l->Colour;
                    }
                }
            }
            // -1 means no single colour. Any other value overrides record, caller and layer
            // colours.
            if (singleColour != -1) colour = singleColour;
            if (!visible) return;
            // These are the attributes of the reference that led into this block; each is drawn
            // only when its own layer is on.
            if (attribs && texts) {
                for (const auto& [k, a] : attribs->items())
                    if (Lib_CADLayers::ReturnIsLayerOn(layers, F::layerKey(a)))
                        drawing.DrawAttributeText(a, picture, stack, depth, noRotation, noCentreX, noCentreY);
            }
            const std::string& kind = m.KeyType;
            // Dimensions are entered like references, through the block their record names.
            // Neither is entered when features are off.
            if (kind == "INSERT" || kind == "DIMENSION") {
                if (!features) return;
                walk.enterInsert(table, stack, depth, m, [&](DWG_Block_Module& nested) {
                    // Nested blocks always go through the layer table (allLayersOn false). They
                    // receive this reference's colour and attributes.
                    nested.redrawWalk(walk, table, layers, picture, stack, depth, colour, points, lines, features,
                                      texts, fifth, markerColour, false, layerName, &m.attributes(), singleColour);
                });
            } else if (Lib_DWGImport::cadKindShown(kind, texts, points, lines)) {
                drawing.Draw_CAD_Entity(m, picture, stack, depth, fifth, markerColour, colour, noRotation, noCentreX,
                                        noCentreY);
            }
        });
        // A failed step or an overflow ends this block only. Each nested call has its own overflow
        // flag, so the enclosing block goes on.
        if (!goOn || overflow) return;
    }
}

void DWG_Block_Module::Draw_Block(Lib_DWGImport::BlockTable* table, kvr::plan::PictureBox& picture, int32_t QBCol,
                                  bool ShowHidden, bool Draw_Points, bool Draw_Lines, bool Draw_Features,
                                  bool Draw_Text) {
    Errors::StepRunner run("DrawBlock");
    if (!Lib_DWGImport::cadBlockDrawing()) {
        run.step([] { Lib_DWGImport::requireCadBlockDrawing(); });
        return;
    }
    // 11 slots: slot 0 unused, 10 levels before the first resize.
    InsertTransformStack stack(11);
    int32_t depth = 0;
    // The box starts at zero, which only ReturnMaxMinWithNoLayers resets.
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    if (!run.step([&] {
            if (ShowHidden) ReturnMaxMinWithNoLayers(table, minX, maxX, minY, maxY);
            else ReturnMaxMin(table, minX, maxX, minY, maxY, false);
        }))
        return;
    if (!run.step([&] {
            picture.Cls();
            LIB_DRAW::scaleToFit(picture, minX, maxX, minY, maxY, 0.1);
        }))
        return;
    Walk walk{"DrawBlock", {GenerateLayerKey(name_)}};
    run.step([&] {
        // QBCol is both the colour and the marker colour. The block's own entities ignore layers
        // (allLayersOn true), and nested ones use CadLayerTable.
        redrawWalk(walk, table, Lib_CADLayers::CadLayerTable, &picture, stack, depth, QBCol, Draw_Points, Draw_Lines,
                   Draw_Features, Draw_Text, 0, QBCol, true, std::string(), nullptr, -1);
    });
}

void DWG_Block_Module::PrintBlock(Lib_DWGImport::BlockTable* table, InsertTransformStack& BlockData,
                                  int32_t& BlockDatacount, double& rotX, double& roty, double& Rotation, int32_t QBCol,
                                  bool p_Show_Blocks, bool p_Show_Text, bool p_Show_Lines, bool p_Show_Points,
                                  const Lib_DWGImport::AttributeTable* Attribs, int32_t singleColour) {
    if (!hasEntities_) return;
    if (!Lib_DWGImport::cadBlockDrawing()) {
        Errors::StepRunner("Redraw").step([] { Lib_DWGImport::requireCadBlockDrawing(); });
        return;
    }
    // Messages about cycles and depth carry the caption "Redraw".
    Walk walk{"Redraw", {GenerateLayerKey(name_)}};
    printWalk(walk, table, BlockData, BlockDatacount, rotX, roty, Rotation, QBCol, p_Show_Blocks, p_Show_Text,
              p_Show_Lines, p_Show_Points, Attribs, singleColour);
}

void DWG_Block_Module::printWalk(Walk& walk, Lib_DWGImport::BlockTable* table, InsertTransformStack& stack,
                                 int32_t& depth, double& rotX, double& rotY, double& rotation, int32_t qbCol,
                                 bool blocks, bool texts, bool lines, bool points,
                                 const Lib_DWGImport::AttributeTable* attribs, int32_t singleColour) {
    if (!hasEntities_) return;
    Lib_DWGImport::CadBlockDrawing& drawing = Lib_DWGImport::requireCadBlockDrawing();
    Errors::StepRunner run("Redraw");
    bool overflow = false;
    for (const auto& item : Entities.items()) {
        Mod_DWG& m = const_cast<Mod_DWG&>(item.second);
        const bool goOn = entityStep(run, overflow, [&] {
            const auto& flags = Lib_DWGImport::LayerVisibleFlags;
            // This test also applies to references: one on a hidden layer is neither entered nor
            // has its attributes printed.
            if (m.p_LayerNo < 0 || size_t(m.p_LayerNo) >= flags.size() || !flags[size_t(m.p_LayerNo)]) return;
            int32_t colour = qbCol >= 0 ? qbCol : m.p_Colour;
            // Nested calls pass -1, so a single colour applies only to the top block's own
            // entities.
            if (singleColour != -1) colour = singleColour;
            // Attribute texts print with no picture, using the caller's rotation and centre.
            if (attribs && texts)
                for (const auto& [k, a] : attribs->items())
                    drawing.DrawAttributeText(a, nullptr, stack, depth, rotation, rotX, rotY);
            const std::string& kind = m.KeyType;
            // Only references are entered here; dimensions are not, unlike in drawing.
            if (kind == "INSERT") {
                if (!blocks) return;
                walk.enterInsert(table, stack, depth, m, [&](DWG_Block_Module& nested) {
                    nested.printWalk(walk, table, stack, depth, rotX, rotY, rotation, colour, blocks, texts, lines,
                                     points, &m.attributes(), -1);
                });
            } else if (Lib_DWGImport::cadKindShown(kind, texts, points, lines)) {
                // Printing passes no picture and 0 for the fifth and marker arguments.
                drawing.Draw_CAD_Entity(m, nullptr, stack, depth, 0, 0, colour, rotation, rotX, rotY);
            }
        });
        if (!goOn || overflow) return;
    }
}

void DWG_Block_Module::Import_SpotHeight(Lib_DWGImport::BlockTable* table, std::vector<std::string>& Labels32,
                                         std::vector<double>& X32, std::vector<double>& Y32, std::vector<double>& z32,
                                         int32_t& numPts, bool CheckLimits, double MinVal, double MaxVal,
                                         std::string& SpotHeightCode, bool BlockLimits, double MinBlock,
                                         double MaxBlock, std::string& BlockCode) {
    Walk walk{"Import Spot Hight from Block", {GenerateLayerKey(name_)}};
    // A fresh stack at depth 0, so points of the top block are left unchanged.
    InsertTransformStack stack(11);
    spotWalk(walk, table, stack, 0, Labels32, X32, Y32, z32, numPts, CheckLimits, MinVal, MaxVal, SpotHeightCode,
             BlockLimits, MinBlock, MaxBlock, BlockCode);
}

// Depth is taken by value, so each level keeps its own.
void DWG_Block_Module::spotWalk(Walk& walk, Lib_DWGImport::BlockTable* table, InsertTransformStack& stack,
                                int32_t depth, std::vector<std::string>& labels, std::vector<double>& x,
                                std::vector<double>& y, std::vector<double>& z, int32_t& count, bool checkLimits,
                                double minVal, double maxVal, std::string& spotCode, bool blockLimits,
                                double minBlock, double maxBlock, std::string& blockCode) {
    if (!hasEntities_) return;
    Errors::StepRunner run("Import Spot Hight from Block");
    for (const auto& item : Entities.items()) {
        const Mod_DWG& m = item.second;
        const bool goOn = run.step([&] {
            const std::string& kind = m.KeyType;
            if (kind == "TEXT" || kind == "MTEXT" || kind == "ATTRIB") {
                // The record's points are 1-based, from 1 to NoPoints.
                for (int32_t i = 1; i <= m.NoPoints; ++i) {
                    double value = 0;
                    // Points for which IsText_SportHight finds no value (within the limits when
                    // checked) are skipped.
                    if (!m.IsText_SportHight(i, value, checkLimits, minVal, maxVal)) continue;
                    double px = m.X_Data(i), py = m.Y_Data(i);
                    // The point is mapped into the coordinates of the block the search began in.
                    mapThroughInserts(stack, depth, px, py);
                    Lib_Autocad::AddSpotHeightPoint(px, py, value, labels, x, y, z, count, spotCode);
                }
            } else if (kind == "INSERT") {
                // A reference's own attributes lie in the block that holds the reference, so they
                // use the current depth, not the reference's transform. Each must be on in
                // CadImportLayerTable.
                for (const auto& [k, a] : m.attributes().items()) {
                    double value = 0;
                    if (!Lib_CADLayers::ReturnIsLayerOn(Lib_CADLayers::CadImportLayerTable, F::layerKey(a))) continue;
                    if (!F::spotHeight(a, value, blockLimits, minBlock, maxBlock)) continue;
                    // Indices 0 and 1 are the X and Y of the attribute's insertion point.
                    double px = F::ip(a, 0), py = F::ip(a, 1);
                    mapThroughInserts(stack, depth, px, py);
                    Lib_Autocad::AddSpotHeightPoint(px, py, value, labels, x, y, z, count, blockCode);
                }
                // A copy, so the increment made by enterInsert never reaches this level's depth.
                int32_t inner = depth;
                walk.enterInsert(table, stack, inner, m, [&](DWG_Block_Module& nested) {
                    nested.spotWalk(walk, table, stack, inner, labels, x, y, z, count, checkLimits, minVal, maxVal,
                                    spotCode, blockLimits, minBlock, maxBlock, blockCode);
                });
            }
        });
        if (!goOn) return;
    }
}

void DWG_Block_Module::WriteBlock(pugi::xml_node parent) const {
    Errors::StepRunner run("WriteBlock");
    pugi::xml_node e;
    // Nothing more is written if the step fails or no element was made.
    if (!run.step([&] {
            e = parent.append_child("Block");
            e.append_attribute("Name").set_value(name_.c_str());
            e.append_attribute("Units").set_value(Lib_DWGImport::realText(unit_).c_str());
            // These attribute names are written exactly as spelled here, and a cache read back
            // must match them.
            const std::pair<const char*, int32_t> counts[] = {
                {"Count", p_Count},           {"CountPoint", Count_Point},     {"CountCircle", Count_Circle},
                {"CountText", Count_Text},     {"Countline", Count_line},       {"CountPolyLine", Count_PolyLine},
                {"CountArc", Count_Arc},       {"CountEllispse", Count_Ellispse}, {"CountSpline", Count_Spline},
                {"CountInsertions", Count_Insertions}, {"CountFace", Count_Face},
                // Viewports and hatches too, so that a cache read back keeps them.
                {"CountVP", Count_VP},         {"CountHatch", Count_Hatch},
            };
            for (const auto& [n, v] : counts) e.append_attribute(n).set_value(Lib_DWGImport::integerText(v).c_str());
        }) || !e)
        return;
    // After tearDown the element keeps its counts but has no entities.
    if (!hasEntities_) return;
    // Entities are written in table order.
    for (const auto& [handle, m] : Entities.items()) Lib_DWGImport::Write_CAD_Element_To_XML(e, m);
}

void DWG_Block_Module::tearDown() {
    // hasEntities_ false makes drawing, printing, extents, spot heights and the XML entities skip
    // this block.
    Entities = {};
    hasEntities_ = false;
}
