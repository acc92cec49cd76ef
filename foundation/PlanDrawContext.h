#pragma once
// The program-wide drawing state of the plan drawings, the printed feature
// tables and the section pictures: the printer's printable size and twips per
// pixel, the world window being drawn, the plan scale and origin, the grey
// drawing flag and the colour override of the background model's drawing.
// Reset to these values for each test.
#include <cstdint>

struct PlanDrawContextState {
    // Printable area of the printer page (twips) and printer twips per pixel;
    // filled by LIB_API::getDeviceTwipMetrics before each printed drawing.
    float printableWidth = 0;
    float printableHeight = 0;
    float twipsPerPixelX = 0;
    float twipsPerPixelY = 0;
    // The world window being drawn (metres).
    double viewMinX = 0;
    double viewMinY = 0;
    double viewMaxX = 0;
    double viewMaxY = 0;
    // Drawing units per metre.
    double planScale = 0;
    // The Easting and Northing that map to drawing coordinate 0 (they stay 0).
    double planOriginX = 0;
    double planOriginY = 0;
    // Draw everything in grey (stays false).
    bool greyDrawing = false;
    // Draw every item in overrideColour (the background model's drawing sets it).
    bool colourOverride = false;
    uint32_t overrideColour = 0;  // 0x00BBGGRR
};

// The one program-wide instance.
extern PlanDrawContextState PlanDrawContext;
