#include "mxtutils.h"

#include <cmath>

#include "RtNumber.h"
#include "ScreenMetrics.h"

namespace mxtutils {

namespace {
int32_t toPixels(int16_t twips, double twipsPerPixel) {
    // Integer division: both sides as whole numbers, the quotient truncated.
    const int32_t divisor = kvr::rt::CLng(twipsPerPixel);
    if (divisor == 0) kvr::rt::raise(kvr::rt::DivisionByZero);
    return static_cast<int32_t>(twips) / divisor;
}
}  // namespace

int32_t toPixelsX(int16_t twips) { return toPixels(twips, kvr::ui::screenTwipsPerPixelX()); }
int32_t toPixelsY(int16_t twips) { return toPixels(twips, kvr::ui::screenTwipsPerPixelY()); }

std::string formatVector(const kvr::rt::Variant& a, const kvr::rt::Variant& b, const kvr::rt::Variant& c) {
    return "(" + a.toText() + ", " + b.toText() + ", " + c.toText() + ")";
}

std::string findLineContaining(kvr::rt::SeqFile& file, std::string_view find) {
    std::string line;
    while (file.readLine(line))
        if (line.find(find) != std::string::npos) return line;
    return {};
}

std::string valueToText(const kvr::Value& value) {
    if (value.isObject()) {
        const kvr::ObjectRef& obj = value.object();
        return obj ? obj->str() : "()";
    }
    if (value.isArray()) {
        const auto& elements = value.elements();
        if (elements.empty()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
        std::string text = "[";
        for (size_t i = 0; i < elements.size(); ++i) {
            if (i) text += ", ";
            text += valueToText(elements[i]);
        }
        return text + "]";
    }
    return value.plain().toText();
}

int32_t swapRedBlue(int32_t colour) {
    const uint32_t c = static_cast<uint32_t>(colour);
    const int64_t top = static_cast<int8_t>(c >> 24);
    const int64_t blue = (c >> 16) & 0xFF, green = (c >> 8) & 0xFF, red = c & 0xFF;
    return static_cast<int32_t>(top * 0x1000000 + red * 0x10000 + green * 0x100 + blue);
}

std::string getDrivePart(std::string_view path) {
    const size_t colon = path.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(path.substr(0, colon + 1));
}

std::string getPathAfterDrive(std::string_view path) {
    const size_t sep = path.find_last_of("\\/");
    if (sep == std::string_view::npos) return {};
    const std::string_view head = path.substr(0, sep + 1);
    const size_t colon = head.find(':');
    return std::string(colon == std::string_view::npos ? head : head.substr(colon + 1));
}

}  // namespace mxtutils
