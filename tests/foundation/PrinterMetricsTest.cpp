#include <gtest/gtest.h>

#include <map>

#include "GdiDeviceContext.h"
#include "LIB_API_Printer.h"

namespace {

// A device that reports fixed capabilities.
class FixedCapsDevice : public kvr::gdi::DeviceContext {
public:
    std::map<int, int> caps;
    int GetDeviceCaps(int index) const override {
        auto it = caps.find(index);
        return it == caps.end() ? 0 : it->second;
    }
};

}  // namespace

TEST(DeviceTwipMetrics, FromResolutionOrFromMillimetres) {
    using namespace kvr::gdi;
    struct Case {
        int ppi, res, sizeMM, colours;
        float printable, twipsPerPixel;
        bool colour;
    } cases[] = {
        {600, 4800, 203, 256, 11520.0f, 2.4f, true},
        {1200, 9921, 210, 2, 11905.2f, 1.2f, false},
        {0, 2480, 210, 2, 11905.53f, 4.80061f, false},  // no resolution: 56.693 twips per millimetre
        {0, 0, 210, -1, 11905.53f, 0.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ppi);
        FixedCapsDevice dc;
        dc.caps = {{LOGPIXELSX, c.ppi}, {LOGPIXELSY, c.ppi}, {HORZRES, c.res}, {VERTRES, c.res},
                   {HORZSIZE, c.sizeMM}, {VERTSIZE, c.sizeMM}, {NUMCOLORS, c.colours}};
        float w = -1, h = -1, tx = -1, ty = -1;
        PrinterIsColour = !c.colour;
        LIB_API::getDeviceTwipMetrics(dc, w, h, tx, ty);
        EXPECT_NEAR(w, c.printable, 0.01);
        EXPECT_NEAR(h, c.printable, 0.01);
        EXPECT_NEAR(tx, c.twipsPerPixel, 1e-5);
        EXPECT_NEAR(ty, c.twipsPerPixel, 1e-5);
        EXPECT_EQ(PrinterIsColour, c.colour);
    }
}
