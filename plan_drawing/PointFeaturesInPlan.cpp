/*
 * Draws the point features of a plan, one item at a time, to a picture or, with a null target, to
 * the printer. drawPointFeatures walks the items with a progress meter, running each through
 * PointFeatureDrawing::item inside drawingStep. item rotates the point by the plan rotation and
 * tests it against the view, or tests a CAD block's insert extents. It then checks layers and
 * hands off to a symbol kind or the circle marker. SymbolCache keeps the last lookup so a run of
 * one definition searches once. A step result of false ends the whole drawing.
 */
#include "PointFeaturesInPlan.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "DrawingSteps.h"
#include "Errors.h"
#include "JobSettings.h"
#include "LIB_API_Printer.h"
#include "LIB_DRAW.h"
#include "LIB_STRG.h"
#include "PlanDrawContext.h"
#include "PlanPointStyles.h"
#include "PlanSettings.h"
#include "PlanSupport.h"
#include "PointNotes.h"
#include "PrinterObject.h"
#include "RenderEngineDrawScale.h"
#include "RtNumber.h"
#include "Three_D.h"
#include "drawCon32.h"
#include "geomcalc.h"

namespace feature_Render {

namespace {

constexpr double Pi = std::numbers::pi;
using kvr::ui::DrawingSurface;
using RenderEngine::WorldToScreenX;
using RenderEngine::WorldToScreenY;

enum class SymbolKind { PointMarker, Circle, CadBlock, Strokes };

// The symbol found for the last definition looked up: a run of items with
// the same definition searches the table once.
struct SymbolCache {
    // definition 0 marks no lookup yet. symbol runs only for DefIndex > 0, so its first call
    // always searches.
    int32_t definition = 0;
    bool found = false;
    // firstStroke..lastStroke is the range in FeatureDefLines; it is empty when lastStroke <
    // firstStroke.
    int32_t firstStroke = 0;
    int32_t lastStroke = 0;
    std::string name;
};

bool sameName(const std::string& a, const std::string& b) { return sameTextIgnoringCase(a, b); }

void lookUpSymbol(const FeatFile::FeatureSymbolTables& symbols, const std::string& name, SymbolCache& cache) {
    cache.found = false;
    // Each definition's strokes follow those of earlier entries. For example, counts 3, 2 and 4
    // put the third entry's strokes at 6..9.
    cache.firstStroke = 1;
    cache.lastStroke = 0;
    cache.name = name;
    // The scan covers at least entry 1 and stops at the end of either table.
    const int32_t last = std::max(symbols.lastfeat, 1);
    for (int32_t j = 1; j <= last; ++j) {
        if (static_cast<size_t>(j) >= symbols.FeatureDefNames.size() ||
            static_cast<size_t>(j) >= symbols.LinesPerFeatureDef.size())
            break;
        const std::string entry = LIB_STRG::cutAtNullAndTrim(symbols.FeatureDefNames[static_cast<size_t>(j)]);
        const int32_t count = symbols.LinesPerFeatureDef[static_cast<size_t>(j)];
        // Case is ignored and a leading dot on either side is allowed, so "TREE" matches ".TREE".
        if (sameName(entry, name) || sameName(entry, "." + name) || sameName("." + entry, name)) {
            cache.found = true;
            cache.lastStroke = cache.firstStroke + count - 1;
            return;
        }
        cache.firstStroke += count;
    }
}

SymbolKind kindOf(const SymbolCache& cache, bool cadBlock) {
    // The marker names count only when the name was not found in the tables. They are compared
    // exactly, and symbol upper-cases the name first.
    if (!cache.found) {
        for (const char* marker : {"POINT", "POINTS", ".POINT", ".POINTS"})
            if (cache.name == marker) return SymbolKind::PointMarker;
        if (cache.name == ".CIRCLE") return SymbolKind::Circle;
    }
    if (cadBlock) return SymbolKind::CadBlock;
    return SymbolKind::Strokes;
}

// The text after the last underscore, or all of it.
std::string afterLastUnderscore(const std::string& text) {
    // For example, "A_B_7" gives "7".
    const size_t cut = text.rfind('_');
    return cut == std::string::npos ? text : text.substr(cut + 1);
}

// An angle in the job's unit (BearingFormat) in radians; none for an unknown unit.
std::optional<double> radiansOf(double angle) {
    switch (kvr::BearingFormat) {
    // Units 0 and 2 are degrees and gons; for example, 100 in unit 2 gives π/2.
    case 0: return angle * Pi / 180;
    case 1: return angle;
    case 2: return angle * Pi / 200;
    default: return std::nullopt;
    }
}

int32_t pixelsOf(double value) {
    int32_t out = 0;
    // A value that does not fit raises kvr::rt::Overflow rather than returning a clamped value.
    if (!kvr::plan::roundToInt32(value, out)) kvr::rt::raise(kvr::rt::Overflow);
    return out;
}

// For example, 0 gives 1 and 40000 gives 32767.
int16_t penArgument(int32_t pixels) { return static_cast<int16_t>(std::clamp(pixels, 1, 32767)); }

class PointFeatureDrawing {
public:
    PointFeatureDrawing(DrawingSurface* target, PointFeaturePlanSources& in) : target_(target), in_(in) {
        // With no target and no positive printer twips per pixel, one pixel per millimetre is
        // taken.
        const double tpp = target ? target->TwipsPerPixelX() : PlanDrawContext.twipsPerPixelX;
        pixelsPerMillimetre_ = !target && !(tpp > 0) ? 1.0 : drawCon32::TwipsPerMm / tpp;
    }

