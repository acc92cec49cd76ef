#pragma once
// A device context as the program's plan drawing code addresses it: device
// capabilities, a current position, selected pen and font objects, background
// mode, text colour, lines and text output in device pixels. The base class
// keeps the state; a subclass draws (PainterDeviceContext over a QPainter) or
// reports fixed capabilities (tests).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QPainter;
class QPaintDevice;

namespace kvr::gdi {

// Device capability indices.
enum DeviceCap : int {
    HORZSIZE = 4,    // width in millimetres
    VERTSIZE = 6,    // height in millimetres
    HORZRES = 8,     // width in pixels
    VERTRES = 10,    // height in pixels
    NUMCOLORS = 24,  // number of colours of the device
    LOGPIXELSX = 88, // pixels per inch across
    LOGPIXELSY = 90, // pixels per inch down
};

// Pen styles and types.
enum PenStyle : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5 };
inline constexpr int PS_COSMETIC = 0x00000000;
inline constexpr int PS_GEOMETRIC = 0x00010000;
inline constexpr int PS_STYLE_MASK = 0x0000000F;
inline constexpr int PS_TYPE_MASK = 0x000F0000;

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Font weights, output precision and the family bits of pitch-and-family.
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr int OUT_TT_ONLY_PRECIS = 7;
inline constexpr int LF_FACESIZE = 32;

struct LogPen {
    int style = PS_SOLID;       // style bits with the pen type bits
    int width = 1;              // device pixels
    uint32_t colour = 0;        // 0x00BBGGRR
    int penStyle() const { return style & PS_STYLE_MASK; }
    bool geometric() const { return (style & PS_TYPE_MASK) == PS_GEOMETRIC; }
};

struct LogFont {
    int height = 0;        // negative: character height; positive: cell height (pixels)
    int escapement = 0;    // tenths of a degree, anticlockwise
    int orientation = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    int charSet = 0;
    int outPrecision = 0;
    int pitchAndFamily = 0;
    std::string faceName;
};

struct TextMetric {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int charSet = 0;
    int pitchAndFamily = 0;
};

struct Size {
    int cx = 0;
    int cy = 0;
};

// A drawing object: a pen or a font.
class GdiObject {
public:
    virtual ~GdiObject() = default;
};
class Pen final : public GdiObject {
public:
    explicit Pen(const LogPen& lp) : logPen(lp) {}
    LogPen logPen;
};
class Font final : public GdiObject {
public:
    explicit Font(const LogFont& lf) : logFont(lf) {}
    LogFont logFont;
};
using HGDIOBJ = std::shared_ptr<GdiObject>;

// A pen of the given type and style bits, width and solid colour.
HGDIOBJ ExtCreatePen(int style, int width, uint32_t colour);
HGDIOBJ CreateFontIndirect(const LogFont& lf);
// The description of a pen object; none for a null handle or another object.
std::optional<LogPen> GetPenObject(const HGDIOBJ& obj);
std::optional<LogFont> GetFontObject(const HGDIOBJ& obj);

class DeviceContext {
public:
    DeviceContext();
    virtual ~DeviceContext() = default;

    virtual int GetDeviceCaps(int index) const = 0;

    // Selects a pen or font; returns the object of that kind selected before.
    HGDIOBJ SelectObject(const HGDIOBJ& obj);
    const HGDIOBJ& currentPen() const { return pen_; }
    const HGDIOBJ& currentFont() const { return font_; }
    LogPen penDescription() const;
    LogFont fontDescription() const;

    // Moves the current position; returns the previous one.
    void MoveToEx(int x, int y, int* oldX = nullptr, int* oldY = nullptr);
    // A line from the current position to (x, y) in the selected pen; (x, y)
    // becomes the current position.
    void LineTo(int x, int y);
    // The arc of the ellipse in the box (left, top) to (right, bottom) from
    // the ray towards (xs, ys) anticlockwise to the ray towards (xe, ye), in
    // the selected pen, not filled; equal rays give the whole ellipse.
    void Arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
    int currentX() const { return x_; }
    int currentY() const { return y_; }

    int SetBkMode(int mode);
    int bkMode() const { return bkMode_; }
    uint32_t SetTextColor(uint32_t colour);
    uint32_t textColor() const { return textColour_; }
    // Whether text is drawn with smoothed edges (the default). Without,
    // text written a second time in the background colour takes away every
    // pixel the first writing set.
    bool SetTextSmoothing(bool on) {
        const bool old = textSmoothing_;
        textSmoothing_ = on;
        return old;
    }
    bool textSmoothing() const { return textSmoothing_; }

    // Text with its cell's top-left corner at (x, y), turned about that
    // corner by the selected font's escapement.
    void TextOut(int x, int y, const std::string& text);
    // Width and height of the text in the selected font, unrotated.
    virtual Size GetTextExtentPoint32(const std::string& text);
    virtual TextMetric GetTextMetrics();

protected:
    virtual void drawLine(int x1, int y1, int x2, int y2) {}
    // An arc of the ellipse in the box, angles in degrees anticlockwise from east.
    virtual void drawArc(int left, int top, int right, int bottom, double startDeg, double spanDeg) {}
    virtual void drawText(int x, int y, const std::string& text) {}

private:
    HGDIOBJ pen_;
    HGDIOBJ font_;
    int x_ = 0;
    int y_ = 0;
    int bkMode_ = OPAQUE;
    uint32_t textColour_ = 0;
    bool textSmoothing_ = true;
};

// A device context that draws on a QPainter in the device's own pixels.
// Capabilities come from the paint device; the colour count is the owner's
// to say (a colour printer reports 256, a monochrome one 2).
class PainterDeviceContext final : public DeviceContext {
public:
    PainterDeviceContext(QPaintDevice* device, QPainter* painter, int numColors);
    void setPainter(QPainter* painter) { painter_ = painter; }
    void setNumColors(int n) { numColors_ = n; }

    int GetDeviceCaps(int index) const override;
    Size GetTextExtentPoint32(const std::string& text) override;
    TextMetric GetTextMetrics() override;

protected:
    void drawLine(int x1, int y1, int x2, int y2) override;
    void drawArc(int left, int top, int right, int bottom, double startDeg, double spanDeg) override;
    void drawText(int x, int y, const std::string& text) override;

private:
    QPaintDevice* device_;
    QPainter* painter_;
    int numColors_;
};

}  // namespace kvr::gdi
