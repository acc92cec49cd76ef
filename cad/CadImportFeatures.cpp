#include "CadImportFeatures.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include "CadCurveConversion.h"
#include "CadEntityData.h"
#include "CadInsertTransforms.h"
#include "CadRecords.h"
#include "DWG_Attributes.h"
#include "Errors.h"
#include "Lib_AutocadText.h"
#include "RtError.h"
#include "RtFormat.h"

namespace Lib_DWGImport {

namespace {

[[gnu::always_inline]] inline bool layerShown(const std::vector<bool>* flags, int32_t layerNo) {
    return flags && layerNo >= 0 && static_cast<size_t>(layerNo) < flags->size() &&
           (*flags)[static_cast<size_t>(layerNo)];
}

class ConversionLayers final : public Lib_Autocad::CadTables {
public:
    explicit ConversionLayers(const CadConversionTables& tables) : tables_(tables) {}
    bool layerVisible(int32_t layerNo) const override { return layerShown(tables_.layerVisible, layerNo); }
    void addLayerToTable(int32_t layerNo) override {
        const auto* layers = tables_.layers;
        if (!layers || layerNo < 0 || static_cast<size_t>(layerNo) >= layers->size()) return;
        const Lib_CADLayers::CadLayerRecord& layer = (*layers)[size_t(layerNo)];
        // The same layer as the run put in last: the table holds it as that left it.
        if (tables_.layerAdded == &layer) return;
        tables_.layerAdded = nullptr;  // unknown should the addition fail
        Lib_CADLayers::AddLayersToLayersList(Lib_CADLayers::CadLayerTable, layer);
        tables_.layerAdded = &layer;
    }
    void addEntityToTable(const Lib_Autocad::CadTextEntity&) override {}

private:
    const CadConversionTables& tables_;
};

// The steps of one conversion. A step that runs through costs nothing more;
// a failure gets a runner that reports under "Draw DXF", meets the failure
// as the step's own and runs the step again should the answer be Retry (what
// a runner does with a failure depends on its title and the answers alone).
// An overflow skips its step without a word; other errors are reported.
class ConversionSteps {
public:
    template <class F>
    bool step(F&& f) {
        try {
            quiet(f);
            return true;
        } catch (...) {
            std::exception_ptr failure = std::current_exception();
            Errors::StepRunner runner("Draw DXF");
            return runner.step([&] {
                if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
                quiet(f);
            });
        }
    }

private:
    template <class F>
    static void quiet(F& f) {
        try {
            f();
        } catch (const kvr::rt::Error& err) {
            if (err.number() != 6) throw;
        } catch (const std::overflow_error&) {
        }
    }
};

// One point stored after the points held, with the label, the arrays grown
// to `growth` past it when they are full.
void storePoint(CadPointArrays& out, double x, double y, double z, const CadLabelList::Written& label,
                int32_t growth) {
    ++out.count;
    if (out.count > out.upperBound()) out.growTo(out.count + growth);
    const size_t i = static_cast<size_t>(out.count);
    out.X[i] = x;
    out.Y[i] = y;
    out.Z[i] = z;
    out.labels.put(i, label, true);
}

// The point of a single-point entity (growth by 100).
void storeSingle(CadPointArrays& out, double x, double y, double z, const CadLabelList::Written& label) {
    storePoint(out, x, y, z, label, 100);
}

// The entity's feature label followed by `ending`, written into the labels.
CadLabelList::Written writeLabel(CadPointArrays& out, const Mod_DWG& e, std::string_view kind,
                                 std::string_view ending) {
    thread_local std::string label;
    More_CAD_Routines::FeatureLabelInto(e, kind, label);
    const size_t stem = label.size();
    label.append(ending);
    return out.labels.write(label, stem);
}

// The kinds the conversion tells apart, found once an entity from its
// interned kind text (interned texts are told apart by their address).
enum class Kind : uint8_t { Other, Line, Polyline, Point, Arc, Circle, Insert, Face, Spline, Ellipse, Dimension };

struct Kinds {
    kvr::cad::CadText Line{"LINE"}, Polyline{"POLYLINE"}, Point{"POINT"}, Arc{"ARC"}, Circle{"CIRCLE"},
        Insert{"INSERT"}, Face{"FACE"}, Spline{"SPLINE"}, Ellipse{"ELLIPSE"}, Dimension{"DIMENSION"};
    // The kinds by the low bits of their texts' numbers, when no two share
    // a slot: a kind is then told by one look.
    static constexpr size_t Slots = 64;
    struct Slot {
        uint32_t id = 0;
        Kind kind = Kind::Other;
    };
    std::array<Slot, Slots> table{};
    bool bySlot = true;
    Kinds() {
        const std::pair<const kvr::cad::CadText*, Kind> all[] = {
            {&Line, Kind::Line},     {&Polyline, Kind::Polyline}, {&Point, Kind::Point},   {&Arc, Kind::Arc},
            {&Circle, Kind::Circle}, {&Insert, Kind::Insert},     {&Face, Kind::Face},     {&Spline, Kind::Spline},
            {&Ellipse, Kind::Ellipse}, {&Dimension, Kind::Dimension}};
        for (const auto& [text, kind] : all) {
            Slot& slot = table[text->id() % Slots];
            if (slot.kind != Kind::Other || text->id() == 0) bySlot = false;
            slot = {text->id(), kind};
        }
    }
    Kind of(const kvr::cad::CadText& k) const {
        if (bySlot) {
            const Slot& slot = table[k.id() % Slots];
            return slot.id == k.id() ? slot.kind : Kind::Other;
        }
        if (k == Line) return Kind::Line;
        if (k == Polyline) return Kind::Polyline;
        if (k == Point) return Kind::Point;
        if (k == Arc) return Kind::Arc;
        if (k == Circle) return Kind::Circle;
        if (k == Insert) return Kind::Insert;
        if (k == Face) return Kind::Face;
        if (k == Spline) return Kind::Spline;
        if (k == Ellipse) return Kind::Ellipse;
        if (k == Dimension) return Kind::Dimension;
        return Kind::Other;
    }
};
const Kinds kinds;

bool isLinear(Kind k) { return k == Kind::Line || k == Kind::Polyline || k == Kind::Spline || k == Kind::Ellipse; }

// "CAD_", the kind's name and "_": the start of the label of an entity of a
// kind that starts lines (no kind's name holds a blank).
struct StartText {
    char text[32] = {};
    size_t length = 0;
    constexpr StartText() = default;
    constexpr StartText(std::string_view kind) : length(5 + kind.size()) {
        const std::string_view cad = "CAD_";
        for (size_t i = 0; i < cad.size(); ++i) text[i] = cad[i];
        for (size_t i = 0; i < kind.size(); ++i) text[4 + i] = kind[i];
        text[4 + kind.size()] = '_';
    }
};
// By Kind, in its order.
constexpr StartText startTexts[] = {{},        {"LINE"},   {"POLYLINE"}, {"POINT"},   {"ARC"},      {"CIRCLE"},
                                    {"INSERT"}, {"FACE"},   {"SPLINE"},   {"ELLIPSE"}, {"DIMENSION"}};

// The entity's label with "/ST" after it. The common label, "CAD_", the
// entity's own kind, "_" and its handle, is written in place: a handle held
// in place is copied with its 8 bytes.
CadLabelList::Written writeStartLabel(CadPointArrays& out, const Mod_DWG& e, Kind kind) {
    using kvr::cad::CadHandle;
    const CadHandle& handle = e.Handle();
    const size_t handleSize = handle.size();
    if (e.ImportFeatureLabel != 0 || handleSize > CadHandle::InPlace || kind == Kind::Other)
        return writeLabel(out, e, "", "/ST");
    const StartText& start = startTexts[size_t(kind)];
    char* const p = out.labels.labelRoom(sizeof start.text + sizeof(CadHandle) + 4);
    std::memcpy(p, start.text, sizeof start.text);
    char* const h = p + start.length;
    std::memcpy(h, handle.c_str(), sizeof(CadHandle));
    // Blanks among the handle's 8 bytes (the bytes after its text are
    // neither blanks nor counted).
    uint64_t w;
    std::memcpy(&w, h, sizeof w);
    constexpr uint64_t Ones = 0x0101010101010101ULL, Highs = 0x8080808080808080ULL;
    w ^= Ones * ' ';
    if ((w - Ones) & ~w & Highs) [[unlikely]]
        for (size_t i = 0; i < handleSize; ++i)
            if (h[i] == ' ') h[i] = '_';
    const size_t stem = start.length + handleSize;
    std::memcpy(p + stem, "/ST", 3);
    return out.labels.take(stem + 3, stem);
}

// The arc's points go straight after the points held, the first with its
// label and "/ST"; the arrays grow as the arc's own lists would. The count
// moves on only once the arc is whole.
void explodeArc(const Mod_DWG& e, int16_t arcOption, const More_CAD_Routines::ArcRangeTable* arcRange,
                CadPointArrays& out) {
    class IntoArrays {
    public:
        IntoArrays(CadPointArrays& out, const CadLabelList::Written& label)
            : out_(out), base_(out.count), upper_(out.upperBound()), label_(label) {
            point();
        }
        void room(int32_t upper) {
            const int32_t last = base_ + upper;
            if (last <= upper_) return;
            const size_t size = static_cast<size_t>(last) + 1;
            out_.labels.resize(size);
            for (auto* v : {&out_.X, &out_.Y, &out_.Z}) growWithZeros(*v, size);
            upper_ = last;
            point();
        }
        void put(int32_t i, bool start, double x, double y, double z) {
            const size_t k = static_cast<size_t>(i);
            x_[k] = x, y_[k] = y, z_[k] = z;
            out_.labels.put(static_cast<size_t>(base_) + k, label_, start);
        }

    private:
        // Where the arc's point 0 goes in each array (moved as they grow).
        void point() {
            const size_t b = static_cast<size_t>(base_);
            x_ = out_.X.data() + b, y_ = out_.Y.data() + b, z_ = out_.Z.data() + b;
        }
        CadPointArrays& out_;
        const int32_t base_;
        int32_t upper_;
        const CadLabelList::Written& label_;
        double *x_ = nullptr, *y_ = nullptr, *z_ = nullptr;
    };
    const CadLabelList::Written label = writeStartLabel(out, e, Kind::Arc);
    if (arcOption == 1) {
        // Its start, centre and end, the arrays grown to them alone when
        // they are full, as the walk below would put them.
        const int32_t base = out.count, last = base + 3;
        if (last > out.upperBound()) {
            const size_t size = static_cast<size_t>(last) + 1;
            out.labels.resize(size);
            for (auto* v : {&out.X, &out.Y, &out.Z}) growWithZeros(*v, size);
        }
        const size_t k = static_cast<size_t>(base) + 1;
        double *const x = out.X.data() + k, *const y = out.Y.data() + k, *const z = out.Z.data() + k;
        // Each value times a unit of 1 made at run time, as the walk scales
        // them (a signalling NaN comes out quiet, as it does there).
        double unit = 1.0;
        asm("" : "+x"(unit));
        x[0] = e.s_X() * unit, y[0] = e.s_Y() * unit, z[0] = e.r_Z0() * unit;
        x[1] = e.p_X1 * unit, y[1] = e.p_Y1 * unit, z[1] = e.r_Z1() * unit;
        x[2] = e.e_X() * unit, y[2] = e.e_Y() * unit, z[2] = e.r_Z2() * unit;
        out.labels.putRun(k, 3, label);
        out.count = last;
        return;
    }
    IntoArrays into(out, label);
    int32_t n = 0;
    explodeArcPoints(const_cast<Mod_DWG&>(e), arcOption, arcRange, n, into, 1.0);
    out.count += n;
}

// The level range: on unless its lowest is -1e38 or its highest 1e38.
struct Levels {
    double lowest, highest;
    bool on;
    // Told by the bits: no other double equals -1e38 or 1e38.
    Levels(double low, double high)
        : lowest(low),
          highest(high),
          on(std::bit_cast<uint64_t>(low) != std::bit_cast<uint64_t>(Mod_DWG::NoLowerLimit) &&
             std::bit_cast<uint64_t>(high) != std::bit_cast<uint64_t>(Mod_DWG::NoUpperLimit)) {}
    bool within(double z) const { return lowest <= z && z <= highest; }
    bool outside(double z) const { return on && !within(z); }
};

// The entity's points, by its kind (see ImportEntityAsFeatures).
void convertPoints(const Mod_DWG& e, Kind kind, bool shown, CadPointArrays& out, const CadConversionTables& tables,
                   const Levels& levels, int16_t arcOption) {
    switch (kind) {
    case Kind::Line:
    case Kind::Polyline:
    case Kind::Spline:
    case Kind::Ellipse: {
        const kvr::cad::CadValues xs = e.All_X_Data(), ys = e.All_Y_Data(), zs = e.All_Z_Data();
        const int32_t n = std::min<int32_t>(e.NoPoints, static_cast<int32_t>(xs.size()) - 1);
        if (levels.on)
            for (int32_t i = 1; i <= n; ++i)
                if (!levels.within(e.Z_Data(i))) return;
        if (n < 1) return;
        if (out.count + n >= out.upperBound()) out.growTo(out.count + n + 500);
        // The first point starts the line; the rest share its label.
        const CadLabelList::Written label = writeStartLabel(out, e, kind);
        const size_t first = static_cast<size_t>(out.count) + 1, m = size_t(n);
        double *const x = out.X.data() + first, *const y = out.Y.data() + first, *const z = out.Z.data() + first;
        if (xs.stored() > m && ys.stored() > m && zs.stored() > m && !e.Import_levels_as_Minus_Nine_Nine_Nine) {
            // Every point held, levels as they stand: read from the lists.
            const double *const xv = xs.data() + 1, *const yv = ys.data() + 1, *const zv = zs.data() + 1;
            for (size_t i = 0; i < m; ++i) x[i] = xv[i], y[i] = yv[i], z[i] = zv[i];
        } else {
            for (int32_t i = 1; i <= n; ++i) {
                const size_t k = size_t(i - 1);
                x[k] = e.X_Data(i), y[k] = e.Y_Data(i), z[k] = e.Z_Data(i);
            }
        }
        out.count += n;
        out.labels.putRun(first, m, label);
        return;
    }
    case Kind::Point:
        if (levels.outside(e.r_Z1())) return;
        storeSingle(out, e.p_X1, e.p_Y1, e.r_Z1(), writeStartLabel(out, e, kind));
        return;
    case Kind::Circle:
        if (levels.outside(e.r_Z1())) return;
        storeSingle(out, e.p_X1, e.p_Y1, e.r_Z1(), writeLabel(out, e, "", "/C" + labelNumber(2 * e.p_Radius)));
        return;
    case Kind::Arc:
        if (levels.on && (!levels.within(e.r_Z0()) || !levels.within(e.r_Z1()) || !levels.within(e.r_Z2()))) return;
        explodeArc(e, arcOption, tables.arcRange, out);
        return;
    case Kind::Insert:
    case Kind::Dimension: {
        if (!shown) return;
        if (levels.outside(e.r_Z1())) return;
        std::string ending = "/ST";
        if (e.p_Rotation() != 0) ending += "/R" + labelNumber(wrapTwoPi(e.p_Rotation()) * 57.29577951308238);
        if (e.p_Scale_X() != 0) ending += "/S" + labelNumber(e.p_Scale_X());
        if (e.p_Scale_Y() != 0) ending += "/W" + labelNumber(e.p_Scale_Y());
        storeSingle(out, e.p_X1, e.p_Y1, e.r_Z1(), writeLabel(out, e, e.p_Block(), ending));
        if (tables.collectedBlocks) Add_Cad_Blocks(e.p_Block(), tables.sourceBlocks, *tables.collectedBlocks, false);
        return;
    }
    case Kind::Face: {
        const int32_t n = std::min<int32_t>(e.NoPoints, static_cast<int32_t>(e.All_X_Data().size()) - 1);
        std::optional<CadLabelList::Written> label;  // written with the first vertex stored
        for (int32_t i = 1; i <= n; ++i) {
            const double x = e.X_Data(i), y = e.Y_Data(i), z = e.Z_Data(i);
            if (!levels.within(z)) continue;
            // Only stored points count as duplicates, not spare slots.
            bool held = false;
            for (int32_t j = 1; j <= out.count && !held; ++j) {
                const size_t k = static_cast<size_t>(j);
                held = out.X[k] == x && out.Y[k] == y && out.Z[k] == z;
            }
            if (held) continue;
            if (!label) label = writeStartLabel(out, e, kind);
            storePoint(out, x, y, z, *label, 10);
        }
        return;
    }
    case Kind::Other:
        return;
    }
}

// Whether the entity's layer is the one the run put into CadLayerTable last
// (putting it in again would change nothing).
bool layerAddedLast(const CadConversionTables& tables, int32_t layerNo) {
    const auto* layers = tables.layers;
    return layers && layerNo >= 0 && static_cast<size_t>(layerNo) < layers->size() &&
           tables.layerAdded == &(*layers)[size_t(layerNo)];
}

// The entity into the entity table and its attribute texts into the free
// texts; false when a step failed and the entity goes no further.
[[gnu::noinline]] bool addToTables(const Mod_DWG& e, const CadConversionTables& tables, double lowestLevel,
                                   double highestLevel) {
    ConversionSteps run;
    ConversionLayers layers(tables);
    // Without an entity table there is nothing to add to it.
    if (tables.entities && *tables.entities && tables.layers)
        if (!run.step([&] { Add_Entity_To_Dictionary(e, *tables.layers, *tables.entities); })) return false;
    if (!e.attributes().empty() && tables.texts && tables.textCount) {
        for (const auto& item : e.attributes().items()) {
            const auto& attribute = item.second;
            if (!run.step([&] {
                    const DwgAttributeView view(attribute);
                    double value = 0;
                    Lib_Autocad::AddAttributeText(view, *tables.texts, *tables.textCount, layers, value, false,
                                                  lowestLevel, highestLevel, 1, 0, true);
                }))
                return false;
        }
    }
    return true;
}

}  // namespace

void CadPointArrays::growTo(int32_t n) {
    const size_t size = static_cast<size_t>(std::max(n, 0)) + 1;
    if (size <= labels.size()) return;
    labels.resize(size);
    // New slots 0.
    for (auto* v : {&X, &Y, &Z}) growWithZeros(*v, size);
}

std::string labelNumber(double value) { return kvr::rt::Format(value, "0.000"); }

void ImportEntityAsFeatures(const Mod_DWG& e, CadPointArrays& out, const CadConversionTables& tables,
                            double lowestLevel, double highestLevel, bool allLayers, int16_t arcOption) {
    const bool shown = layerShown(tables.layerVisible, e.p_LayerNo);
    if (!allLayers && !shown) return;
    const Kind kind = kinds.of(e.KeyType);
    // The points of a line are fetched while the rest of it is looked at,
    // and so is the start of the block after them: the reader's arena cuts
    // the records' point blocks one after another in their order, so that
    // is the next record's.
    if (isLinear(kind))
        if (const double* points = e.All_X_Data().data()) __builtin_prefetch(points);
    if (const kvr::cad::CadValues zs = e.All_Z_Data(); zs.data()) {
        const char* const next = reinterpret_cast<const char*>(zs.data() + zs.size());
        __builtin_prefetch(next);
        __builtin_prefetch(next + 64);
    }

    ConversionSteps run;
    if (!layerAddedLast(tables, e.p_LayerNo)) {
        ConversionLayers layers(tables);
        if (!run.step([&] { layers.addLayerToTable(e.p_LayerNo); })) return;
    }
    if (((tables.entities && *tables.entities && tables.layers) || !e.attributes().empty()) &&
        !addToTables(e, tables, lowestLevel, highestLevel))
        return;
    // Other kinds give no point.
    if (kind != Kind::Other)
        run.step([&] { convertPoints(e, kind, shown, out, tables, Levels(lowestLevel, highestLevel), arcOption); });
}

int32_t Add_Cad_Blocks(const std::string& blockName, CadBlockTableView* source, CadBlockTableView& collected,
                       bool reset) {
    if (reset) collected.clear();
    // Walked without recursion, so that a nesting many thousands deep
    // cannot exhaust the stack; a block is filed before its inserts are
    // followed, so a block that places itself is walked once.
    std::vector<std::string> pending{blockName};
    Errors::StepRunner run("Add)Cad_Blocks");
    while (!pending.empty()) {
        const std::string name = std::move(pending.back());
        pending.pop_back();
        if (!run.step([&] {
                if (Return_Block(&collected, name)) return;
                CadBlockDefinition* block = Return_Block(source, name);
                if (!block) return;
                const std::string key = Lib_CADLayers::GenerateLayerKey(block->Entity_Name());
                if (!key.empty()) collected.addBlock(key, *block);
                std::vector<std::string> inner;
                block->forEachEntity([&](const Mod_DWG& entity) {
                    if (entity.KeyType == "INSERT" && !Return_Block(&collected, entity.p_Block()))
                        inner.push_back(entity.p_Block());
                });
                // Depth first, in the order of the entities.
                pending.insert(pending.end(), inner.rbegin(), inner.rend());
            }))
            break;
    }
    return static_cast<int32_t>(collected.count());
}

}  // namespace Lib_DWGImport