    // False when the drawing must end.
    bool item(int64_t n) {
        PointFeatureItem& it = in_.items->at(n);
        const int64_t p = it.PointNumber;
        // An item with no coordinates or a point number out of range is skipped; drawing goes on.
        if (!in_.eastings || !in_.northings || p < 0 || p >= in_.eastings->capacity() ||
            p >= in_.northings->capacity())
            return true;
        const double easting = (*in_.eastings)[p], northing = (*in_.northings)[p];
        double x = easting, y = northing;
        // Only x and y are rotated. easting and northing keep the unrotated values for the circle
        // marker.
        if (PlanRotationAngle != 0)
            geomcalc::ROTATEXYCLOCKWISEAROUNDAB(x, y, PlanRotationAngle, in_.rotationCentreX, in_.rotationCentreY, x,
                                                y);
        if (!std::isfinite(x) || !std::isfinite(y)) return true;
        bool shown = geomcalc::FNINBOX(PlanDrawContext.viewMinX, PlanDrawContext.viewMinY, PlanDrawContext.viewMaxX,
                                       PlanDrawContext.viewMaxY, x - in_.offsetX, y - in_.offsetY) != 0;
        const FeatFile::PointFeatureDef* def = definition(it.DefIndex);
        const bool cadBlock = def && in_.cadInserts && in_.cadInserts->isBlock(it.DefIndex, *def);
        // For a CAD block the insert's extents replace the point test, so a block whose point lies
        // outside but whose body reaches into view is still drawn.
        if (cadBlock) shown = insertInView(it, *def);
        if (!shown) return true;
        if (it.DefIndex > 0) {
            if (!def) return true;
            // These stand in for absent inputs. Without a layer table, pointFeatureLayerVisible
            // hides every item.
            static const CadEntityLayers noEntities;
            static const std::optional<Lib_CADLayers::LayerTable> noLayers;
            const bool layerOn = pointFeatureLayerVisible(*in_.pointDefs, it,
                                                          in_.entities ? *in_.entities : noEntities,
                                                          in_.layers ? *in_.layers : noLayers);
            if (layerOn && def->Use) return symbol(it, *def, cadBlock, x, y);
        } else if (it.DefIndex == CircleMarker && markerVisible(it)) {
            return circleMarker(it, easting, northing);
        }
        return true;
    }

private:
    const FeatFile::PointFeatureDef* definition(int32_t index) const {
        if (index < 1 || !in_.pointDefs || static_cast<size_t>(index) >= in_.pointDefs->size()) return nullptr;
        return &(*in_.pointDefs)[static_cast<size_t>(index)];
    }

