#include "CadImportFeatures.h"

#include <cmath>
#include <stdexcept>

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

bool layerShown(const std::vector<bool>* flags, int32_t layerNo) {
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

// One point stored after a single-point entity (growth by 100).
void storeSingle(CadPointArrays& out, double x, double y, double z, const std::string& label) {
    ++out.count;
    if (out.count > out.upperBound()) out.growTo(out.count + 100);
    const size_t i = static_cast<size_t>(out.count);
    out.X[i] = x;
    out.Y[i] = y;
    out.Z[i] = z;
    out.labels.set(i, label);
}

// The arc's points go straight after the points held, with its label and
// the label's start form; the arrays grow as the arc's own lists would.
// The count moves on only once the arc is whole.
void explodeArc(const Mod_DWG& e, int16_t arcOption, const More_CAD_Routines::ArcRangeTable* arcRange,
                CadPointArrays& out) {
    class IntoArrays final : public ArcPointSink {
    public:
        IntoArrays(CadPointArrays& out, std::string_view start, std::string_view plain)
            : out_(out), base_(out.count), start_(start), plain_(plain) {}
        void room(int32_t upper) override {
            const int32_t last = base_ + upper;
            if (last <= out_.upperBound()) return;
            const size_t size = static_cast<size_t>(last) + 1;
            out_.labels.resize(size), out_.X.resize(size), out_.Y.resize(size), out_.Z.resize(size);
        }
        void put(int32_t i, bool start, double x, double y, double z) override {
            const size_t k = static_cast<size_t>(base_ + i);
            out_.X[k] = x, out_.Y[k] = y, out_.Z[k] = z;
            // Each label is written once; later points copy its slot.
            size_t& held = start ? startSlot_ : plainSlot_;
            if (held) {
                if (held != k) out_.labels.copySlot(k, held);
                return;
            }
            out_.labels.set(k, start ? start_ : plain_);
            held = k;
        }

    private:
        CadPointArrays& out_;
        const int32_t base_;
        const std::string_view start_, plain_;
        size_t startSlot_ = 0, plainSlot_ = 0;  // 0: not written yet
    };
    thread_local std::string label;
    More_CAD_Routines::FeatureLabelInto(e, "", label);
    const size_t plain = label.size();
    label.append("/ST");
    IntoArrays into(out, label, std::string_view(label).substr(0, plain));
    int32_t n = 0;
    explodeArcPoints(const_cast<Mod_DWG&>(e), arcOption, arcRange, n, into, 1.0);
    out.count += n;
}

}  // namespace

void CadPointArrays::growTo(int32_t n) {
    const size_t size = static_cast<size_t>(std::max(n, 0)) + 1;
    if (size <= labels.size()) return;
    labels.resize(size);
    X.resize(size, 0.0);
    Y.resize(size, 0.0);
    Z.resize(size, 0.0);
}

std::string labelNumber(double value) { return kvr::rt::Format(value, "0.000"); }

