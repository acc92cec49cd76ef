#include "D3DXFont.h"

#include "Direct3DDevice8.h"

int D3DXFont::DrawText(const std::string& text, const RECT& rect, uint32_t format, D3DCOLOR colour) {
    if (!device_) d3dRaise(D3DERR_INVALIDCALL);
    return device_->drawText(*this, colour, text, rect, format);
}