    bool layerHidden(int32_t layer) const {
        // A missing table or a layer out of range counts as shown.
        if (!in_.hiddenLayers || layer < 0 || static_cast<size_t>(layer) >= in_.hiddenLayers->size()) return false;
        return (*in_.hiddenLayers)[static_cast<size_t>(layer)] != 0;
    }

    bool markerVisible(const PointFeatureItem& it) const {
        // A marker tied to a line definition follows that line's layer and Use; any other follows
        // marker layer entry 2.
        if (it.LineDefIndex > 0) {
            if (!in_.lineDefs || static_cast<size_t>(it.LineDefIndex) >= in_.lineDefs->size()) return false;
            const FeatFile::LineFeatureDef& line = (*in_.lineDefs)[static_cast<size_t>(it.LineDefIndex)];
            return !layerHidden(line.LayerNo) && line.Use;
        }
        return !layerHidden(PlanMarkerLayers[2]);
    }

    uint32_t colourFor(const FeatFile::PointFeatureDef& def) const {
        // The override wins over grey, which wins over the colour contrasted with the picture's
        // background.
        uint32_t c = static_cast<uint32_t>(def.Colour);
        if (target_)
            c = static_cast<uint32_t>(LIB_DRAW::contrastingColour(def.Colour,
                                                                  static_cast<int32_t>(target_->BackColor()), false));
        if (PlanDrawContext.greyDrawing) c = 0xC0C0C0;
        if (PlanDrawContext.colourOverride) c = PlanDrawContext.overrideColour;
        return c;
    }

    bool symbol(PointFeatureItem& it, const FeatFile::PointFeatureDef& def, bool cadBlock, double x, double y) {
        // Only a repeat of the previous item's definition reuses the cache, so alternating
        // definitions search every time.
        if (it.DefIndex != cache_.definition) {
            lookUpSymbol(*in_.symbols, upperText(LIB_STRG::cutAtNullAndTrim(def.CodeReference.raw())), cache_);
            cache_.definition = it.DefIndex;
        }
        const SymbolKind kind = kindOf(cache_, cadBlock);
        const uint32_t c = colourFor(def);
        int32_t w = 0;
        // Thickness is in millimetres; for example, 0.5 at 4 pixels per millimetre gives a 2-pixel
        // pen.
        bool goOn = step([&] { w = pixelsOf(def.Thickness * pixelsPerMillimetre_); });
        if (!goOn) return false;
        goOn = step([&] {
            if (target_) {
                target_->setDrawWidth(std::max(w, 1));
            } else {
                LIB_API::selectPrinterPen(0, static_cast<int32_t>(c), penArgument(w));
            }
        });
        if (!goOn) return false;
        goOn = step([&] {
            switch (kind) {
            case SymbolKind::PointMarker: pointMarker(def, x, y); break;
            case SymbolKind::Circle: circleSymbol(it, c, x, y); break;
            case SymbolKind::CadBlock: cadInsert(it, def); break;
            case SymbolKind::Strokes: strokeSymbol(it, def, c, x, y); break;
            }
        });
        if (!goOn) return false;
        return step([&] {
            // The width goes back to 1 after every symbol, so later drawing does not inherit the
            // symbol's pen.
            if (target_)
                target_->setDrawWidth(1);
            else
                LIB_API::selectPrinterPen(0, std::nullopt, 1);
        });
    }

    void pointMarker(const FeatFile::PointFeatureDef& def, double x, double y) {
        const PlanPointStyle& style = PlanPointStyles[0];
        const uint32_t own = static_cast<uint32_t>(def.Colour);
        // The point marker takes style 0's kind and size, with the definition's own colour and
        // thickness.
        if (target_)
            drawCon32::drawPointSymbol(target_, style.symbolKind, PlanPointSizes[0], def.Thickness, own, x, y);
        else
            drawCon32::drawPointSymbol(nullptr, style.symbolKind, PlanPointSizes[0], def.Thickness, own,
                                       WorldToScreenX(x), WorldToScreenY(y));
    }

