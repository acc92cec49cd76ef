/*
 * Turns world coordinates into picture pixels and draws on a DrawingSurface. scaleToFit writes the
 * picture's ScaleLeft, ScaleTop, ScaleWidth and ScaleHeight, and worldToPixel reads those same
 * four values back, so a point converted after a fit lands inside the client area. drawLineOrBox
 * converts through worldToPixel when `convert` is set, passes its colour through translateColour,
 * and puts ForeColor back afterwards. splitTextToWidth measures only through the TextMeasure
 * interface; the DrawingSurface overload wraps the target, or the printer, in one.
 */
#include "LIB_DRAW.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <limits>

#include "PlanSupport.h"

namespace LIB_DRAW {

using kvr::plan::roundToInt32;
using kvr::plan::sign;

void scaleToFit(DrawingSurface& picture, double minX, double maxX, double minY, double maxY, double margin) {
    // The scale is reset first, so every early return below leaves the default scale.
    picture.resetScale();
    const double sw = picture.ScaleWidth(), sh = picture.ScaleHeight();
    if (sw * sh == 0) return;
    const double W = (maxX - minX) + 2 * margin, H = (maxY - minY) + 2 * margin;
    // The negated test also rejects NaN, and it rejects a negative product, where one extent is
    // inverted.
    if (!(W * H >= 0.00001)) return;
    if (std::abs(W) >= 1e20 || std::abs(H) >= 1e20) return;
    // The extent's centre, since W and H include both margins: minX 0, maxX 100, margin 10 gives W
    // 120 and cx 50.
    const double cx = minX + W / 2 - margin, cy = minY + H / 2 - margin;
    const double rx = std::abs(W / sw), ry = std::abs(H / sh);
    // The axis needing more units per twip governs. On a 1000 by 500 twip picture with W 120 and H
    // 40, rx is 0.12 and ry is 0.08, so width governs. ScaleHeight becomes -60 (negative for y
    // upward), and with cy 10, ScaleTop becomes 40.
    if (rx > ry) {
        picture.setScaleWidth(W);
        picture.setScaleLeft(minX - margin);
        picture.setScaleHeight(-sign(H) * W * sh / sw);
        picture.setScaleTop(cy - picture.ScaleHeight() / 2);
    } else {
        // Height governs: the width is widened to keep the same units per twip and is centred on
        // cx.
        picture.setScaleWidth(std::abs(H) * sw / sh);
        picture.setScaleLeft(cx - picture.ScaleWidth() / 2);
        picture.setScaleHeight(-H);
        picture.setScaleTop(maxY + margin);
    }
}

void worldToPixel(double x, double y, DrawingSurface& picture, int32_t& pixelX, int32_t& pixelY) {
    const double pixelWidth = std::abs(double(picture.ClientWidth()));
    const double pixelHeight = std::abs(double(picture.ClientHeight()));
    const double px = (x - picture.ScaleLeft()) * pixelWidth / picture.ScaleWidth();
    // Uses ScaleTop minus y, so a world y above ScaleTop gives a negative pixel row. With
    // ScaleLeft -10, ScaleWidth 120 and 600 pixels across, x 50 maps to pixel 300.
    const double py = (picture.ScaleTop() - y) * pixelHeight / std::abs(picture.ScaleHeight());
    roundToInt32(px, pixelX);
    roundToInt32(py, pixelY);
}

void drawLineOrBox(DrawingSurface* picture, double x1, double y1, double x2, double y2, bool convert,
                   int64_t colour, bool box) {
    if (!picture) return;
    const uint32_t remembered = picture->ForeColor();
    // A colour of -1 draws in the picture's current ForeColor.
    if (colour != -1) picture->setForeColor(translateColour(colour));
    int32_t p1x = 0, p1y = 0, p2x = 0, p2y = 0;
    if (convert) {
        worldToPixel(x1, y1, *picture, p1x, p1y);
        worldToPixel(x2, y2, *picture, p2x, p2y);
    } else {
        roundToInt32(x1, p1x);
        roundToInt32(y1, p1y);
        roundToInt32(x2, p2x);
        roundToInt32(y2, p2y);
    }
    if (box) {
        // Without an active painter the box is skipped silently, while a line still goes through
        // pixelLine.
        if (QPainter* p = picture->activePainter(); p && p->isActive()) {
            p->save();
            p->setRenderHint(QPainter::Antialiasing, false);
            // The picture's pen mode holds for boxes as for lines: a box
            // drawn twice in an XOR mode leaves the picture as it was.
            const int mode = picture->DrawMode();
            // Mode 6 inverts the destination, 7 XORs the pen with it, 10 applies XNOR, and any
            // other mode paints normally.
            p->setCompositionMode(mode == 6    ? QPainter::RasterOp_NotDestination
                                  : mode == 7  ? QPainter::RasterOp_SourceXorDestination
                                  : mode == 10 ? QPainter::RasterOp_NotSourceXorDestination
                                               : QPainter::CompositionMode_SourceOver);
            p->setPen(picture->statePen(picture->ForeColor()));
            p->setBrush(picture->stateFillBrush());
            // The outline runs through the two corners' own pixels, whichever
            // way the box was dragged: a stroked rectangle covers its size
            // plus the pen, so the rectangle spans the corners' distance. A
            // box at most two pixels wide or high is all outline: its pixels
            // are filled, each once, so that an XOR pen takes it back.
            const int left = std::min(p1x, p2x), right = std::max(p1x, p2x);
            const int top = std::min(p1y, p2y), bottom = std::max(p1y, p2y);
            // Corners (10,10) and (11,20) are one pixel apart across, so a 2 by 11 pixel block is
            // filled.
            if (right - left <= 1 || bottom - top <= 1)
                p->fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), p->pen().color());
            else
                p->drawRect(QRect(left, top, right - left, bottom - top));
            // Restoring drops the composition mode, pen and brush, so later drawing on the painter
            // is unaffected.
            p->restore();
        }
    } else {
        picture->pixelLine(p1x, p1y, p2x, p2y);
    }
    picture->setForeColor(remembered);
}

