#pragma once
// A font for text drawn over a frame, made from a window font. DrawText
// between Begin and End (or on its own) draws one text into a rectangle of
// the back buffer with the colour's alpha.
#include <memory>
#include <string>

#include <QFont>

#include "D3DTypes.h"

class Direct3DDevice8;

class D3DXFont {
public:
    D3DXFont(std::shared_ptr<Direct3DDevice8> device, const QFont& font) : device_(std::move(device)), font_(font) {}

    void Begin() { begun_ = true; }
    void End() { begun_ = false; }
    // Draws `text` in `rect` (pixels) with the DT_ format flags; returns the text's height in pixels.
    int DrawText(const std::string& text, const RECT& rect, uint32_t format, D3DCOLOR colour);

    const QFont& font() const { return font_; }
    bool begun() const { return begun_; }

private:
    std::shared_ptr<Direct3DDevice8> device_;
    QFont font_;
    bool begun_ = false;
};
