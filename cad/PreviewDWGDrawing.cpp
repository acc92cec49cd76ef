// The CAD drawing reader's preview drawing, printing and nearest-entity
// search. See PreviewDWG.h.
#include "CadEntityDrawing.h"
#include "CadXmlCache.h"
#include "DrawingSurface.h"
#include "Errors.h"
#include "Interaction.h"
#include "PreviewDWG.h"
#include "ReadBlockEntities.h"
#include "RtText.h"

namespace Lib_DWGImport {

namespace {

// Puts the picture's draw mode back on every way out.
struct DrawModeKept {
    kvr::ui::DrawingSurface& picture;
    int mode;
    ~DrawModeKept() { picture.setDrawMode(mode); }
};

// A drawing of many records waits mostly for their memory: the records a
// few places ahead are asked for early, their fields the drawing reads
// first, then their points. Inlined where it is called: a function of
// prefetches alone has no effect the compiler must keep, and a call to it
// is dropped.
[[gnu::always_inline]] inline void prefetchAhead(const std::vector<RecordTable::Item>& items, size_t i) {
    constexpr size_t Records = 8, Points = 4;
    if (i + Records < items.size()) {
        const char* r = reinterpret_cast<const char*>(&items[i + Records]);
        for (size_t at = 0; at < sizeof(RecordTable::Item); at += 64) __builtin_prefetch(r + at);
    }
    if (i + Points < items.size()) {
        const Mod_DWG& r = items[i + Points].second;
        __builtin_prefetch(r.All_X_Data().data());
        __builtin_prefetch(r.All_Y_Data().data());
    }
}

}  // namespace

void PreviewDWG::DrawDXF(kvr::ui::DrawingSurface& picture, int32_t ptCol, int32_t singleColour) {
    DrawModeKept kept{picture, picture.DrawMode()};
    picture.setDrawMode(13);  // copy pen
    rememberPreview(picture, ptCol, singleColour);
    InsertTransformStack stack(11);
    int32_t depth = 0;
    if (!Collect) return;
    // The layer test once per layer number of the records, kept with the
    // layer key it was made for (a record of another key tests again).
    // Texts are interned: the same text is the same number, so a record's
    // texts are told apart by their numbers, their characters left unread.
    // A slot's key is the number plus one (0: not yet tested).
    struct Tested {
        uint32_t key = 0;
        bool shown = false;
    };
    std::vector<Tested> tested;
    auto shownLayer = [&](const Mod_DWG& r) {
        if (r.p_LayerNo < 1 || r.p_LayerNo > 65536) return layerShown(r);
        const size_t n = size_t(r.p_LayerNo);
        if (n >= tested.size()) tested.resize(n + 1);
        Tested& t = tested[n];
        const uint32_t key = r.p_LayerKey.id() + 1;
        if (t.key != key) t = {key, layerShown(r)};
        return t.shown;
    };
    // What a record of each kind does here, worked out once per kind.
    enum class Act : uint8_t { Skip, Block, Draw };
    struct KindAct {
        uint32_t kind = 0;  // the kind's number plus one
        Act act = Act::Skip;
    };
    KindAct acts[16];
    auto actOf = [&](const kvr::cad::CadText& kind) {
        const uint32_t key = kind.id() + 1;
        KindAct& slot = acts[key % std::size(acts)];
        if (slot.kind == key) return slot.act;
        const std::string& k = kind.str();
        Act act = Act::Skip;
        if (k == "INSERT" || k == "DIMENSION") act = Act::Block;
        else if (k == "HATCH" ? showHatches_ : cadKindShown(k, showText_, showPoints_, showLines_)) act = Act::Draw;
        slot = {key, act};
        return act;
    };
    Errors::StepRunner run("Draw Autocad");
    // Line-like records go to the painter in runs of one pen; anything else
    // drawn draws the run first.
    PreviewRun drawing(picture);
    const auto& items = Collect->items();
    for (size_t i = 0; i < items.size(); ++i) {
        prefetchAhead(items, i);
        const Mod_DWG& r = items[i].second;
        const bool goOn = run.step([&] {
            if (!shownLayer(r)) return;
            const Act act = actOf(r.KeyType);
            if (act == Act::Block) {
                if (!showBlocks_) return;
                if (!mod_dispBlockDWG || mod_dispBlockDWG->empty()) return;
                DWG_Block_Module* block =
                    mod_dispBlockDWG->find(Lib_CADLayers::GenerateLayerKey(kvr::rt::UCase(r.p_Block())));
                if (!block) return;
                drawing.batch.flush();
                depth = 1;
                stack.assign(6, DWG_Block{});
                stack[1] = ReturnInsertTransform(r);
                const int32_t colour = singleColour == -1 ? r.p_Colour : singleColour;
                const int32_t pointColour = singleColour == -1 ? ptCol : singleColour;
                struct DepthBack {
                    int32_t& d;
                    ~DepthBack() { d = 0; }
                } back{depth};
                block->Redraw(&*mod_dispBlockDWG, CadPreviewLayerTable, &picture, stack, depth, colour, showPoints_,
                              showLines_, showBlocks_, showText_, IsEntity_Selected(r.Handle(), 1), pointColour, false,
                              r.p_LayerName, &r.attributes(), -1);
                return;
            }
            if (act == Act::Skip) return;
            Draw_CAD_Entity(r, drawing, stack, depth, singleColour);
        });
        if (!goOn) return;
    }
    // The last run drawn as a step of its own (a failure reported as any).
    run.step([&] { drawing.batch.flush(); });
}

void PreviewDWG::PrintDXF(double rotX, double roty, double Rotation, int32_t singleColour) {
    kvr::ui::HourglassCursor busy;
    InsertTransformStack stack(11);
    int32_t depth = 0;
    if (!Collect) return;
    Errors::StepRunner run("Redraw");
    for (const auto& item : Collect->items()) {
        const Mod_DWG& r = item.second;
        const bool goOn = run.step([&] {
            if (!layerShown(r)) return;
            const std::string& k = r.KeyType;
            if (k == "INSERT") {
                if (!showBlocks_) return;
                DWG_Block_Module* block = Return_Block(mod_dispBlockDWG ? &*mod_dispBlockDWG : nullptr, r.p_Block());
                if (!block) return;
                ++depth;
                if (size_t(depth) >= stack.size()) stack.resize(size_t(depth) + 51);
                stack[size_t(depth)] = ReturnInsertTransform(r);
                struct DepthBack {
                    int32_t& d;
                    ~DepthBack() { --d; }
                } back{depth};
                double x = rotX, y = roty, turn = Rotation;
                block->PrintBlock(&*mod_dispBlockDWG, stack, depth, x, y, turn, r.p_Colour, showBlocks_, showText_,
                                  showLines_, showPoints_, nullptr, singleColour);
                return;
            }
            const bool shown = cadKindShown(k, showText_, showPoints_, showLines_);
            if (!shown) return;
            Draw_CAD_Entity(r, nullptr, stack, depth, 0, 0, singleColour, {Rotation, rotX, roty});
        });
        if (!goOn) return;
    }
}

bool PreviewDWG::FindNearestEntity(double X, double Y, bool IgnoreNulls, std::string& handle, int32_t& vertex,
                                   bool SelectLines) {
    if (!Collect) return false;
    double running = 1e20, best = 1e20;
    int64_t bestRecord = -1;
    int32_t bestVertex = 0;
    const bool points = SelectLines ? false : showPoints_;
    const bool text = SelectLines ? false : showText_;
    const bool blocks = SelectLines ? false : showBlocks_;
    Errors::StepRunner run("Finding Nearest Point");
    const auto& items = Collect->items();
    for (size_t i = 0; i < items.size(); ++i) {
        const Mod_DWG& r = items[i].second;
        const bool goOn = run.step([&] {
            // Only what is drawn can be picked.
            if (!layerShown(r)) return;
            int32_t found = 0;
            if (r.findNearestDXFPoint(X, Y, points, showLines_, text, blocks, IgnoreNulls, running, found) &&
                running <= best) {
                best = running;
                bestRecord = int64_t(i);
                bestVertex = found;
            }
        });
        if (!goOn) {
            vertex = 0;
            return false;
        }
    }
    if (bestRecord < 0) {
        vertex = 0;
        return false;
    }
    const Mod_DWG& r = items[size_t(bestRecord)].second;
    handle = r.Handle();
    const std::string& k = r.KeyType;
    if (k == "POINT" || k == "INSERT" || k == "CIRCLE" || k == "TEXT") vertex = 1;
    else if (k == "ARC" || k == "ELLIPSE" || k == "POLYLINE" || k == "SPLINE" || k == "LINE") vertex = bestVertex;
    return true;
}

}  // namespace Lib_DWGImport
