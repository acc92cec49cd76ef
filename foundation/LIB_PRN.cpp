#include "LIB_PRN.h"

#include "GlobalState.h"
#include "PrinterObject.h"

namespace kvr {

std::array<std::string, 5> PrintFontNames;
std::array<float, 5> PrintFontSizes{};
std::array<int16_t, 5> PrintFontBold{};
std::array<int16_t, 5> PrintFontItalic{};

namespace {
[[maybe_unused]] const bool registered = rt::registerStateReset([] {
    PrintFontNames = {};
    PrintFontSizes = {};
    PrintFontBold = {};
    PrintFontItalic = {};
});
}  // namespace

}  // namespace kvr

namespace LIB_PRN {

bool setPrinterFont(int16_t style) {
    using namespace kvr;
    auto& printer = ui::Printer();
    const bool known = style >= 0 && style <= 4;
    const auto i = static_cast<size_t>(known ? style : 0);
    if (!known || PrintFontSizes[i] == 0 || PrintFontNames[i].empty()) {
        printer.setFontName("Courier New");
        printer.setFontSize(10);
        return known;
    }
    printer.setFontSize(PrintFontSizes[i]);
    printer.setFontName(PrintFontNames[i]);
    printer.setFontSize(PrintFontSizes[i]);
    printer.setFontBold(PrintFontBold[i] != 0);
    printer.setFontItalic(PrintFontItalic[i] != 0);
    return true;
}

}  // namespace LIB_PRN
