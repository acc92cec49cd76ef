/*
 * Turns DXF text heights into entity-record units and strips TEXT and MTEXT format codes into
 * lines, using three local string helpers.
 */
#include "DXFTexts.h"

#include <cmath>

#include "PlanDrawContext.h"
#include "ScreenMetrics.h"

namespace kvr::dxf {

namespace {

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    // The search resumes past the inserted text, so replacing "\P" with "\r\n" never rescans what
    // it wrote.
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
}

void removeAll(std::string& s, char c) { std::erase(s, c); }

std::vector<std::string> splitAt(const std::string& s, const std::string& separator) {
    std::vector<std::string> lines;
    size_t from = 0;
    // Separators at either end give empty pieces: "a\Pb\P" yields "a", "b", "".
    for (size_t p = s.find(separator); p != std::string::npos; p = s.find(separator, from)) {
        lines.push_back(s.substr(from, p - from));
        from = p + separator.size();
    }
    // The tail is always added, so text without a separator gives one element, and empty text
    // gives one empty string.
    lines.push_back(s.substr(from));
    return lines;
}

}  // namespace

double textTwipsPerPixelY() {
    const double printer = PlanDrawContext.twipsPerPixelY;
    // A printer value counts only when positive and finite; otherwise the screen's, then 15.
    if (printer > 0 && std::isfinite(printer)) return printer;
    const double screen = kvr::ui::screenTwipsPerPixelY();
    return screen > 0 && std::isfinite(screen) ? screen : 15.0;
}

// With height 12 and 15 twips per pixel: 12 × 20 / (15 × 5) = 3.2.
float entityTextHeight(double height) { return static_cast<float>(height * 20.0 / (textTwipsPerPixelY() * 5.0)); }

std::string drawingTextFormat(const std::string& text) {
    std::string out = text;
    if (out.find('{') != std::string::npos) {
        // "{\fArial;Hello}" keeps "Hello}", then pop_back drops the brace.
        const size_t p = out.rfind(';');
        if (p != std::string::npos) {
            out = out.substr(p + 1);
            if (!out.empty()) out.pop_back();
        }
    } else {
        removeAll(out, '}');
    }
    return out;
}

std::vector<std::string> drawingMTextLines(const std::string& text) { return splitAt(text, "\\P"); }

std::vector<std::string> blockMTextLines(const std::string& text) {
    std::string t = text;
    replaceAll(t, "\\P", "\r\n");
    replaceAll(t, "\\A", "");
    replaceAll(t, "\\L", "");
    // A single line skips the brace stripping below.
    if (t.find("\r\n") == std::string::npos) return {t};
    std::vector<std::string> lines = splitAt(t, "\r\n");
    for (std::string& line : lines) {
        if (line.find('{') != std::string::npos) {
            const size_t p = line.rfind(';');
            // Unlike drawingTextFormat, the closing brace stays: "{\C1;Red}" becomes "Red}".
            if (p != std::string::npos) line = line.substr(p + 1);
        } else {
            removeAll(line, '}');
        }
    }
    return lines;
}

}  // namespace kvr::dxf
