#pragma once
// The two drawing routines that block drawing and block printing
// (DWG_Block_Module::Draw_Block, Redraw and PrintBlock) hand each entity and
// each attribute of a block reference to. The 2D CAD entity drawing registers
// its implementation here; until one is registered, a block drawing that
// reaches an entity raises error 5 ("CAD entity drawing is not available"),
// which the drawing reports under its own title, so nothing is silently left
// undrawn.
//
// Both routines take the drawing target (a picture, or null for the
// program's printer), the insert transform stack with its depth (entries 1 to
// count, the innermost last; the drawing may write 1 into a zero scale of an
// entry) and the print rotation and centre, which only the printer path reads.
#include <cstdint>
#include <type_traits>
#include <utility>

#include "DWG_Block.h"
#include "Mod_DWG.h"

namespace kvr::ui {
class DrawingSurface;
}

namespace Lib_DWGImport {

// One attribute of a block reference, as the entity record keeps it.
using CadBlockAttribute =
    std::remove_cvref_t<decltype(std::declval<const Mod_DWG&>().attributes().items().front().second)>;

class CadBlockDrawing {
public:
    virtual ~CadBlockDrawing() = default;

    // Draws one entity. `fifth` is handed on unread; `highlightColour` is the
    // colour of the marks of selected vertices; `colourOverride` is the
    // drawing colour when 0 or more, else the entity's own colour rule holds.
    virtual void Draw_CAD_Entity(Mod_DWG& entity, kvr::ui::DrawingSurface* surface, InsertTransformStack& transforms,
                                 int32_t count, int32_t fifth, int32_t highlightColour, int32_t colourOverride,
                                 double& printRotation, double& printCentreX, double& printCentreY) = 0;

    // Draws one attribute text of a block reference at its own insertion
    // point, size and rotation (the stack is handed on, not applied).
    virtual void DrawAttributeText(const CadBlockAttribute& attribute, kvr::ui::DrawingSurface* surface,
                                   InsertTransformStack& transforms, int32_t count, double& printRotation,
                                   double& printCentreX, double& printCentreY) = 0;
};

// Registers the drawing (null: none); the caller keeps it alive while registered.
void setCadBlockDrawing(CadBlockDrawing* drawing);
// The registered drawing, or null.
CadBlockDrawing* cadBlockDrawing();
// The registered drawing; raises error 5 "CAD entity drawing is not
// available" when there is none.
CadBlockDrawing& requireCadBlockDrawing();

}  // namespace Lib_DWGImport
