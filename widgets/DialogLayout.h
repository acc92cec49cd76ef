#pragma once
// The layout arithmetic of the shared dialogs, in twips, apart from the
// windows so that it can be checked number by number. The windows measure
// their texts, call these functions and place their controls by the results.
// Lefts and tops are whole twips, rounded half to even at each step, as each
// assignment to a whole-number position does.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace DialogLayout {

// ---- GeneralMessage: a row (or column) of buttons, or of colour items ----

// What the form's Tag asks for: the item count (the number the text begins
// with) and colour mode (the text ends in "C", either case).
struct MessageRequest {
    int count = 0;
    bool colourMode = false;
};
MessageRequest parseMessageTag(std::string_view tag);
// The Tag that asks for `count` items: the count with a leading blank, then
// "C" in colour mode.
std::string messageTag(int count, bool colourMode);

struct MessageMetrics {
    double promptWidth = 0;
    double promptHeight = 0;
    double screenWidth = 0;
    double screenHeight = 0;
    // The width of each item's caption in the form's font.
    std::vector<double> captionWidths;
    double buttonWidth = 1245;   // Button(0) at design
    double buttonHeight = 405;   // Button(0) at design
    double colourItemHeight = 405;
};

struct ItemPlace {
    int left = 0;
    int top = 0;
    int width = 0;
};

struct MessageLayout {
    bool stacked = false;
    double itemWidth = 0;
    double formWidth = 0;
    double formHeight = 0;
    std::vector<ItemPlace> items;
    int formLeft = 0;
    int formTop = 0;
    // Colour mode only: the OK and Cancel buttons.
    int okLeft = 0;
    int cancelLeft = 0;
    int okCancelTop = 0;
};

MessageLayout layoutGeneralMessage(const MessageMetrics& m, bool colourMode);

// The access letter of a caption: the character after its first "&", unless
// that "&" ends the caption or is followed by another "&". Empty when none.
std::string accessLetter(std::string_view caption);

// The brightness measure of a colour (red in the low byte):
// (c AND &HFF00) / 255 + (c AND &HFF) + (c AND &HFF0000) / 65535.
double colourMeasure(int32_t colour);
// Text on a colour item is white when the measure is below 200, else black.
bool needsWhiteText(int32_t colour);

// ---- OptionDlg: a column of option buttons under a wrapped prompt ----

struct OptionLayout {
    // First placement (before the prompt is set).
    int firstLeft = 0, firstTop = 0, firstWidth = 0, firstHeight = 0;
    // Width of the prompt and of the two lines.
    int captionWidth = 0;
    int line1Y = 0;
    std::vector<ItemPlace> options;  // index 0 to n
    // Final placement.
    int left = 0, top = 0, width = 0, height = 0;
    int line2Y = 0;
    int okLeft = 0, cancelLeft = 0, buttonsTop = 0;
};

// `optionWidths` holds the text width of options 0 to n; `captionHeightFor`
// gives the height the prompt takes when wrapped within a width.
OptionLayout layoutOptionDlg(const std::vector<double>& optionWidths, double screenWidth, double screenHeight,
                             const std::function<double(double width)>& captionHeightFor);

// ---- SelectorDlg and Multiselector: a list sized to its longest item ----

struct ListDialogLayout {
    double formWidth = 0;
    double promptWidth = 0;   // SelectorDlg's prompt
    double listWidth = 0;
    double buttonsLeft = 0;   // OK, Cancel (and the multi-select's All and options button)
    double noneLeft = 0;      // the multi-select's None button
};
// The sizes for an item width w (the larger of the minimum and the widest item).
ListDialogLayout layoutListDialog(double itemWidth);

// The selector's minimum item width after an activation: 2000 unless the
// usage is exactly "Strings" (the width then stays as it was), then grown to
// the widest item.
double selectorItemWidth(std::string_view usage, double currentMinimum, const std::vector<double>& itemWidths);
// The multi-select's item width: 2000, or the widest item when wider.
double multiselectItemWidth(const std::vector<double>& itemWidths);

// ---- The number input box ----

// Where the input box of LIB_WND::inputNumber opens: at the active control
// (the form's position plus the control's), moved left or up so that it
// keeps 5000 twips inside the screen's right and bottom edges.
struct ScreenPoint {
    int x = 0;
    int y = 0;
};
ScreenPoint inputBoxPosition(double formLeft, double formTop, double controlLeft, double controlTop,
                             double screenWidth, double screenHeight);

// Half to even, as every conversion to a whole number of twips.
int wholeTwips(double value);

// ---- Captions with a value field after them, on one line ----

// The gap kept between a caption's text and its value field.
inline constexpr double CaptionGap = 60;
// Where a value field starts: at its designed left, or further right when
// the caption's text (at captionLeft, captionWidth wide in the form's font)
// reaches within CaptionGap of it.
double valueLeft(double designLeft, double captionLeft, double captionWidth);

// ---- InfoDlg: two point frames side by side over a frame of totals ----

struct InfoLayout {
    double pointFrameWidth = 2415;  // Pt1Frame and Frame2
    double frame2Left = 2520;
    double frame1Width = 4935;      // the totals
    double formWidth = 4995;        // client area
    double okLeft = 1920;
};
// The frames widen (never narrow) so that the widest value field keeps 120
// twips to its frame's right edge; `pointRight` and `totalsRight` are the
// right edges, within their frames, of the widest value of the point frames
// and of the totals frame. The designed sizes are the smallest.
InfoLayout layoutInfoDlg(double pointRight, double totalsRight);

}  // namespace DialogLayout
