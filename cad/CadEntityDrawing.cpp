/*
 * Draws one CAD entity on a picture or, when the surface is null, through the printer routines,
 * and erases the marks of an entity's selected vertices. Both Draw_CAD_Entity overloads go through
 * drawEntity, which works out colour, selection and line style in one step and then branches on
 * the entity's interned kind text to points, circles, viewports, vertex walks, batched polylines
 * and arcs, texts, hatches or faces. The preview overload shares a PreviewRun, whose batch gathers
 * strokes and whose direct-mapped caches keep line styles and layer colours. CadSelection and
 * CadPreviewLayerTable are program-wide, and the registered state reset clears both.
 */
#include "CadEntityDrawing.h"

#include <cmath>
#include <stdexcept>

#include "CadGdiDrawing.h"
#include "Errors.h"
#include "LIB_API_Printer.h"
#include "Module3.h"
#include "PlanPointStyles.h"
#include "PointFeatureVisibility.h"
#include "drawCon32.h"
#include "PrinterObject.h"
#include "RenderEngineDrawScale.h"
#include "RotatedText.h"
#include "RtError.h"
#include "GlobalState.h"

namespace Lib_DWGImport {

std::optional<Lib_CADLayers::KeyedTable<DWG_Selection>> CadSelection;
std::optional<Lib_CADLayers::LayerTable> CadPreviewLayerTable;

namespace {

// Registered once at static initialisation, so each program state reset drops the selection and
// the preview layer table, and the next use starts from nothing.
const bool registered = kvr::rt::registerStateReset([] {
    CadSelection.reset();
    CadPreviewLayerTable.reset();
});

// Text positions from ScaleText at or above this value on either axis are skipped, not drawn.
constexpr double NoValue = 1E+20;
// A circle wider than this many pixels has no rim on any picture.
constexpr double LargestCirclePixels = 1E7;

// ASCII-only case mapping that ignores the locale, so "BYLAYER" and "bylayer" compare alike on
// every machine.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Coordinates too far out for a device overflow: that step is left out
// without a message, as the vertex marks do.
template <class F>
auto quietOverflow(F f) {
    // The wrapper swallows only overflow, whether raised as the runtime's Overflow error or as
    // std::overflow_error, and rethrows anything else to the step runner, which reports it.
    return [f] {
        try {
            f();
        } catch (const kvr::rt::Error& err) {
            if (err.number() != kvr::rt::Overflow) throw;
        } catch (const std::overflow_error&) {
        }
    };
}

// The table is created empty on first use. An empty table answers null without a lookup, and a
// null answer means the entity is drawn without vertex marks.
const DWG_Selection* selectionOf(const Mod_DWG& e) {
    if (!CadSelection) CadSelection.emplace();
    if (CadSelection->empty()) return nullptr;
    return CadSelection->find(e.Handle());
}

void mark(kvr::ui::DrawingSurface* surface, double x, double y, bool kill = false) {
    if (surface) drawHighlightCross(*surface, x, y, true, kill);
}

// Vertex i is read 1-based. With count 0 the block coordinates are used as they are; otherwise
// they go through the insert stack, and the turned radius is thrown away.
void point(const Mod_DWG& e, int32_t i, InsertStack& t, int32_t count, double& x, double& y) {
    x = e.X_Data(i);
    y = e.Y_Data(i);
    if (count > 0) {
        double r = 0;
        ScaleAndRotate(t, count, x, y, e.p_Radius, x, y, r);
    }
}

int32_t lastVertex(const Mod_DWG& e) {
    // Caps the last 1-based vertex by the X data actually held. For example, NoPoints 5 with four
    // stored values gives 3, so X_Data(4) is never read.
    return std::min<int32_t>(e.NoPoints, static_cast<int32_t>(e.All_X_Data().size()) - 1);
}

// The line family walked vertex by vertex: on a picture with the selected
// vertices marked, on the printer segment by segment.
void vertexWalk(const Mod_DWG& e, kvr::ui::DrawingSurface* surface, InsertStack& t, int32_t count, int32_t colour,
                const DWG_Selection* sel, const PrintTurn& turn, Errors::StepRunner& run) {
    const int32_t n = lastVertex(e);
    // With fewer than two vertices there is no segment. A lone vertex is not marked either.
    if (n < 1) return;
    double px = 0, py = 0;
    point(e, 1, t, count, px, py);
    if (sel && surface && (sel->Select_All() || sel->Selected(1))) mark(surface, px, py);
    for (int32_t i = 2; i <= n; ++i) {
        // Each segment is its own step, and a false answer from the runner ends the walk. An
        // overflow thrown before px and py are updated leaves them on the last good vertex, so the
        // next segment starts from there and skips the bad point.
        if (!run.step(quietOverflow([&] {
                double x = 0, y = 0;
                point(e, i, t, count, x, y);
                if (surface) {
                    drawClippedLine(*surface, px, py, x, y, static_cast<uint32_t>(colour));
                    if (sel && (sel->Select_All() || sel->Selected(i))) mark(surface, x, y);
                } else {
                    // On the printer the segment is passed on untransformed by the picture,
                    // together with the print turn for the printer routine to apply.
                    Module3::Print_CAD_Line(px, py, x, y, colour, turn.rotation, turn.centreX, turn.centreY);
                }
                px = x;
                py = y;
            })))
            return;
    }
}

void texts(const Mod_DWG& e, kvr::ui::DrawingSurface* surface, InsertStack& t, int32_t count, int32_t colour,
           const PrintTurn& turn, Errors::StepRunner& run) {
    // With no picture, the text goes to the program's printer object, used through the same
    // surface interface.
    kvr::ui::DrawingSurface& target = surface ? *surface : static_cast<kvr::ui::DrawingSurface&>(kvr::ui::Printer());
    if (!e.p_Font2Use().empty()) target.setFontName(e.p_Font2Use());
    target.setForeColor(static_cast<uint32_t>(colour));
    // Texts are written through the device context, in its text colour.
    target.hDC().SetTextColor(static_cast<uint32_t>(colour));
    // Bounded by both the vertex count and the number of texts, so every Text(i) used has a
    // position and a string.
    const int32_t n = std::min<int32_t>(lastVertex(e), static_cast<int32_t>(e.All_Text().size()) - 1);
    for (int32_t i = 1; i <= n; ++i) {
        if (!run.step(quietOverflow([&] {
                double x = 0, y = 0, h = 0, r = 0;
                ScaleText(t, count, e.X_Data(i), e.Y_Data(i), e.p_Size(), e.p_Rotation(), x, y, h, r);
                if (x >= NoValue || y >= NoValue) return;
                if (surface) {
                    // A non-zero ratio gives a wrap width of five text heights plus the ratio. For
                    // example, h 2 and ratio 3 give 13; a ratio of 0 passes 0.
                    const double wrap = e.p_Ratio() != 0 ? 5 * h + e.p_Ratio() : 0;
                    feature_Render::drawRotatedText(surface, x, y, e.Text(i), static_cast<float>(h),
                                                    static_cast<float>(r), static_cast<float>(wrap), 0, 2);
                } else {
                    Module3::Print_CAD_Text(x, y, e.Text(i), h, r, turn.rotation, turn.centreX, turn.centreY);
                }
            })))
            return;
    }
}

}  // namespace

namespace {

// Set_DrawStyle's answer, raising what its lookups raise.
int16_t drawStyleOf(const std::string& linetype, const std::string& layerKey) {
    int16_t style = 0;
    // The linetype as given, or its layer's upper-cased; copied only then.
    const std::string* given = &linetype;
    std::string ofLayer;
    // Only a 7-character linetype is lower-cased and compared, so "ByLayer" matches while "BYLAYER
    // " does not. A matching linetype whose layer is unknown stays as given and so falls through
    // to style 0.
    if (lower(linetype.size() == 7 ? linetype : std::string()) == "bylayer")
        if (const Lib_CADLayers::KVR_Layers* layer = Lib_CADLayers::Return_Layer_Details(layerKey)) {
            ofLayer = upper(layer->LineType);
            given = &ofLayer;
        }
    const std::string& lt = *given;
    // These comparisons are exact. "hidden" in lower case, or a "bylayer" left unresolved, gives
    // 0.
    if (lt == "HIDDEN" || lt == "DASHED") style = 1;
    else if (lt == "CENTRE" || lt == "CENTER") style = 3;
    else if (lt == "DASHED3") style = 4;
    return style;
}

}  // namespace

// A lookup that throws is reported under "Set_DrawStyle" and leaves the answer at 0, so callers
// always get a usable style.
int16_t Set_DrawStyle(const std::string& linetype, const std::string& layerKey) {
    int16_t style = 0;
    Errors::StepRunner run("Set_DrawStyle");
    run.step([&] { style = drawStyleOf(linetype, layerKey); });
    return style;
}

int32_t entityDrawColour(const Mod_DWG& entity, int32_t colourOverride) {
    // A layer colour is looked up only when both the override and the entity's colour are
    // negative. For example, override -1, entity -1 and layer colour 5 give 5; with no preview
    // table, or no such layer, the answer is 0, which is black.
    int32_t colour = colourOverride >= 0 ? colourOverride : entity.p_Colour;
    if (colour < 0) {
        colour = 0;
        if (CadPreviewLayerTable)
            if (const Lib_CADLayers::KVR_Layers* layer = CadPreviewLayerTable->find(entity.p_LayerKey))
                colour = layer->Colour;
    }
    return colour;
}

namespace {

enum class Kind { Point, Circle, Viewport, LineLike, Arc, Text, Hatch, Face, Other };

// The kind of an entity's kind text (interned: one comparison of addresses each).
Kind kindOf(const kvr::cad::CadText& k) {
    using kvr::cad::CadText;
    // Function-local statics are interned once, at first call. Each comparison after that matches
    // the entity's interned kind text by identity.
    static const CadText point("POINT"), circle("CIRCLE"), viewport("VIEWPORT"), polyline("POLYLINE"),
        spline("SPLINE"), line("LINE"), arc("ARC"), ellipse("ELLIPSE"), text("TEXT"), hatch("HATCH"), face("FACE");
    if (k == line || k == polyline || k == spline || k == ellipse) return Kind::LineLike;
    if (k == arc) return Kind::Arc;
    if (k == point) return Kind::Point;
    if (k == circle) return Kind::Circle;
    if (k == text) return Kind::Text;
    if (k == face) return Kind::Face;
    if (k == hatch) return Kind::Hatch;
    if (k == viewport) return Kind::Viewport;
    return Kind::Other;
}

// The line style through the run's table (keyed by the interned texts); a
// lookup that fails is left to Set_DrawStyle, which reports it as ever.
int16_t runDrawStyle(PreviewRun* r, const kvr::cad::CadText& linetypeText, const kvr::cad::CadText& layerKeyText) {
    if (!r) return Set_DrawStyle(linetypeText.str(), layerKeyText.str());
    // Adding one to each interned id keeps 0 free to mark an empty slot. A slot holds one linetype
    // and layer pair, so a pair that hashes to the same slot replaces it and is worked out again
    // later.
    const uint32_t linetype = linetypeText.id() + 1, layerKey = layerKeyText.id() + 1;
    // slotOf multiplies by a 64-bit odd constant and keeps the top five bits, so the slot is
    // always between 0 and 31.
    PreviewRun::Style& slot = r->styles[PreviewRun::slotOf(uint64_t(linetype) << 32 | layerKey)];
    if (slot.linetype == linetype && slot.layerKey == layerKey) return slot.style;
    try {
        slot = {linetype, layerKey, drawStyleOf(linetypeText.str(), layerKeyText.str())};
        return slot.style;
    } catch (...) {
        // A failed lookup is not cached. The slot is cleared and Set_DrawStyle runs the lookup
        // again, so its runner reports the error and answers 0.
        slot = {};
        return Set_DrawStyle(linetypeText.str(), layerKeyText.str());
    }
}

int32_t runDrawColour(PreviewRun* r, const Mod_DWG& e, const kvr::cad::CadText& layerKey, int32_t colourOverride) {
    // Only colours taken from the layer are cached, keyed by layer. An override or the entity's
    // own colour costs nothing to work out again.
    if (!r || colourOverride >= 0 || e.p_Colour >= 0) return entityDrawColour(e, colourOverride);
    const uint32_t key = layerKey.id() + 1;
    PreviewRun::Colour& slot = r->colours[PreviewRun::slotOf(key)];
    if (slot.layerKey != key) slot = {key, entityDrawColour(e, colourOverride)};
    return slot.colour;
}

void drawEntity(const Mod_DWG& e, kvr::ui::DrawingSurface* surface, InsertStack& t, int32_t count,
                int32_t colourOverride, const PrintTurn& turn, PreviewRun* previewRun, Errors::StepRunner& run) {
    (void)registered;
    PreviewStrokeBatch* batch = previewRun ? &previewRun->batch : nullptr;
    int32_t colour = 0;
    const DWG_Selection* sel = nullptr;
    int savedStyle = 0;
    // Colour, selection and line style come first as one step. If that step fails, the function
    // returns before anything is drawn and before the picture's style has been saved.
    if (!run.step([&] {
            colour = runDrawColour(previewRun, e, e.p_LayerKey, colourOverride);
            sel = selectionOf(e);
            if (surface) {
                surface->setForeColor(static_cast<uint32_t>(colour));
                savedStyle = surface->DrawStyle();
                surface->setDrawStyle(runDrawStyle(previewRun, e.p_Linetype, e.p_LayerKey));
            }
        }))
        return;
    // The line style is put back however the drawing ends.
    struct Restore {
        kvr::ui::DrawingSurface* s;
        int style;
        // Runs on every exit after the first step, including a throw from the drawing step, so the
        // picture's line style is put back.
        ~Restore() {
            if (s) s->setDrawStyle(style);
        }
    } restore{surface, savedStyle};
    const kvr::cad::CadText& kindText = e.KeyType;
    const Kind kind = kindOf(kindText);
    run.step(quietOverflow([&] {
        // Anything the batch does not take flushes the batched strokes first. That keeps the
        // drawing order: a text or circle after a polyline lands on top of it.
        if (batch && kind != Kind::LineLike && kind != Kind::Arc && kind != Kind::Face) batch->flush();
        if (kind == Kind::Point || kind == Kind::Circle) {
            double x = e.p_X1, y = e.p_Y1, r = e.p_Radius;
            if (count > 0) ScaleAndRotate(t, count, e.p_X1, e.p_Y1, e.p_Radius, x, y, r);
            if (kind == Kind::Point) {
                if (!surface) {
                    // A point is printed as a circle of its radius. The kind text is passed on so
                    // the printer routine can tell a point from a circle.
                    Module3::Print_CAD_Circle(x, y, r, colour, kindText, turn.rotation, turn.centreX, turn.centreY);
                } else if (sel) {
                    // A selected point is drawn only as its highlight mark, not as a pixel.
                    mark(surface, x, y);
                } else {
                    try {
                        surface->PSet(static_cast<float>(x), static_cast<float>(y), static_cast<uint32_t>(colour));
                    } catch (...) {
                    }
                }
            } else if (!surface) {
                Module3::Print_CAD_Circle(x, y, r, colour, kindText, turn.rotation, turn.centreX, turn.centreY);
            } else {
                if (sel) mark(surface, x, y);
                // Converts the radius to device pixels using the picture's client width over its
                // scale width. For example, r 10 on a picture 1000 pixels wide showing 100 world
                // units gives 100 pixels. Circles at or above LargestCirclePixels are skipped.
                const double pixels = std::fabs(r * surface->ClientWidth() / surface->ScaleWidth());
                if (pixels < LargestCirclePixels) try {
                        surface->Circle(x, y, std::fabs(r), static_cast<uint32_t>(colour));
                    } catch (...) {
                    }
            }
        } else if (kind == Kind::Viewport) {
            if (surface) {
                surface->Line(e.p_Min_X, e.p_Min_Y, e.p_Min_X + (e.p_Max_X - e.p_Min_X),
                              e.p_Min_Y + (e.p_Max_Y - e.p_Min_Y), 0xFFFFFFu, true, true);
            } else {
                // The printer path converts both corners to screen coordinates itself, because
                // drawPrinterLine takes screen positions.
                LIB_API::drawPrinterLine(static_cast<float>(RenderEngine::WorldToScreenX(e.p_Min_X)),
                                         static_cast<float>(RenderEngine::WorldToScreenY(e.p_Min_Y)),
                                         static_cast<float>(RenderEngine::WorldToScreenX(e.p_Max_X)),
                                         static_cast<float>(RenderEngine::WorldToScreenY(e.p_Max_Y)), 0, 1);
            }
        } else if (kind == Kind::LineLike || kind == Kind::Arc) {
            // Batched or direct drawing is used only when nothing is selected. A selected entity,
            // or printer output, goes through the vertex walk so each selected vertex can be
            // marked.
            if (surface && !sel) {
                if (batch) {
                    if (kind == Kind::Arc) DrawArcAPI(*batch, e, t, count, colour);
                    else DrawPolyLineAPI(*batch, e, t, count);
                } else if (kind == Kind::Arc) {
                    DrawArcAPI(*surface, e, t, count, colour);
                } else {
                    DrawPolyLineAPI(*surface, e, t, count);
                }
            } else {
                // The walk draws straight onto the picture, so any strokes already in the batch
                // must go first.
                if (batch) batch->flush();
                vertexWalk(e, surface, t, count, colour, sel, turn, run);
            }
        } else if (kind == Kind::Text) {
            texts(e, surface, t, count, colour, turn, run);
        } else if (kind == Kind::Hatch) {
            // Hatches appear only on a picture; the printer gets nothing for them.
            if (surface) DrawHatch(*surface, e, t, count);
        } else if (kind == Kind::Face) {
            // Faces are drawn only on a picture and only when unselected; a selected face draws
            // nothing.
            if (surface && !sel) {
                if (batch) DrawPolyLineAPI(*batch, e, t, count);
                else DrawPolyLineAPI(*surface, e, t, count);
            }
        }
    }));
}

}  // namespace

void Draw_CAD_Entity(const Mod_DWG& e, kvr::ui::DrawingSurface* surface, InsertStack& t, int32_t count, int32_t,
                     int32_t, int32_t colourOverride, const PrintTurn& turn) {
    // Each call gets its own runner, so errors are reported per entity under "Draw CAD Entity".
    Errors::StepRunner run("Draw CAD Entity");
    drawEntity(e, surface, t, count, colourOverride, turn, nullptr, run);
}

void Draw_CAD_Entity(const Mod_DWG& e, PreviewRun& run, InsertStack& t, int32_t count, int32_t colourOverride) {
    // The preview shares the run's runner for every entity and uses a default print turn, since it
    // never prints.
    drawEntity(e, &run.batch.surface(), t, count, colourOverride, {}, &run, run.entitySteps);
}

void DrawEntityVertexMarks(const Mod_DWG& e, kvr::ui::DrawingSurface* surface, InsertStack& t, int32_t count,
                           int32_t, int32_t, int32_t) {
    Errors::StepRunner run("Draw DXF");
    // Unlike selectionOf, this does not create the selection table. Without a table, or without an
    // entry for the entity, nothing is erased.
    const DWG_Selection* sel = CadSelection ? CadSelection->find(e.Handle()) : nullptr;
    const std::string& kind = e.KeyType;
    if (kind == "POINT" || kind == "CIRCLE") {
        run.step([&] {
            double x = 0, y = 0, r = 0;
            ScaleAndRotate(t, count, e.p_X1, e.p_Y1, e.p_Radius, x, y, r);
            if (surface && sel) mark(surface, x, y, true);
        });
    } else if (kind == "POLYLINE" || kind == "ARC" || kind == "ELLIPSE" || kind == "SPLINE" || kind == "LINE") {
        const int32_t n = lastVertex(e);
        if (n < 1) return;
        double px = 0, py = 0, r = 0;
        // Unlike the drawing path, the insert stack is applied even when count is 0. Transform
        // failures on the first vertex are not caught by the runner here.
        ScaleAndRotate(t, count, e.X_Data(1), e.Y_Data(1), e.p_Radius, px, py, r);
        for (int32_t i = 2; i <= n; ++i) {
            if (!run.step([&] {
                    double x = 0, y = 0;
                    ScaleAndRotate(t, count, e.X_Data(i), e.Y_Data(i), e.p_Radius, x, y, r);
                    if (surface && sel) {
                        // Each step erases both ends of its segment, so inner vertices are erased
                        // twice. That is harmless, because erasing paints in the background
                        // colour.
                        if (sel->Select_All() || sel->Selected(i - 1)) mark(surface, px, py, true);
                        if (sel->Select_All() || sel->Selected(i)) mark(surface, x, y, true);
                    }
                    px = x;
                    py = y;
                }))
                return;
        }
    }
}

void drawHighlightCross(kvr::ui::DrawingSurface& picture, double x, double y, bool highlight, bool kill) {
    if (highlight) {
        feature_Render::drawPointHighlight(picture, x, y, true, kill);
        return;
    }
    const double left = picture.ScaleLeft(), top = picture.ScaleTop();
    // The window test holds only when ScaleHeight is 0 or negative, with y growing upward from
    // bottom to top. For example, top 100 and height -50 accept y from 50 to 100.
    if (!(x >= left && x <= left + picture.ScaleWidth() && y >= top + picture.ScaleHeight() && y <= top)) return;
    // Both markers of the highlight, so nothing of it is left.
    for (size_t entry : {size_t(1), size_t(0)}) {
        const PlanPointStyle& s = PlanPointStyles[entry];
        drawCon32::drawPointSymbol(&picture, s.symbolKind, PlanPointSizes[entry], s.penWidth, picture.BackColor(), x,
                                   y);
    }
}

void DrawAttributeText(const CadAttributeText& a, kvr::ui::DrawingSurface* surface, const PrintTurn& turn) {
    if (!surface) {
        // The printer keeps the attribute's own colour, and the font is set only when one is
        // given.
        kvr::ui::PrinterObject& printer = kvr::ui::Printer();
        if (!a.font.empty()) printer.setFontName(a.font);
        printer.setForeColor(static_cast<uint32_t>(a.colour));
        Module3::Print_CAD_Text(a.x, a.y, a.text, a.size, a.rotation, turn.rotation, turn.centreX, turn.centreY);
        return;
    }
    if (!a.font.empty()) surface->setFontName(a.font);
    // On a picture the text is always black, whatever the attribute's colour.
    surface->setForeColor(0);
    feature_Render::drawRotatedText(surface, a.x, a.y, a.text, static_cast<float>(a.size),
                                    static_cast<float>(a.rotation), 0, 0, 2);
}

}  // namespace Lib_DWGImport
