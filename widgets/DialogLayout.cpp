/*
 * Pure layout arithmetic in twips with no shared state. Each function takes measured widths and
 * heights and returns sizes and positions for a window to apply. Positions pass through wholeTwips
 * at each step, as the header describes, so intermediate rounding affects later values.
 */
#include "DialogLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "RtNumber.h"

namespace DialogLayout {

// In the default rounding mode nearbyint rounds half to even: 2.5 gives 2 and 3.5 gives 4.
int wholeTwips(double value) { return static_cast<int>(std::nearbyint(value)); }

double valueLeft(double designLeft, double captionLeft, double captionWidth) {
    // Example: design left 1500, caption at 240 and 1300 wide, gives max(1500, 1600) = 1600.
    return std::max(designLeft, captionLeft + captionWidth + CaptionGap);
}

// Example: pointRight 2400 gives frame width 2520 and frame2Left 2625. With small totals,
// frame1Width = max(4935, 2625 + 2520) = 5145. Then formWidth = 5205 and okLeft = 2025.
InfoLayout layoutInfoDlg(double pointRight, double totalsRight) {
    const InfoLayout design;
    constexpr double margin = 120;
    InfoLayout l;
    l.pointFrameWidth = std::max(design.pointFrameWidth, pointRight + margin);
    const double frameGap = design.frame2Left - design.pointFrameWidth;
    l.frame2Left = l.pointFrameWidth + frameGap;
    // The totals frame also spans both point frames side by side.
    l.frame1Width = std::max({design.frame1Width, totalsRight + margin, l.frame2Left + l.pointFrameWidth});
    l.formWidth = std::max(design.formWidth, l.frame1Width + (design.formWidth - design.frame1Width));
    l.okLeft = design.okLeft + (l.formWidth - design.formWidth) / 2;
    return l;
}

MessageRequest parseMessageTag(std::string_view tag) {
    MessageRequest r;
    r.count = static_cast<int>(std::nearbyint(kvr::rt::Val(tag)));
    // Only the last character is checked, so "3c" is colour mode as well.
    r.colourMode = !tag.empty() && std::toupper(static_cast<unsigned char>(tag.back())) == 'C';
    return r;
}

std::string messageTag(int count, bool colourMode) {
    std::string tag = kvr::rt::Str(count);
    if (colourMode) tag += "C";
    return tag;
}

MessageLayout layoutGeneralMessage(const MessageMetrics& m, bool colourMode) {
    MessageLayout out;
    const int count = static_cast<int>(m.captionWidths.size());

    // Item width is the button width or the widest caption plus 300: captions 800 and 1100 with a
    // 1245 button give 1400.
    double w = m.buttonWidth;
    for (double cw : m.captionWidths) {
        const double t = cw + 300;
        if (t > w) w = t;
    }
    out.itemWidth = w;

    const double colourExtra = colourMode ? 525 : 0;
    double h = m.promptHeight + 1260 + colourExtra;
    // Each item takes w + 245 in a row: three items of 1400 need 4935, unless the prompt plus 400
    // is wider.
    const double row = std::max(m.promptWidth + 400, count * (w + 245));

    bool stacked = false;
    // Items stack only when the row passes three quarters of the screen width and the taller form
    // still fits; otherwise the row stays, even if too wide.
    if (row > m.screenWidth * 3 / 4) {
        h = h + (m.buttonHeight + 150) * (count - 1);
        stacked = h < m.screenHeight;
    }
    out.stacked = stacked;

    int top = 0;
    if (stacked) {
        out.formWidth = std::max(m.promptWidth + 400, w + 300);
        out.formHeight = h;
        top = wholeTwips(m.promptHeight + 300);
        // The column is centred in the form, then shifted 50 twips left.
        const int left = wholeTwips((out.formWidth - w) / 2 - 50);
        for (int i = 0; i < count; ++i) {
            out.items.push_back({left, top, wholeTwips(w)});
            top = wholeTwips(top + m.buttonHeight + 150);
        }
    } else {
        out.formWidth = row;
        out.formHeight = m.promptHeight + 1260 + colourExtra;
        top = wholeTwips(m.promptHeight + 300);
        // The row is centred in the form; each next item starts w + 245 further right.
        int left = wholeTwips((out.formWidth - count * (w + 245)) / 2);
        for (int i = 0; i < count; ++i) {
            out.items.push_back({left, top, wholeTwips(w)});
            left = wholeTwips(left + w + 245);
        }
    }

    // The form is centred on the screen, moved 100 twips up and left, and never placed at a
    // negative position.
    out.formLeft = wholeTwips(std::max(0.0, (m.screenWidth - out.formWidth) / 2 - 100));
    out.formTop = wholeTwips(std::max(0.0, (m.screenHeight - out.formHeight) / 2 - 100));

    if (colourMode) {
        // In a row the buttons go one item height below the row; stacked,
        // the running top already lies below the last item.
        if (!stacked) top = wholeTwips(top + m.colourItemHeight + 150);
        // OK starts 1195 twips left of the form's centre and Cancel 100 right of it.
        const int half = wholeTwips(out.formWidth / 2);
        out.okLeft = half - 1195;
        out.cancelLeft = half + 100;
        out.okCancelTop = top;
    }
    return out;
}

std::string accessLetter(std::string_view caption) {
    const size_t p = caption.find('&');
    if (p == std::string_view::npos || p + 1 >= caption.size()) return {};
    // "&&" yields no letter; later "&" signs are not searched.
    if (caption[p + 1] == '&') return {};
    // One character, whole when it is a multi-byte UTF-8 sequence.
    size_t len = 1;
    const auto lead = static_cast<unsigned char>(caption[p + 1]);
    // The lead byte gives the sequence length; any other byte is taken as one. substr shortens a
    // sequence cut off by the caption's end.
    if (lead >= 0xF0) len = 4;
    else if (lead >= 0xE0) len = 3;
    else if (lead >= 0xC0) len = 2;
    return std::string(caption.substr(p + 1, len));
}

double colourMeasure(int32_t colour) {
    const auto c = static_cast<uint32_t>(colour);
    // Green and blue are scaled to about their byte values, so the measure is near red + green +
    // blue. Pure red (0xFF) gives 255, so black text; 0x000080 gives 128, so white text.
    return (c & 0xFF00u) / 255.0 + (c & 0xFFu) + (c & 0xFF0000u) / 65535.0;
}

bool needsWhiteText(int32_t colour) { return colourMeasure(colour) < 200; }

OptionLayout layoutOptionDlg(const std::vector<double>& optionWidths, double screenWidth, double screenHeight,
                             const std::function<double(double width)>& captionHeightFor) {
    OptionLayout out;
    // n is the last option index; an empty list gives -1.
    const int n = static_cast<int>(optionWidths.size()) - 1;

    double widest = 2900;
    for (double ow : optionWidths)
        if (ow + 200 > widest) widest = ow + 200;
    int w = wholeTwips(widest);
    const int screenW = wholeTwips(screenWidth);
    const int screenH = wholeTwips(screenHeight);
    // The screen cap applies before the 880-twip margin is added: on a 15360-twip screen, w is at
    // most 12360, then 13240.
    if (w > screenW - 3000) w = screenW - 3000;
    w = w + 880;
    int h = n * 360 + 2760;

    out.firstWidth = w;
    out.firstHeight = h;
    out.firstLeft = wholeTwips((screenW - w) / 2.0);
    out.firstTop = wholeTwips((screenH - h) / 2.0);

    w = w - 370;
    out.captionWidth = w;
    // The first line sits at least 780 twips down, lower when the wrapped prompt plus 295 needs
    // it.
    int y = std::max(780, wholeTwips(captionHeightFor(w) + 295));
    out.line1Y = y;
    y = y + 210;
    // Options start 210 below the first line, 360 twips apart, at left 180.
    for (int i = 0; i <= n; ++i) out.options.push_back({180, y + 360 * i, w});

    h = std::min(y + 360 * n + 1800, screenH);
    w = w + 370;
    out.width = w;
    out.height = h;
    out.left = wholeTwips((screenW - w) / 2.0);
    out.top = wholeTwips((screenH - h) / 2.0);
    out.line2Y = h - 1320;
    out.okLeft = wholeTwips(w / 2.0 - 850);
    out.cancelLeft = wholeTwips(w / 2.0 + 470);
    out.buttonsTop = h - 1020;
    return out;
}

ListDialogLayout layoutListDialog(double w) {
    ListDialogLayout out;
    // Every size is a fixed offset from the item width: w 2000 gives a 4030-twip form.
    out.formWidth = w + 2030;
    out.promptWidth = w + 1685;
    out.listWidth = w + 200;
    out.buttonsLeft = w + 545;
    out.noneLeft = w + 1205;
    return out;
}

double selectorItemWidth(std::string_view usage, double currentMinimum, const std::vector<double>& itemWidths) {
    // The match on "Strings" is exact and case-sensitive.
    double w = usage == "Strings" ? currentMinimum : 2000;
    for (double iw : itemWidths)
        if (iw > w) w = iw;
    return w;
}

double multiselectItemWidth(const std::vector<double>& itemWidths) {
    double w = 2000;
    for (double iw : itemWidths)
        if (iw > w) w = iw;
    return w;
}

ScreenPoint inputBoxPosition(double formLeft, double formTop, double controlLeft, double controlTop,
                             double screenWidth, double screenHeight) {
    double x = formLeft + controlLeft;
    double y = formTop + controlTop;
    // Example: a 19200-twip screen moves x 16000 back to 14200; on a screen under 5000 twips the
    // result goes negative.
    if (x + 5000 > screenWidth) x = screenWidth - 5000;
    if (y + 5000 > screenHeight) y = screenHeight - 5000;
    return {wholeTwips(x), wholeTwips(y)};
}

}  // namespace DialogLayout
