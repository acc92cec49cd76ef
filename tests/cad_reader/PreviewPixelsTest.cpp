// The preview of a drawing of many kinds, colours and linetypes gives the
// pixels of its records drawn one at a time in drawing order, in its own
// colours and in a single colour.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "CadEntityBlockDrawing.h"
#include "CadEntityDrawing.h"
#include "CadReaderHost.h"
#include "LIB_DRAW.h"
#include "PictureBox.h"
#include "PreviewDWG.h"
#include "TestSupport.h"

namespace {

using namespace Lib_DWGImport;

// Formats with four decimals, so 3.14159 gives "3.1416".
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

// Lines, arcs (some clockwise), polylines, circles, points and texts over
// (0, 0)..(100, 70) on four layers of their own colours and linetypes, a
// colour or linetype of the entity's own on some.
std::string mixedDrawing(unsigned seed) {
    // A fixed seed makes each seed's drawing the same on every run.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    // DXF text as group-code and value lines. A TABLES section with a LAYER table comes first,
    // then ENTITIES.
    std::string d = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n";
    // Each layer is given as name, colour number and linetype. A and D share colour 1.
    const char* layers[][3] = {{"A", "1", "CONTINUOUS"}, {"B", "5", "CONTINUOUS"}, {"C", "3", "DASHED"}, {"D", "1", "CONTINUOUS"}};
    for (auto& l : layers) d += std::string("0\nLAYER\n2\n") + l[0] + "\n70\n0\n62\n" + l[1] + "\n6\n" + l[2] + "\n";
    d += "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    auto pair = [&](int code, const std::string& v) { d += std::to_string(code) + "\n" + v + "\n"; };
    for (int i = 0; i < 1500; ++i) {
        // x spans -5..105 and y spans -5..75, so some entities fall partly outside the 0..100 by
        // 0..70 area fitted below.
        const double x = u(rng) * 110 - 5, y = u(rng) * 80 - 5;
        const double k = u(rng);
        // About 30% lines, 30% arcs, 20% light polylines, 7% circles, 8% points and 5% texts.
        const char* kind = k < 0.3 ? "LINE" : k < 0.6 ? "ARC" : k < 0.8 ? "LWPOLYLINE" : k < 0.87 ? "CIRCLE" : k < 0.95 ? "POINT" : "TEXT";
        pair(0, kind);
        // Handle 256 + i written in decimal, one distinct handle per entity.
        pair(5, std::to_string(0x100 + i));
        pair(8, layers[int(u(rng) * 4)][0]);
        // About 10% carry their own colour 1..6, and about 5% the HIDDEN linetype.
        if (u(rng) < 0.1) pair(62, std::to_string(1 + int(u(rng) * 6)));
        if (u(rng) < 0.05) pair(6, "HIDDEN");
        if (std::string(kind) == "LINE") {
            pair(10, number(x)), pair(20, number(y)), pair(11, number(x + u(rng) * 8 - 4)), pair(21, number(y + u(rng) * 8 - 4));
        } else if (std::string(kind) == "ARC") {
            // One arc in five gets extrusion (0, 0, -1), which makes it run clockwise.
            if (u(rng) < 0.2) pair(210, "0"), pair(220, "0"), pair(230, "-1");
            pair(10, number(x)), pair(20, number(y)), pair(40, number(0.3 + u(rng) * (u(rng) < 0.8 ? 3 : 20)));
            // Half the start angles lie within 2 degrees of a multiple of 90, and the rest are
            // uniform over 0..360.
            pair(50, number(u(rng) < 0.5 ? 90 * int(u(rng) * 4) + u(rng) * 4 - 2 : u(rng) * 360));
            pair(51, number(u(rng) * 360));
        } else if (std::string(kind) == "LWPOLYLINE") {
            const int n = 2 + int(u(rng) * 4);
            // Between 2 and 5 vertices. About 15% are flagged closed (70 = 1).
            pair(90, std::to_string(n)), pair(70, u(rng) < 0.15 ? "1" : "0");
            double px = x, py = y;
            for (int j = 0; j < n; ++j) {
                pair(10, number(px)), pair(20, number(py));
                // One step in five is short (0.3), giving close vertices.
                const double step = u(rng) < 0.2 ? 0.3 : 6;
                px += (u(rng) - 0.5) * step, py += (u(rng) - 0.5) * step;
            }
        } else if (std::string(kind) == "CIRCLE") {
            pair(10, number(x)), pair(20, number(y)), pair(40, number(0.5 + u(rng) * 4));
        } else if (std::string(kind) == "POINT") {
            pair(10, number(x)), pair(20, number(y)), pair(30, "0");
        } else {
            pair(10, number(x)), pair(20, number(y)), pair(40, "2"), pair(1, "T" + std::to_string(i));
        }
    }
    return d + "0\nENDSEC\n0\nEOF\n";
}

TEST(PreviewPixels, ThePreviewDrawsThePixelsOfItsRecordsDrawnOneAtATime) {
    registerCadEntityDrawing();
    kvr::test::TempDir dir;
    for (unsigned seed : {1u, 2u, 3u}) {
        const std::string path = (dir / ("mixed" + std::to_string(seed) + ".dxf")).string();
        kvr::test::writeBytes(path, mixedDrawing(seed));
        kvr::cad::test::CadReaderHost host(320, 240);
        ASSERT_TRUE(host.open(path));
        host.showAllLayers(true);
        PreviewDWG& r = host.reader();
        r.setShow_Points(true), r.setShow_Text(true), r.setShow_Lines(true);
        // -1 draws in the records' own colours, and 0x00C000 draws every record in that single
        // colour.
        for (int32_t single : {-1, 0x00C000}) {
            LIB_DRAW::scaleToFit(host.surface(), 0, 100, 0, 70, 0.02);
            host.draw(0x0000FF, single);
            // A second surface with the host's scale, so that records drawn on it one at a time
            // land on the same pixels.
            kvr::plan::PictureBox one(320, 240);
            one.Scale(host.surface().ScaleLeft(), host.surface().ScaleTop(),
                      host.surface().ScaleLeft() + host.surface().ScaleWidth(),
                      host.surface().ScaleTop() + host.surface().ScaleHeight());
            InsertStack stack(11);
            int drawn = 0;
            for (const auto& item : r.Collect->items()) {
                // Each record is drawn alone, in collection order, at zero offsets, with the same
                // single colour.
                Draw_CAD_Entity(item.second, &one, stack, 0, 0, 0, single);
                ++drawn;
            }
            EXPECT_GT(drawn, 1000);
            // The two images must agree pixel for pixel. The surfaces must also be left with the
            // same fore colour and draw style.
            EXPECT_EQ(host.surface().image(), one.image()) << "seed " << seed << " colour " << single;
            EXPECT_EQ(host.surface().ForeColor(), one.ForeColor());
            EXPECT_EQ(host.surface().DrawStyle(), one.DrawStyle());
        }
    }
}

}  // namespace