int32_t contrastingColour(int32_t colour, int32_t background, bool keep) {
    if (keep) return colour;
    // Division truncating toward zero, remainder with the dividend's sign.
    auto parts = [](int32_t v, int32_t& r, int32_t& g, int32_t& b) {
        r = v % 256;
        g = (v / 256) % 256;
        b = v / 65536;
    };
    int32_t r, g, b, rb, gb, bb;
    parts(colour, r, g, b);
    parts(background, rb, gb, bb);
    // Colour 0x000010 on black is within 50 in all three channels, so it returns 239 + 255*256 +
    // 255*65536, that is 0xFFFFEF.
    if (std::abs(r - rb) <= 50 && std::abs(g - gb) <= 50 && std::abs(b - bb) <= 50)
        return (255 - r) + (255 - g) * 256 + (255 - b) * 65536;
    return colour;
}

uint32_t translateColour(int64_t colour) {
    if (colour >= 0 && colour <= 0xFFFFFF) return static_cast<uint32_t>(colour);
    // A negative value is taken in two's complement, so only its low 24 bits form the index.
    const int index = static_cast<int>(static_cast<uint64_t>(colour) & 0xFFFFFF);
    // The classic colours of the system-colour indices, then the palette's
    // where the desktop has one.
    static constexpr uint32_t Classic[] = {
        0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000,
        0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000,
        0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xD77800,
        0xF0F0F0};
    auto rgb = [](const QColor& c) {
        return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 |
               static_cast<uint32_t>(c.blue()) << 16;
    };
    // The palette is read only while a QGuiApplication exists, and it overrides just these six
    // indices; every other index uses the table.
    if (qGuiApp) {
        const QPalette pal = QGuiApplication::palette();
        switch (index) {
        case 5: return rgb(pal.color(QPalette::Base));
        case 8: return rgb(pal.color(QPalette::Text));
        case 13: return rgb(pal.color(QPalette::Highlight));
        case 14: return rgb(pal.color(QPalette::HighlightedText));
        case 15: return rgb(pal.color(QPalette::Button));
        case 18: return rgb(pal.color(QPalette::ButtonText));
        default: break;
        }
    }
    // An index past the table gives black.
    if (index >= 0 && index < static_cast<int>(std::size(Classic))) return Classic[index];
    return 0;
}

void splitTextToWidth(TextMeasure& measure, const std::string& text, float maxWidth, bool breakAnywhere,
                      bool restMayWrap, std::string& firstLine, std::string& rest) {
    const auto width = [&](const std::string& s) { return static_cast<float>(measure.textWidth(s)); };
    if (width(text) <= maxWidth) {
        firstLine = text;
        rest.clear();
        return;
    }
    // Widths grow with the length, so the longest fitting start is found by
    // halving: long texts are split in few measurements.
    size_t n = 1, high = std::max<size_t>(text.size(), 1) - 1;
    while (n < high) {
        // mid rounds up so that n = mid always moves the search forward.
        const size_t mid = n + (high - n + 1) / 2;
        if (width(text.substr(0, mid)) <= maxWidth)
            n = mid;
        else
            high = mid - 1;
    }
    // from(p) is the text from 1-based position p on, and is empty once p is past the end.
    const auto from = [&](size_t p) { return p <= text.size() ? text.substr(p - 1) : std::string(); };
    if (!breakAnywhere) {
        for (const char mark : {' ', '-'}) {
            size_t p = 0;
            // Scans back from the last fitting character; a mark at the very first position is
            // never used as the break.
            for (size_t i = n; i >= 2; --i)
                if (text[i - 1] == mark) {
                    p = i;
                    break;
                }
            if (p != 0 && (restMayWrap || width(from(p + 1)) <= maxWidth)) {
                // For "ab cd ef" with six characters fitting, the space is at position 6, giving
                // "ab cd" and rest "ef". A hyphen would stay on the first line.
                firstLine = text.substr(0, mark == ' ' ? p - 1 : p);
                rest = from(p + 1);
                return;
            }
        }
    }
    firstLine = text.substr(0, n);
    rest = from(n + 1);
    // Leading spaces of the rest are stripped only on this forced break.
    size_t k = 0;
    while (k < rest.size() && rest[k] == ' ') ++k;
    rest.erase(0, k);
}

void splitTextToWidth(DrawingSurface* target, const std::string& text, float maxWidth, bool breakAnywhere,
                      bool restMayWrap, std::string& firstLine, std::string& rest) {
    struct SurfaceMeasure final : TextMeasure {
        explicit SurfaceMeasure(DrawingSurface& s) : surface(s) {}
        double textWidth(const std::string& t) override { return surface.TextWidth(t); }
        DrawingSurface& surface;
    } measure(kvr::plan::targetOrPrinter(target));
    splitTextToWidth(measure, text, maxWidth, breakAnywhere, restMayWrap, firstLine, rest);
}

}  // namespace LIB_DRAW