void ImportEntityAsFeatures(const Mod_DWG& e, CadPointArrays& out, const CadConversionTables& tables,
                            double lowestLevel, double highestLevel, bool allLayers, int16_t arcOption) {
    if (!allLayers && !layerShown(tables.layerVisible, e.p_LayerNo)) return;
    const bool rangeOn = lowestLevel != Mod_DWG::NoLowerLimit && highestLevel != Mod_DWG::NoUpperLimit;
    const auto within = [&](double z) { return lowestLevel <= z && z <= highestLevel; };
    const auto outside = [&](double z) { return rangeOn && !within(z); };

    Errors::StepRunner run("Draw DXF");
    // An overflow skips its step without a word; other errors are reported.
    const auto step = [&](auto&& f) {
        return run.step([&] {
            try {
                f();
            } catch (const kvr::rt::Error& err) {
                if (err.number() != 6) throw;
            } catch (const std::overflow_error&) {
            }
        });
    };
    ConversionLayers layers(tables);
    if (!step([&] { layers.addLayerToTable(e.p_LayerNo); })) return;
    if (tables.entities && tables.layers)
        if (!step([&] { Add_Entity_To_Dictionary(e, *tables.layers, *tables.entities); })) return;
    if (!e.attributes.empty() && tables.texts && tables.textCount) {
        for (const auto& item : e.attributes.items()) {
            const auto& attribute = item.second;
            if (!step([&] {
                    const DwgAttributeView view(attribute);
                    double value = 0;
                    Lib_Autocad::AddAttributeText(view, *tables.texts, *tables.textCount, layers, value, false,
                                                  lowestLevel, highestLevel, 1, 0, true);
                }))
                return;
        }
    }
    // The kinds as interned texts: told apart by their address.
    using kvr::cad::CadText;
    static const CadText Point("POINT"), Circle("CIRCLE"), Arc("ARC"), Polyline("POLYLINE"), Spline("SPLINE"),
        Line("LINE"), Ellipse("ELLIPSE"), Insert("INSERT"), Dimension("DIMENSION"), Face("FACE");
    const CadText& kind = e.KeyType;
    // The label is made in a buffer kept from entity to entity.
    thread_local std::string label;
    step([&] {
        if (kind == Point || kind == Circle) {
            if (outside(e.r_Z1())) return;
            More_CAD_Routines::FeatureLabelInto(e, "", label);
            if (kind == Circle) label += "/C" + labelNumber(2 * e.p_Radius);
            else label += "/ST";
            storeSingle(out, e.p_X1, e.p_Y1, e.r_Z1(), label);
        } else if (kind == Arc) {
            if (outside(e.r_Z0()) || outside(e.r_Z1()) || outside(e.r_Z2())) return;
            explodeArc(e, arcOption, tables.arcRange, out);
        } else if (kind == Polyline || kind == Spline || kind == Line || kind == Ellipse) {
            const int32_t n = std::min<int32_t>(e.NoPoints, static_cast<int32_t>(e.All_X_Data().size()) - 1);
            if (rangeOn)
                for (int32_t i = 1; i <= n; ++i)
                    if (!within(e.Z_Data(i))) return;
            if (n < 1) return;
            if (out.count + n >= out.upperBound()) out.growTo(out.count + n + 500);
            std::string& base = label;
            More_CAD_Routines::FeatureLabelInto(e, "", base);
            const size_t first = static_cast<size_t>(out.count) + 1;
            const kvr::cad::CadValues xs = e.All_X_Data(), ys = e.All_Y_Data(), zs = e.All_Z_Data();
            if (ys.size() > size_t(n) && zs.size() > size_t(n) && !e.Import_levels_as_Minus_Nine_Nine_Nine) {
                // Every point there, levels as they stand: read from the lists.
                for (size_t i = 1; i <= size_t(n); ++i) {
                    const size_t k = first + i - 1;
                    out.X[k] = xs[i];
                    out.Y[k] = ys[i];
                    out.Z[k] = zs[i];
                }
            } else {
                for (int32_t i = 1; i <= n; ++i) {
                    const size_t k = first + size_t(i - 1);
                    out.X[k] = e.X_Data(i);
                    out.Y[k] = e.Y_Data(i);
                    out.Z[k] = e.Z_Data(i);
                }
            }
            out.count += n;
            // The first point starts the line; the rest share one label.
            const size_t plain = base.size();
            base.append("/ST");
            out.labels.setRun(first, size_t(n), base, plain);
        } else if (kind == Insert || kind == Dimension) {
            if (!layerShown(tables.layerVisible, e.p_LayerNo)) return;
            if (outside(e.r_Z1())) return;
            More_CAD_Routines::FeatureLabelInto(e, e.p_Block(), label);
            label += "/ST";
            if (e.p_Rotation() != 0) label += "/R" + labelNumber(wrapTwoPi(e.p_Rotation()) * 57.29577951308238);
            if (e.p_Scale_X() != 0) label += "/S" + labelNumber(e.p_Scale_X());
            if (e.p_Scale_Y() != 0) label += "/W" + labelNumber(e.p_Scale_Y());
            storeSingle(out, e.p_X1, e.p_Y1, e.r_Z1(), label);
            if (tables.collectedBlocks) Add_Cad_Blocks(e.p_Block(), tables.sourceBlocks, *tables.collectedBlocks, false);
        } else if (kind == Face) {
            const int32_t n = std::min<int32_t>(e.NoPoints, static_cast<int32_t>(e.All_X_Data().size()) - 1);
            More_CAD_Routines::FeatureLabelInto(e, "", label);
            label += "/ST";
            for (int32_t i = 1; i <= n; ++i) {
                const double x = e.X_Data(i), y = e.Y_Data(i), z = e.Z_Data(i);
                if (!within(z)) continue;
                // Only stored points count as duplicates, not spare slots.
                bool held = false;
                for (int32_t j = 1; j <= out.count && !held; ++j) {
                    const size_t k = static_cast<size_t>(j);
                    held = out.X[k] == x && out.Y[k] == y && out.Z[k] == z;
                }
                if (held) continue;
                ++out.count;
                if (out.count > out.upperBound()) out.growTo(out.count + 10);
                const size_t k = static_cast<size_t>(out.count);
                out.X[k] = x;
                out.Y[k] = y;
                out.Z[k] = z;
                out.labels.set(k, label);
            }
        }
    });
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