    void circleSymbol(PointFeatureItem& it, uint32_t c, double x, double y) {
        // A zero width takes the height. This is written back into the item, so later drawings see
        // it.
        if (it.Width == 0) it.Width = it.Height;
        // Both sizes zero gives a radius of 0.5; a width of 3 gives 1.5.
        const double r = it.Width != 0 || it.Height != 0 ? it.Width / 2.0 : 0.5;
        double rx = 0, ry = 0;
        RenderEngine::CalcDrawingScale(target_, r, r, rx, ry);
        // A circle too small in both directions is drawn as a dot.
        if (rx < in_.minimumSymbolPixels && ry < in_.minimumSymbolPixels) return dot(c, x, y);
        if (!target_) {
            kvr::ui::Printer().Circle(WorldToScreenX(x), WorldToScreenY(y), RenderEngine::ScaleToScreen(r), c);
            return;
        }
        int32_t cx = 0, cy = 0;
        if (!pixelOf(x - in_.offsetX, y - in_.offsetY, cx, cy)) return;
        target_->setForeColor(c);
        kvr::plan::pixelEllipse(*target_, pixelsOf(cx - rx), pixelsOf(cy - ry), pixelsOf(cx + rx), pixelsOf(cy + ry));
    }

    // The insert of a block feature at its survey point; none for a rotation
    // that is no finite angle.
    std::optional<CadInsertRequest> insertRequest(const PointFeatureItem& it,
                                                  const FeatFile::PointFeatureDef& def) const {
        const std::optional<double> radians = radiansOf(it.Rotation);
        // An unknown unit or a non-finite rotation yields no insert. insertInView then treats the
        // block as shown, and cadInsert draws nothing.
        if (!radians || !std::isfinite(*radians)) return std::nullopt;
        const int64_t p = it.PointNumber;
        CadInsertRequest insert;
        insert.block = afterLastUnderscore(LIB_STRG::cutAtNullAndTrim(def.CodeReference.raw()));
        insert.entityKey = "INSERT" + afterLastUnderscore(it.Suffix);
        // The insert sits at the unrotated survey point; insertInView turns the extents instead.
        insert.x = (*in_.eastings)[p];
        insert.y = (*in_.northings)[p];
        // For example, π/2 radians gives 90 degrees.
        insert.rotationDegrees = *radians * 180 / Pi;
        insert.scaleX = it.Width;
        insert.scaleY = it.Height;
        return insert;
    }

    // Whether a block feature's insert may show in the view window: its plan
    // extents (Return_CAD_Insert_MaxMix through the inserts), turned by the
    // plan rotation as positions are, meet the window; an insert whose
    // extents are not known may show anywhere.
    bool insertInView(const PointFeatureItem& it, const FeatFile::PointFeatureDef& def) const {
        const std::optional<CadInsertRequest> insert = insertRequest(it, def);
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        if (!insert || !in_.cadInserts->insertExtents(*insert, x1, x2, y1, y2)) return true;
        if (!std::isfinite(x1) || !std::isfinite(x2) || !std::isfinite(y1) || !std::isfinite(y2)) return true;
        double lx = std::min(x1, x2), hx = std::max(x1, x2), ly = std::min(y1, y2), hy = std::max(y1, y2);
        if (PlanRotationAngle != 0) {
            // The four corners of the extents box are rotated. i == 0 seeds the new bounds, so the
            // unrotated box is replaced.
            const double cx[4] = {x1, x2, x1, x2}, cy[4] = {y1, y1, y2, y2};
            for (int i = 0; i < 4; ++i) {
                double rx = cx[i], ry = cy[i];
                geomcalc::ROTATEXYCLOCKWISEAROUNDAB(rx, ry, PlanRotationAngle, in_.rotationCentreX,
                                                    in_.rotationCentreY, rx, ry);
                if (i == 0) lx = hx = rx, ly = hy = ry;
                lx = std::min(lx, rx), hx = std::max(hx, rx), ly = std::min(ly, ry), hy = std::max(hy, ry);
            }
        }
        lx -= in_.offsetX, hx -= in_.offsetX, ly -= in_.offsetY, hy -= in_.offsetY;
        // A margin of 2% of the window, for pens wider than a pixel.
        const double vx1 = std::min(PlanDrawContext.viewMinX, PlanDrawContext.viewMaxX);
        const double vx2 = std::max(PlanDrawContext.viewMinX, PlanDrawContext.viewMaxX);
        const double vy1 = std::min(PlanDrawContext.viewMinY, PlanDrawContext.viewMaxY);
        const double vy2 = std::max(PlanDrawContext.viewMinY, PlanDrawContext.viewMaxY);
        // For example, a view 1000 units wide gives a 20-unit margin on each side.
        const double mx = (vx2 - vx1) * 0.02, my = (vy2 - vy1) * 0.02;
        return hx >= vx1 - mx && lx <= vx2 + mx && hy >= vy1 - my && ly <= vy2 + my;
    }

