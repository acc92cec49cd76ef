#pragma once
// Whole triangulated models in plan: every triangle of a range that meets
// the view, in two sets (flagged and unflagged) with their own pens, surface
// colours and hatches, optional rotation, progress and cancelling; and the
// mesh of a model, each shared edge drawn once.
#include <array>
#include <cstdint>
#include <vector>

#include "DrawingSurface.h"
#include "FlatTriangleModelArrays.h"
#include "Progometer.h"

namespace REMODEL32 {

// The pen of one set of triangles: a solid line WidthMm wide (LineStyle 0),
// or one of the picture's broken line styles one pixel wide.
struct PlanPenStyle {
    float WidthMm = 0;
    uint32_t Colour = 0;
    int16_t LineStyle = 0;
};

// What to draw of the model and how. A set switch is 0 (not drawn),
// negative (drawn) or positive (drawn in the target's background colour,
// which erases it).
struct ModelPlanOptions {
    // Layer of the unflagged set (0) and of the flagged set (1).
    std::array<int16_t, 2> setLayers{0, 0};
    // Non-zero for a hidden layer, by layer number; layers beyond it are shown.
    std::vector<int16_t> hiddenLayers;
    int32_t firstTriangle = 1;
    int32_t lastTriangle = 0;  // 0 draws nothing
    PlanPenStyle styleFlagged;
    PlanPenStyle styleUnflagged;
    // Colour and hatch pattern (negative: solid) by surface number.
    std::vector<uint32_t> surfaceColours;
    std::vector<int16_t> surfaceHatches;
    bool flaggedFirst = true;
    int16_t showUnflagged = 0;
    int16_t showFlagged = -1;
    bool filled = false;
    bool edgesInFillColour = false;
    double rotationCentreX = 0;
    double rotationCentreY = 0;
    int32_t reserved = 0;
    kvr::ui::KVR_Progometer* progress = nullptr;
    bool dipArrow = false;
    bool noOutline = false;
};

// Draws triangles firstTriangle to lastTriangle of the model (its points,
// corners, flags and surfaces) on the picture, or on the printer for null,
// offsetX and offsetY taken off every corner. Errors go to the error
// reporter as "Drawing Triangles".
void drawModelPlan(kvr::ui::DrawingSurface* target, double offsetX, double offsetY,
                   const kvr::FlatTriangleModelArrays& model, ModelPlanOptions options);

// The edges of triangles 1 to triangleCount whose flag is non-zero, in the
// colour, an edge shared by two triangles once, an edge with neither end in
// the picture's window left out.
void drawTriangleMesh(kvr::ui::DrawingSurface& target, const kvr::FlatTriangleModelArrays& model,
                      int32_t triangleCount, uint32_t colour);

}  // namespace REMODEL32
