#pragma once
// Printer helpers shared by the plan drawings, the printed reports and the
// feature editors: the printer's page and pixel size in twips, lines and
// boxes, pens, rotated text, and ending a print job without losing its paper
// settings. They draw on the program's printer (kvr::ui::Printer()).
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "DrawingSurface.h"
#include "GdiDeviceContext.h"

// True when the printer reports more than 2 colours; set with the metrics.
extern bool PrinterIsColour;

namespace LIB_API {

// How printed lines are drawn: false through the printer's own line drawing in
// its scale units, true through the device context in pixels. Starts false.
extern bool useGdiPrinterLines;

// Printable width and height (twips) and twips per pixel across and down of a
// device; callers pass the members of PlanDrawContext. Also sets PrinterIsColour.
void getDeviceTwipMetrics(kvr::gdi::DeviceContext& dc, float& printableWidth, float& printableHeight,
                          float& twipsPerPixelX, float& twipsPerPixelY);

// A line from (x1, y1) to (x2, y2), or with `box` the outline of the
// rectangle with those corners, on the printer (coordinates from its scale
// origin). In device-context mode the selected pen draws and `colour` is unused.
void drawPrinterLine(float x1, float y1, float x2, float y2, uint32_t colour, int16_t box);

// Moves the printer device context's current position to (x, y) twips.
void printerMoveTo(float x, float y);

// Makes a pen and selects it into the printer's device context; returns the
// object selected before, or true (and changes nothing) when both optional
// arguments are missing. Style codes: 0 solid, 1 dash, 2 dot, 3 dash-dot,
// 4 dash-dot-dot (one pixel wide; code 0 with a width above 1 is a solid pen
// of that width); above 4 a solid pen code − 3 pixels wide.
std::variant<bool, kvr::gdi::HGDIOBJ> selectPrinterPen(std::optional<int32_t> styleCode,
                                                        std::optional<int32_t> colour, int16_t width);

// Draws text at an angle (degrees, anticlockwise) on the target, or on the
// printer when the target is null, in the target's font. On the printer the
// point is in scale units; with `scaled` set it is multiplied by scaleFactor
// and measured upwards from ScaleTop (y = 1e38 puts the text at the top edge),
// and the alignment factors shift it by fractions of the unrotated text's
// width and height.
void drawAngledTextGDI(kvr::ui::DrawingSurface* target, double x, double y, const std::string& text,
                       double angle, int16_t scaled, double scaleFactor, float hAlign, float vAlign);

// The description of the surface's current font for text drawn through its
// device context: the height (device pixels; negative for a character
// height), escapement and orientation given; weight, italics and face name
// (at most 32 characters) from the surface; character set and family bits
// from the font the device context holds; TrueType output only.
kvr::gdi::LogFont surfaceLogFont(kvr::ui::DrawingSurface& surface, kvr::gdi::DeviceContext& dc, int height,
                                 int escapement, int orientation);

// Ends the print job, keeping the paper size and orientation for the next one.
void endPrinterDoc();

}  // namespace LIB_API
