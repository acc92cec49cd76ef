// Rotated multi-line text: see RotatedText.h.
#include "RotatedText.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "LIB_API_Printer.h"
#include "LIB_DRAW.h"
#include "PlanDrawContext.h"
#include "PlanSupport.h"
#include "drawCon32.h"

namespace feature_Render {

namespace {

using kvr::ui::DrawingSurface;

constexpr double Pi = std::numbers::pi;
constexpr double TrialSize = 2048;
constexpr int32_t UnlimitedLines = 32000;

// Puts the target's font name and size back however the routine ends.
class FontKeeper {
public:
    explicit FontKeeper(DrawingSurface& s) : s_(s), name_(s.FontName()), size_(s.FontSize()) {}
    ~FontKeeper() {
        s_.setFontName(name_);
        s_.setFontSize(size_);
    }
    FontKeeper(const FontKeeper&) = delete;
    FontKeeper& operator=(const FontKeeper&) = delete;
    const std::string& name() const { return name_; }

private:
    DrawingSurface& s_;
    std::string name_;
    double size_;
};

// The device's cell metrics of the target's font at its current size; none
// when the device gives no sound ones. Only their ratios are used, so the
// font is measured at no more than MetricsPixels: a printer's pixels at the
// trial size would overflow the device's metrics.
constexpr double MetricsPixels = 4000;
bool readMetrics(DrawingSurface& s, kvr::gdi::TextMetric& out) {
    using namespace kvr::gdi;
    DeviceContext& dc = s.hDC();
    const double pixels =
        std::min(MetricsPixels, std::abs(std::nearbyint(s.FontSize()) * dc.GetDeviceCaps(LOGPIXELSY) / 72.0));
    if (!(pixels >= 1)) return false;
    const HGDIOBJ font = CreateFontIndirect(LIB_API::surfaceLogFont(s, dc, -int(std::lround(pixels)), 0, 0));
    const HGDIOBJ previous = dc.SelectObject(font);
    out = dc.GetTextMetrics();
    if (previous) dc.SelectObject(previous);
    return out.ascent > 0 && out.descent >= 0 && out.height > 0;
}

// The text split into lines at line feeds, each wrapped to wrapWidth when
// that is above 0; splitting stops once the count passes maxLines.
std::vector<std::string> splitLines(DrawingSurface* target, const std::string& text, float wrapWidth,
                                    bool breakAnywhere, size_t maxLines) {
    std::vector<std::string> lines;
    lines.reserve(50);
    std::string rest = text;
    while (!rest.empty() && lines.size() <= maxLines) {
        const size_t feed = rest.find('\n');
        const std::string paragraph = rest.substr(0, feed);
        if (wrapWidth > 0) {
            std::string head, tail;
            LIB_DRAW::splitTextToWidth(target, paragraph, wrapWidth, breakAnywhere, true, head, tail);
            lines.push_back(head);
            while (!tail.empty() && lines.size() <= maxLines) {
                const std::string left = tail;
                LIB_DRAW::splitTextToWidth(target, left, wrapWidth, breakAnywhere, true, head, tail);
                lines.push_back(head);
            }
        } else {
            lines.push_back(paragraph);
        }
        rest = feed == std::string::npos ? std::string() : rest.substr(feed + 1);
    }
    return lines;
}

bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

void drawRotatedText(DrawingSurface* target, double x, double y, const std::string& text, float height,
                     float rotation, float wrapWidth, float boxHeight, float minPixelHeight) {
    const bool printer = target == nullptr;
    if (text.empty() || text.size() > MaxRotatedTextLength) return;
    if (!finite({x, y, height, rotation, wrapWidth, boxHeight, minPixelHeight})) return;
    DrawingSurface& s = kvr::plan::targetOrPrinter(target);
    const double scale = PlanDrawContext.planScale;
    if (printer && !(scale > 0 && std::isfinite(scale) && PlanDrawContext.twipsPerPixelX > 0 &&
                     PlanDrawContext.twipsPerPixelY > 0))
        return;

    // A target without height, and text too small to read, get nothing.
    const double targetPixels = printer ? std::trunc(s.Height()) / PlanDrawContext.twipsPerPixelX
                                        : s.Height() / s.TwipsPerPixelX();
    if (!(targetPixels > 1)) return;
    if (printer) {
        if (float(height * scale) < 2 * PlanDrawContext.twipsPerPixelY) return;
    } else {
        if (s.ScaleHeight() == 0) return;
        const float pixels = float(std::abs(height * s.Height() / s.ScaleHeight() / s.TwipsPerPixelY()));
        if (pixels < minPixelHeight) return;
    }

    FontKeeper kept(s);
    const double wanted = printer ? height * scale : height;
    // Steps on the printer that fail are passed over; on a picture they end the routine.
    const auto step = [printer](auto&& f) {
        if (printer)
            kvr::plan::quietly(f);
        else
            f();
    };

    // The size that gives the wanted height, from a large trial size, then
    // widened from the cell to the character height of the device's font.
    // The trial size is kept within what the device measures soundly (a
    // printer of many pixels to the inch overflows at 2048 points).
    double size = 0;
    step([&] {
        const int dpi = s.hDC().GetDeviceCaps(kvr::gdi::LOGPIXELSY);
        const double trialSize = dpi > 0 ? std::min(TrialSize, MetricsPixels * 72 / dpi) : TrialSize;
        s.setFontName(kept.name());
        s.setFontSize(trialSize);
        const double trial = std::abs(s.TextHeight(""));
        if (trial > 0) size = s.FontSize() * wanted / trial;
    });
    if (!(size != 0 && std::isfinite(size))) return;
    kvr::gdi::TextMetric tm;
    bool metrics = false;
    double descentOffset = 0;
    step([&] { metrics = readMetrics(s, tm); });
    if (!metrics) return;
    size = size * (tm.height + tm.descent) / tm.ascent;
    descentOffset = double(height) * tm.descent / tm.height;

    size = std::min(size, TrialSize);
    double lineHeight = 0;
    step([&] {
        if (size < 8) {
            s.setFontSize(size);
            s.setFontName(kept.name());
        }
        s.setFontSize(printer ? size : std::abs(size));
        lineHeight = std::abs(s.TextHeight(""));
    });

    double wrap = wrapWidth, box = boxHeight;
    if (printer) wrap *= scale, box *= scale;
    int32_t maxLines = UnlimitedLines;
    if (wrap > 0 && box > 0 && lineHeight > 0)
        maxLines = int32_t(std::clamp(std::floor(box / lineHeight), 1.0, double(UnlimitedLines)));

    // Words first; when they take more lines than the box holds, any character.
    std::vector<std::string> lines;
    step([&] { lines = splitLines(target, text, float(wrap), false, size_t(maxLines)); });
    if (lines.size() > size_t(maxLines)) step([&] { lines = splitLines(target, text, float(wrap), true, size_t(maxLines)); });
    if (lines.size() > size_t(maxLines)) lines.resize(size_t(maxLines));

    const double across = printer ? s.Width() : std::abs(s.ScaleWidth());
    const double down = printer ? s.Height() : std::abs(s.ScaleHeight());
    const double lineStep = printer ? lineHeight / scale : lineHeight;
    const double degrees = rotation * 180 / Pi;
    const bool upright = std::abs(rotation - Pi / 2) < 0.0005 || std::abs(rotation - 3 * Pi / 2) < 0.0005;
    double ox = x, oy = y;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            if (upright) {
                ox += lineStep * kvr::plan::sign(std::sin(rotation));
            } else {
                ox += lineStep * std::sin(rotation);
                oy -= lineStep * std::cos(rotation);
            }
        }
        if (!(height / 10.0 < across && height / 10.0 < down)) continue;
        step([&] { drawCon32::textOutRotated(target, ox, oy + descentOffset, lines[i], degrees, false); });
    }
}

}  // namespace feature_Render
