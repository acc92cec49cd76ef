// Plan drawings on the printer, in both of its line modes, read back from
// the PDF it writes.
#include <gtest/gtest.h>

#include "LIB_DRAW.h"
#include "PlanTestSupport.h"
#include "drawCon32.h"

using namespace kvr::plan::test;

namespace {

bool close(QColor c, uint32_t expected) {
    return std::abs(c.red() - int(expected & 0xFF)) < 40 && std::abs(c.green() - int((expected >> 8) & 0xFF)) < 40 &&
           std::abs(c.blue() - int((expected >> 16) & 0xFF)) < 40;
}

}  // namespace

TEST(PlanPrinter, FillsAndMarkersInBothLineModes) {
    for (bool gdi : {false, true}) {
        const QImage page = printToPdf([&] {
            LIB_API::useGdiPrinterLines = gdi;
            // A square from one to three inches, in page twips.
            const double xs[] = {1440, 4320, 4320, 1440}, ys[] = {1440, 1440, 4320, 4320};
            LIB_DRAW::drawFilledPolygon(nullptr, xs, ys, 0, 3, Blue, Red, true, -1e38, -1e38, 1e38, 1e38, -1, false,
                                        false);
            drawCon32::drawPointSymbol(nullptr, 9, 10, 0.2f, Green, 7200, 2880);  // a disc at (5, 2) inches
            drawCon32::drawPointSymbol(nullptr, 1, 10, 0.2f, Blue, 7200, 5760);   // a square at (5, 4) inches
        }).page;
        ASSERT_FALSE(page.isNull()) << gdi;
        EXPECT_TRUE(close(page.pixelColor(144, 144), Red)) << gdi;
        EXPECT_TRUE(close(page.pixelColor(360, 144), Green)) << gdi;
        EXPECT_TRUE(close(page.pixelColor(360, 288), Blue)) << gdi;
        EXPECT_TRUE(close(page.pixelColor(500, 500), White)) << gdi;
    }
}
