#pragma once
// Text drawn over a frame: the text is laid out in the rectangle with the
// DT_ format flags, rendered with the font into a picture and laid over the
// bound back buffer with the colour's alpha (no depth test, no lighting).
#include <cstdint>
#include <string>

#include <QImage>

#include "D3DTypes.h"

class GlContext;
class QFont;

namespace GlTextOverlay {

// The text as a picture of the rectangle's size (the text's own size with
// DT_NOCLIP), in the colour, transparent elsewhere; `height` receives the
// laid-out text's height in pixels.
QImage render(const QFont& font, D3DCOLOR colour, const std::string& text, const RECT& rect, uint32_t format,
              int* height);

// Draws `image` with its top left at (x, y) of a back buffer of width × height pixels.
void draw(GlContext& gl, const QImage& image, int x, int y, uint32_t width, uint32_t height);

}  // namespace GlTextOverlay