    void cadInsert(const PointFeatureItem& it, const FeatFile::PointFeatureDef& def) {
        if (const std::optional<CadInsertRequest> insert = insertRequest(it, def))
            in_.cadInserts->drawInsert(target_, *insert);
    }

    void strokeSymbol(const PointFeatureItem& it, const FeatFile::PointFeatureDef& def, uint32_t c, double x,
                      double y) {
        // A name found nowhere has no strokes to draw.
        if (!cache_.found) return;
        double sx = 0, sy = 0;
        float width = it.Width, height = it.Height;
        if (width == 0 && height == 0) {
            // With no size, a one-unit-wide scale is measured and the width becomes 1, while the
            // height stays 0.
            RenderEngine::CalcDrawingScale(target_, 1.0, 0.0, sx, sy);
            width = 1.0f;
        } else {
            RenderEngine::CalcDrawingScale(target_, width, height, sx, sy);
        }
        if (sx < in_.minimumSymbolPixels && sy < in_.minimumSymbolPixels) return dot(c, x, y);
        // A size note applies only when the item has its own size and the definition names a valid
        // column. A numeric note such as "2.5" sets both sizes to 2.5.
        if (!(it.Width == 0 && it.Height == 0) && def.SizeNoteColumn > 0 &&
            def.SizeNoteColumn <= in_.noteColumnCount && in_.notes) {
            const std::string note = LIB_STRG::cutAtNullAndTrim(
                BIGGPFIN::GetPointNote(*in_.notes, in_.noteCount, it.PointNumber, def.SizeNoteColumn));
            if (!note.empty() && kvr::rt::IsNumeric(note)) width = height = static_cast<float>(kvr::rt::Val(note));
        }
        const std::optional<double> radians = radiansOf(it.Rotation);
        if (!radians) return;
        // The symbol is turned by its own rotation less the plan rotation.
        const float a = static_cast<float>(static_cast<float>(*radians) - PlanRotationAngle);
        if (!std::isfinite(a)) return;
        Three_D::drawFeatureShape(target_, in_.symbols->FeatureDefLines, cache_.firstStroke, cache_.lastStroke,
                                  x - in_.offsetX, y - in_.offsetY, 0, 0, width, height, 3, c, a, 0, 0);
    }

    void dot(uint32_t c, double x, double y) {
        if (!target_) {
            // A line from the point to itself would leave no mark on paper.
            kvr::ui::Printer().PSet(WorldToScreenX(x), WorldToScreenY(y), c);
            return;
        }
        int32_t cx = 0, cy = 0;
        if (!pixelOf(x - in_.offsetX, y - in_.offsetY, cx, cy)) return;
        target_->setForeColor(c);
        // The dot is an ellipse spanning one pixel each side of the point's pixel.
        kvr::plan::pixelEllipse(*target_, cx - 1, cy - 1, cx + 1, cy + 1);
    }

