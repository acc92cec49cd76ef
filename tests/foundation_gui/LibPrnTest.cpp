#include <gtest/gtest.h>

#include "LIB_PRN.h"
#include "PrinterObject.h"

namespace {

TEST(LibPrn, GivesThePrinterTheStyleOrCourierWhenThereIsNone) {
    auto& printer = kvr::ui::Printer();
    EXPECT_TRUE(LIB_PRN::setPrinterFont(0));
    EXPECT_EQ(printer.FontName(), "Courier New");
    EXPECT_EQ(printer.FontSize(), 10);
    kvr::PrintFontNames[2] = "DejaVu Sans";
    kvr::PrintFontSizes[2] = 12;
    kvr::PrintFontBold[2] = -1;
    EXPECT_TRUE(LIB_PRN::setPrinterFont(2));
    EXPECT_EQ(printer.FontName(), "DejaVu Sans");
    EXPECT_EQ(printer.FontSize(), 12);
    EXPECT_TRUE(printer.FontBold());
    EXPECT_FALSE(printer.FontItalic());
    EXPECT_FALSE(LIB_PRN::setPrinterFont(7));
    EXPECT_EQ(printer.FontName(), "Courier New");
    EXPECT_EQ(printer.FontSize(), 10);
}

}  // namespace
