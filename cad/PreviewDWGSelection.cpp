// The CAD drawing reader's entity selection: picking, the highlight
// crosses, selecting whole layers or single vertices, drawing and measuring
// the selection and clearing it. See PreviewDWG.h.
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <utility>

#include "CadEntityDrawing.h"
#include "CadXmlCache.h"
#include "DrawingSurface.h"
#include "Errors.h"
#include "Interaction.h"
#include "PlanPointStyles.h"
#include "PreviewDWG.h"
#include "RtError.h"
#include "RtText.h"
#include "drawCon32.h"

namespace Lib_DWGImport {

namespace {

using Crosses = std::vector<std::array<double, 2>>;

// The kinds whose vertices are addressed one by one: HighlightEntity crosses each of their points,
// numbered 1 to NoPoints.
bool isLineKind(const std::string& k) {
    return k == "POLYLINE" || k == "ARC" || k == "ELLIPSE" || k == "SPLINE" || k == "LINE";
}
// The kinds marked by a single cross at their first point (p_X1, p_Y1).
bool isPointKind(const std::string& k) { return k == "POINT" || k == "INSERT" || k == "CIRCLE"; }

// Lowercases ASCII letters only; any other byte is kept as it is, so names with other characters
// compare exactly as given.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The selection table, made empty when there is none.
Lib_CADLayers::KeyedTable<DWG_Selection>& selectionTable() {
    // CadSelection is created empty on first use here; Clear_Selecected resets it to nothing, and
    // the next use creates it again.
    if (!CadSelection) CadSelection.emplace();
    return *CadSelection;
}

// The picture's drawing state, put back however a member ends; the
// picture draws in copy pen meanwhile.
class DrawingStateKept {
public:
    // Takes a copy of mode, colours, pen, fill and font before anything is drawn, so the
    // destructor can put each one back, also when a drawing step throws.
    explicit DrawingStateKept(kvr::ui::DrawingSurface& p)
        : p_(p), mode_(p.DrawMode()), fore_(p.ForeColor()), width_(p.DrawWidth()), style_(p.DrawStyle()),
          fillStyle_(p.FillStyle()), fill_(p.FillColor()), font_(p.FontName()), size_(p.FontSize()),
          bold_(p.FontBold()), italic_(p.FontItalic()) {
        p_.setDrawMode(13);
    }
    ~DrawingStateKept() {
        p_.setDrawMode(mode_);
        p_.setForeColor(fore_);
        p_.setDrawWidth(width_);
        p_.setDrawStyle(style_);
        p_.setFillStyle(fillStyle_);
        p_.setFillColor(fill_);
        p_.setFontName(font_);
        p_.setFontSize(size_);
        p_.setFontBold(bold_);
        p_.setFontItalic(italic_);
    }
    // Not copyable: a copy would restore the same state a second time when it is destroyed.
    DrawingStateKept(const DrawingStateKept&) = delete;
    DrawingStateKept& operator=(const DrawingStateKept&) = delete;

private:
    kvr::ui::DrawingSurface& p_;
    int mode_;
    uint32_t fore_;
    int width_, style_, fillStyle_;
    uint32_t fill_;
    std::string font_;
    double size_;
    bool bold_, italic_;
};

// Half the side, in pixels, of a box holding a highlight cross with its pen.
int crossHalfPixels(const kvr::ui::DrawingSurface& picture) {
    // Pixels per millimetre. For example, 56.7 twips per mm over 15 twips per pixel is about 3.78;
    // the 1e-9 floor avoids dividing by zero.
    const double perMm = drawCon32::TwipsPerMm / std::max(picture.TwipsPerPixelX(), 1e-9);
    int half = 2;
    // The box is sized for whichever of the first two point styles is larger. For example, pen 2
    // px and size 12 px give ceil(12/2 + 2) + 2 = 10, so the result is never below 2.
    for (size_t entry : {size_t(0), size_t(1)}) {
        const double pen = std::max(1.0, std::round(PlanPointStyles[entry].penWidth * perMm));
        const double size = std::max(1.0, std::round(PlanPointSizes[entry] * perMm));
        half = std::max(half, int(std::ceil(std::max(size, pen) / 2 + pen)) + 2);
    }
    return half;
}

}  // namespace

// Reads the layer's Visible flag directly. A negative or out-of-range layer number counts as
// hidden, so SelectAllInDXF can then index layers without a further check.
bool PreviewDWG::selectionLayerShown(const Mod_DWG& r) const {
    const auto& layers = layers_.layers();
    return r.p_LayerNo >= 0 && size_t(r.p_LayerNo) < layers.size() && layers[size_t(r.p_LayerNo)].Visible;
}

// If the search step fails, false is returned and the outputs are left alone. Otherwise both
// outputs are written; when nothing is found the handle stays "-1" and the vertex is the 0 that
// FindNearestEntity sets.
bool PreviewDWG::findNearestPoint(float X, float Y, std::string& ptEntity, int32_t& PointFound, bool SelectLines,
                                  bool IgnoreNulls) {
    std::string handle = "-1";
    int32_t vertex = -1;
    bool found = false;
    Errors::StepRunner run("find nearest point");
    const bool goOn =
        run.step([&] { found = FindNearestEntity(double(X), double(Y), IgnoreNulls, handle, vertex, SelectLines); });
    if (!goOn) return false;
    ptEntity = handle;
    PointFound = vertex;
    return found;
}

// Val2 -1 crosses every vertex of a line kind, and any other value crosses one vertex, counted
// from 1. The crosses gathered before a failed step are still drawn.
void PreviewDWG::HighlightEntity(kvr::ui::DrawingSurface& ObsPic, const std::string& Entity, int32_t Val2, double,
                                 int32_t, bool HighlightIt, bool Kill) {
    if (Entity.empty() || !Collect) return;
    const Mod_DWG* r = Collect->find(Entity);
    if (!r) return;
    Crosses crosses;
    Errors::StepRunner run("open Autocad File");
    run.step([&] {
        if (isPointKind(r->KeyType)) {
            crosses.push_back({r->p_X1, r->p_Y1});
        } else if (isLineKind(r->KeyType)) {
            if (Val2 == -1) {
                for (int32_t i = 1; i <= r->NoPoints; ++i) crosses.push_back({r->X_Data(i), r->Y_Data(i)});
            } else {
                // Vertices are 1-based, so 0 or anything past NoPoints is out of range.
                if (Val2 < 1 || Val2 > r->NoPoints) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
                crosses.push_back({r->X_Data(Val2), r->Y_Data(Val2)});
            }
        }
    });
    for (const auto& c : crosses) drawHighlightCross(ObsPic, c[0], c[1], HighlightIt, Kill);
    // When unhighlighting or killing, the preview is redrawn only inside the boxes around the
    // crosses, so the pixels under them come back.
    if (!HighlightIt || Kill) putPreviewBack(ObsPic, &crosses);
}

// SelectedLayer is a list of layer names, each enclosed in '|', compared without case. For
// example, "|walls|doors|" takes records on layer "Walls". An empty list takes every record on a
// visible layer. Returns whether any record was marked.
bool PreviewDWG::SelectAllInDXF(const std::string& SelectedLayer) {
    if (!Collect) return false;
    const std::string wanted = lower(SelectedLayer);
    const auto& layers = layers_.layers();
    bool any = false;
    for (const auto& item : Collect->items()) {
        const Mod_DWG& r = item.second;
        if (!selectionLayerShown(r)) continue;
        // Only a name enclosed in bars on both sides matches, so the list needs a '|' before its
        // first name and after its last.
        if (!wanted.empty() && wanted.find("|" + lower(layers[size_t(r.p_LayerNo)].Name) + "|") == std::string::npos)
            continue;
        auto& table = selectionTable();
        DWG_Selection* held = table.find(r.Handle());
        if (!held) {
            // A new entry is set up with the record's point count before it is stored. An existing
            // entry keeps its vertex flags and is marked whole.
            DWG_Selection made;
            made.Init(r.Handle(), r.NoPoints);
            held = &table.add(r.Handle());
            *held = std::move(made);
        }
        held->setSelect_All(true);
        any = true;
    }
    return any;
}

// Index -1 marks the whole entity. The result is true only when something new was marked; an
// entity already whole, or a vertex already marked, gives false.
bool PreviewDWG::AddSelectedPoint(const std::string& EntityHandle, int32_t Index) {
    auto& table = selectionTable();
    // The entry is changed on a copy and stored only once marked, so a
    // failure leaves the selection as it was.
    std::optional<DWG_Selection> sel;
    std::string key;
    bool already = false, done = false;
    Errors::StepRunner run("AddSelectedPoint");
    run.step([&] {
        sel.reset();
        already = false;
        if (const DWG_Selection* held = table.find(EntityHandle)) {
            sel = *held;
            key = held->Handle();
        } else if (const Mod_DWG* r = Collect ? Collect->find(EntityHandle) : nullptr) {
            sel.emplace();
            sel->Init(r->Handle(), r->NoPoints);
            key = r->Handle();
        }
        // The handle is found neither in the selection nor among the records.
        if (!sel) kvr::rt::raise(91, "Object variable or With block variable not set");
        if (Index == -1) {
            sel->setSelect_All(true);
        } else if (sel->Select_All() || sel->IsSelected(Index)) {
            already = true;
        } else {
            sel->setSelected(Index, true);
        }
        done = true;
    });
    // done stays false only when the step failed, so the table is left unchanged.
    if (!done) return false;
    // The entry is stored under the handle the held entry or the record itself gives.
    table.put(key, std::move(*sel));
    return !already;
}

// Draws each selected record that is still on a visible layer over the picture. An insert is drawn
// through its block, with the picture's state put back afterwards.
void PreviewDWG::Draw_Selecected(kvr::ui::DrawingSurface& ObsPic) {
    if (!CadSelection) return;
    kvr::ui::HourglassCursor busy;
    DrawingStateKept kept(ObsPic);
    InsertTransformStack stack(11);
    int32_t depth = 0;
    Errors::StepRunner run("Redraw");
    // The drawing reads the table: it does not change meanwhile.
    const auto& items = CadSelection->items();
    for (size_t i = 0; i < items.size(); ++i) {
        const bool goOn = run.step([&] {
            const Mod_DWG* r = Collect ? Collect->find(items[i].second.Handle()) : nullptr;
            if (!r || !selectionLayerShown(*r)) return;
            const std::string& k = r->KeyType;
            if (k == "INSERT" && showBlocks_) {
                DWG_Block_Module* block = Return_Block(mod_dispBlockDWG ? &*mod_dispBlockDWG : nullptr, r->p_Block());
                if (!block) return;
                // Each insert takes the next stack level, and DepthBack gives it back however the
                // redraw ends. The stack grows 51 levels past the depth whenever the depth reaches
                // its size.
                ++depth;
                if (size_t(depth) >= stack.size()) stack.resize(size_t(depth) + 51);
                stack[size_t(depth)] = ReturnInsertTransform(*r);
                struct DepthBack {
                    int32_t& d;
                    ~DepthBack() { --d; }
                } back{depth};
                block->Redraw(&*mod_dispBlockDWG, CadPreviewLayerTable, &ObsPic, stack, depth, r->p_Colour,
                              showPoints_, showLines_, showBlocks_, showText_, 0, 0, false, "", nullptr, -1);
                return;
            }
            const bool shown = cadKindShown(k, showText_, showPoints_, showLines_);
            if (shown) Draw_CAD_Entity(*r, &ObsPic, stack, depth, 1, 0, -1, {});
        });
        if (!goOn) return;
    }
}

// The extents start inverted at ±1e38, so when nothing counts, minX > maxX tells the caller the
// box is empty. Text, hatches and inserts are left out of the box.
void PreviewDWG::ReturnMaxMinSelected(double& minX, double& maxX, double& minY, double& maxY) {
    minX = minY = 1e38;
    maxX = maxY = -1e38;
    if (!CadSelection || !Collect) return;
    for (const auto& item : CadSelection->items()) {
        const Mod_DWG* r = Collect->find(item.second.Handle());
        if (!r || !selectionLayerShown(*r)) continue;
        const std::string& k = r->KeyType;
        if (isCadTextKind(k) || k == "HATCH" || k == "INSERT") continue;
        // Extents never set: the records' own sentinels (1E+20) or the converters' (1E+38).
        if (r->p_Min_X >= 1e20 || r->p_Min_Y >= 1e20 || r->p_Max_X <= -1e20 || r->p_Max_Y <= -1e20) continue;
        // Both the minimum and the maximum go through both tests, so a record whose min and max
        // are swapped still widens the box correctly.
        for (double x : {r->p_Min_X, r->p_Max_X}) {
            if (x < minX) minX = x;
            if (x > maxX) maxX = x;
        }
        for (double y : {r->p_Min_Y, r->p_Max_Y}) {
            if (y < minY) minY = y;
            if (y > maxY) maxY = y;
        }
    }
}

// First draws the selected records' marks over the picture. Then it empties the table and redraws
// the whole preview, and only after that drops CadSelection.
void PreviewDWG::Clear_Selecected(kvr::ui::DrawingSurface& ObsPic) {
    if (!CadSelection || CadSelection->empty()) return;
    {
        kvr::ui::HourglassCursor busy;
        DrawingStateKept kept(ObsPic);
        InsertTransformStack stack(11);
        int32_t depth = 0;
        Errors::StepRunner run("Redraw");
        const auto& items = CadSelection->items();
        for (size_t i = 0; i < items.size(); ++i) {
            const bool goOn = run.step([&] {
                const DWG_Selection& sel = items[i].second;
                const Mod_DWG* r = Collect ? Collect->find(sel.Handle()) : nullptr;
                if (!r || !selectionLayerShown(*r)) return;
                const std::string& k = r->KeyType;
                if (k == "INSERT") {
                    if (!showBlocks_) return;
                    // The insert's cross (HighlightEntity draws one) goes too.
                    drawHighlightCross(ObsPic, r->p_X1, r->p_Y1, true, true);
                    return;
                }
                const bool shown = cadKindShown(k, showText_, showPoints_, showLines_);
                if (!shown) return;
                // Text, POINT and CIRCLE records pass 1; every other kind passes -1.
                DrawEntityVertexMarks(*r, &ObsPic, stack, depth, isCadTextKind(k) || k == "POINT" || k == "CIRCLE" ? 1 : -1,
                                      0, -1);
            });
            // break rather than return: the selection is still cleared and the preview put back
            // after a stopped step.
            if (!goOn) break;
        }
        // The selection goes first, so the preview comes back without crosses
        // or the selected entities drawn again over it.
        ClearDictionary(CadSelection);
        putPreviewBack(ObsPic, nullptr);
    }
    // Reset after the block ends, because items referred to the table while it was in use.
    CadSelection.reset();
}

// Called from DrawDXF, so putPreviewBack can replay the last preview with the same colours, pen,
// fill and font.
void PreviewDWG::rememberPreview(kvr::ui::DrawingSurface& picture, int32_t pointColour, int32_t singleColour) {
    lastPreview_ = {&picture,          pointColour,          singleColour,       picture.DrawWidth(),
                    picture.DrawStyle(), picture.FillStyle(),  picture.FillColor(), picture.FontName(),
                    picture.FontSize(),  picture.FontBold(),   picture.FontItalic()};
}

void PreviewDWG::putPreviewBack(kvr::ui::DrawingSurface& picture, const Crosses* crosses) {
    // Only the picture last previewed can be put back. A null crosses list means the whole client
    // area.
    if (lastPreview_.picture != &picture || !Collect) return;
    const QRect whole(0, 0, picture.ClientWidth(), picture.ClientHeight());
    QRegion region;
    if (crosses) {
        const int half = crossHalfPixels(picture);
        for (const auto& c : *crosses) {
            const double px = picture.toPixelX(c[0]), py = picture.toPixelY(c[1]);
            // Points off screen or not finite are skipped, which keeps the int conversions in
            // range.
            if (!std::isfinite(px) || !std::isfinite(py) || std::fabs(px) > 1e7 || std::fabs(py) > 1e7) continue;
            // For example, half 10 and px 100.4 give a box from x 90 that is 22 px wide, covering
            // the cross and its pen.
            region += QRect(int(std::floor(px)) - half, int(std::floor(py)) - half, 2 * half + 2, 2 * half + 2);
        }
        region &= whole;
    } else {
        region = whole;
    }
    if (region.isEmpty()) return;
    QPainter* painter = picture.activePainter();
    if (!painter) return;
    const LastPreview preview = lastPreview_;
    // The region is painted in the background colour and the preview drawn
    // again inside it, in its own order: the pixels come out as they were.
    painter->setClipRegion(region);
    const uint32_t back = picture.BackColor();
    // BackColor keeps red in the low byte. For example, 0x00FF8000 gives red 0, green 128 and blue
    // 255.
    painter->fillRect(region.boundingRect(), QColor(int(back & 0xFF), int((back >> 8) & 0xFF), int((back >> 16) & 0xFF)));
    {
        // Declared before kept, so the picture's state is restored first and clipping is switched
        // off last, also when DrawDXF throws.
        struct ClipOff {
            kvr::ui::DrawingSurface& p;
            ~ClipOff() {
                if (QPainter* q = p.activePainter()) q->setClipping(false);
            }
        } off{picture};
        DrawingStateKept kept(picture);
        // The pen, fill and font the preview was drawn with.
        picture.setDrawWidth(preview.drawWidth);
        picture.setDrawStyle(preview.drawStyle);
        picture.setFillStyle(preview.fillStyle);
        picture.setFillColor(preview.fillColour);
        picture.setFontName(preview.fontName);
        picture.setFontSize(preview.fontSize);
        picture.setFontBold(preview.fontBold);
        picture.setFontItalic(preview.fontItalic);
        DrawDXF(picture, preview.pointColour, preview.singleColour);
    }
    lastPreview_ = preview;
}

}  // namespace Lib_DWGImport