    bool circleMarker(const PointFeatureItem& it, double easting, double northing) {
        const PlanPointStyle& style = PlanMarkerStyles[2];
        // The marker's radius is the item's Width as it stands, unlike circleSymbol, which halves
        // it.
        const double radius = it.Width;
        return step([&] {
            const int32_t wm = pixelsOf(style.penWidth * pixelsPerMillimetre_);
            DrawingSurface& s = kvr::plan::targetOrPrinter(target_);
            // Only the fore colour is put back after the marker.
            const uint32_t kept = s.ForeColor();
            s.setForeColor(style.colour);
            s.setDrawWidth(std::max(wm, 1));
            if (!target_) {
                s.Circle(WorldToScreenX(easting), WorldToScreenY(northing), RenderEngine::ScaleToScreen(radius));
            } else {
                int32_t cx = 0, cy = 0;
                double rx = 0, ry = 0;
                if (pixelOf(easting - in_.offsetX, northing - in_.offsetY, cx, cy)) {
                    RenderEngine::CalcDrawingScale(target_, radius, radius, rx, ry);
                    kvr::plan::pixelEllipse(*target_, pixelsOf(cx - rx), pixelsOf(cy - ry), pixelsOf(cx + rx),
                                            pixelsOf(cy + ry));
                }
            }
            s.setForeColor(kept);
        });
    }

    // The pixel of a world point on the picture; false when it lies beyond
    // the device's range or is not a number.
    bool pixelOf(double x, double y, int32_t& px, int32_t& py) const {
        // Pixels per unit across and down; rows count down from ScaleTop.
        const double sx = std::abs(double(target_->ClientWidth())) / target_->ScaleWidth();
        const double sy = std::abs(double(target_->ClientHeight())) / std::abs(target_->ScaleHeight());
        return kvr::plan::roundToInt32((x - target_->ScaleLeft()) * sx, px) &&
               kvr::plan::roundToInt32((target_->ScaleTop() - y) * sy, py);
    }

    template <class F>
    bool step(F&& f) {
        // Every step goes through the one runner, and its result decides whether drawing goes on.
        return kvr::plan::drawingStep(run_, std::forward<F>(f), true);
    }

    DrawingSurface* target_;
    PointFeaturePlanSources& in_;
    double pixelsPerMillimetre_ = 1;
    SymbolCache cache_;
    Errors::StepRunner run_{"Drawing Points"};

public:
    Errors::StepRunner& runner() { return run_; }
};

}  // namespace

void drawPointFeatures(DrawingSurface* target, PointFeaturePlanSources& sources) {
    // With features switched off, nothing is drawn and no progress is shown.
    if (!sources.drawFeatures) return;
    kvr::ui::KVR_Progometer* progress = sources.progress;
    const int64_t count = sources.items ? sources.itemCount : 0;
    if (count > 0 && progress) {
        progress->BeginProgress();
        progress->setValue(0);
    }
    PointFeatureDrawing drawing(target, sources);
    int lastShown = 0;
    bool stop = false;
    for (int64_t n = 1; n <= count && !stop; ++n) {
        bool goOn = true;
        // Items at or beyond the items' capacity are counted for progress but not drawn.
        if (n < sources.items->capacity())
            goOn = kvr::plan::drawingStep(drawing.runner(), [&] { goOn = drawing.item(n); }, true) && goOn;
        if (!goOn) break;
        // For example, item 37 of 200 gives 18%. The meter is set only when the whole percent
        // changes, and a cancel is checked after every item.
        const int percent = static_cast<int>(std::floor(double(n) / double(count) * 100));
        if (progress) {
            if (percent != lastShown) {
                progress->setValue(percent);
                lastShown = percent;
            }
            if (progress->Cancelled()) stop = true;
        }
    }
    // EndProgress runs whenever there is a meter, even if BeginProgress was skipped because count
    // was 0.
    if (progress) progress->EndProgress();
}

}  // namespace feature_Render
