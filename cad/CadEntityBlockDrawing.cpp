/*
 * Adapts the 2D CAD drawing functions to the CadBlockDrawing interface, so block drawing and
 * printing can hand each entity and attribute text to them. The caller's print rotation and centre
 * are bundled into a PrintTurn for each call.
 */
#include "CadEntityBlockDrawing.h"

#include "CadBlockDrawingSeam.h"
#include "CadEntityDrawing.h"

namespace Lib_DWGImport {

namespace {

class EntityDrawing final : public CadBlockDrawing {
public:
    void Draw_CAD_Entity(Mod_DWG& entity, kvr::ui::DrawingSurface* surface, InsertTransformStack& transforms,
                         int32_t count, int32_t fifth, int32_t highlightColour, int32_t colourOverride,
                         double& printRotation, double& printCentreX, double& printCentreY) override {
        Lib_DWGImport::Draw_CAD_Entity(entity, surface, transforms, count, fifth, highlightColour, colourOverride,
                                       PrintTurn{printRotation, printCentreX, printCentreY});
    }
    void DrawAttributeText(const CadBlockAttribute& a, kvr::ui::DrawingSurface* surface, InsertTransformStack&,
                           int32_t, double& printRotation, double& printCentreX, double& printCentreY) override {
        // Only the insertion point (Ip 0 and 1), size, rotation, text, font and colour are passed
        // on; the transform stack and count are ignored.
        CadAttributeText text;
        text.x = a.Ip(0);
        text.y = a.Ip(1);
        text.size = a.p_Size;
        text.rotation = a.p_Rotation;
        text.text = a.Text;
        text.font = a.p_Font;
        text.colour = a.p_Colour;
        Lib_DWGImport::DrawAttributeText(text, surface, PrintTurn{printRotation, printCentreX, printCentreY});
    }
};

}  // namespace

void registerCadEntityDrawing() {
    // Kept as a function-local static, so the registered pointer stays valid and repeated calls
    // register the same object.
    static EntityDrawing drawing;
    setCadBlockDrawing(&drawing);
}

}  // namespace Lib_DWGImport
