#pragma once
// One CAD entity drawn in plan on a picture scaled in world units or, with
// no picture, on the program's printer: its colour (override, entity, layer
// of the preview's layer table, black), its line style from its linetype,
// points, circles, viewports, line-like entities, arcs, texts, hatches and
// faces, with the marks of the selected vertices; and one block attribute's
// text.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CadGdiDrawing.h"
#include "CadInsertTransforms.h"
#include "DWG_Selection.h"
#include "DrawingSurface.h"
#include "Errors.h"
#include "KeyedTable.h"
#include "Lib_CADLayers.h"
#include "Mod_DWG.h"

namespace Lib_DWGImport {

// The picked entities by handle; Draw_CAD_Entity makes it (empty) when absent.
extern std::optional<Lib_CADLayers::KeyedTable<DWG_Selection>> CadSelection;
// The layers of the drawing shown in the CAD preview by layer key: the
// colour of entities drawn by layer.
extern std::optional<Lib_CADLayers::LayerTable> CadPreviewLayerTable;

// The print turn that the printer path hands on.
struct PrintTurn {
    double rotation = 0, centreX = 0, centreY = 0;
};

// The line style of a linetype: "bylayer" (any case) takes the layer's
// linetype upper-cased; then "HIDDEN" and "DASHED" 1, "CENTRE" and "CENTER"
// 3, "DASHED3" 4, anything else (compared exactly) 0.
int16_t Set_DrawStyle(const std::string& linetype, const std::string& layerKey);

// The colour an entity draws in: the override when 0 or more, else its own;
// a negative colour is the preview layer's colour, or black without one.
int32_t entityDrawColour(const Mod_DWG& entity, int32_t colourOverride);

// Draws the entity (block coordinates through the insert stack) on the
// picture, or on the printer when `surface` is null. The picture's line
// style is put back afterwards; ForeColor and font stay as set. fifth is not
// read; highlightColour is not read (the plan's highlight marker has its own
// style). Errors are reported as "Draw CAD Entity".
void Draw_CAD_Entity(const Mod_DWG& entity, kvr::ui::DrawingSurface* surface, InsertStack& transforms,
                     int32_t count, int32_t fifth, int32_t highlightColour, int32_t colourOverride,
                     const PrintTurn& turn = {});

// One preview drawing of many entities on a picture: the batch its
// line-like entities are gathered in, and what it works out once for the
// entities that share them (the line style of a linetype on a layer, the
// colour of a layer), the layers and the preview's layer table being
// unchanged while it draws.
struct PreviewRun {
    explicit PreviewRun(kvr::ui::DrawingSurface& picture) : batch(picture) {}
    PreviewStrokeBatch batch;
    // The steps of every entity drawn in the run (reported as each entity's
    // own runner would report them).
    Errors::StepRunner entitySteps{"Draw CAD Entity"};
    // Keyed by the texts' numbers plus one (interned texts: the same text is
    // the same number; 0: an empty slot).
    struct Style {
        uint32_t linetype = 0, layerKey = 0;
        int16_t style = 0;
    };
    struct Colour {
        uint32_t layerKey = 0;
        int32_t colour = 0;
    };
    // The slot of a key: a multiplicative hash's top bits.
    static constexpr int SlotBits = 5;
    static size_t slotOf(uint64_t key) { return size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - SlotBits)); }
    Style styles[1 << SlotBits];
    Colour colours[1 << SlotBits];
};

// The same on the run's picture, the line-like entities gathered into its
// batch where it takes them; anything else drawn after what it holds.
void Draw_CAD_Entity(const Mod_DWG& entity, PreviewRun& run, InsertStack& transforms, int32_t count,
                     int32_t colourOverride);

// Takes the marks of the entity's selected vertices off the picture (paints
// them in its background colour), without the entity (inner vertices of a
// line are done twice).
void DrawEntityVertexMarks(const Mod_DWG& entity, kvr::ui::DrawingSurface* surface, InsertStack& transforms,
                           int32_t count, int32_t fifth, int32_t highlightColour, int32_t seventh);

// The highlight cross of a world point on a picture: with highlight, the
// plan's highlight marker (in the background colour with kill); without, the
// marker painted once in the background colour. Nothing outside the
// picture's window.
void drawHighlightCross(kvr::ui::DrawingSurface& picture, double x, double y, bool highlight, bool kill);

// One attribute text of a block insert, at its own insertion point, height
// and rotation (radians).
struct CadAttributeText {
    double x = 0, y = 0;
    double size = 0;
    double rotation = 0;
    std::string text;
    std::string font;  // empty: the target's font stays
    int32_t colour = 0;
};

// On a picture in black (whatever its colour), on the printer in its colour;
// no insert transform applies.
void DrawAttributeText(const CadAttributeText& attribute, kvr::ui::DrawingSurface* surface,
                       const PrintTurn& turn = {});

}  // namespace Lib_DWGImport
