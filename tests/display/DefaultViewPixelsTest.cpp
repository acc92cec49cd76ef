// What a model opened without a presentation file looks like through a
// display as it starts: relief shown by the default light whichever way the
// file lists each triangle's corners, and the start view (and Reset View)
// showing all of a model whatever its shape and the window's.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DXDisplayAddModel.h"
#include "Direct3DDevice8.h"
#include "Direct3DSurface8.h"
#include "KVRModel.h"
#include "ModelSharedVertices.h"
#include "DisplayTestSupport.h"
#include "OffscreenTarget.h"
#include "ProgramSettings.h"
#include "RenderSettings.h"
#include "RequireGl.h"
#include "ShortestNumber.h"
#include "TestSupport.h"

using namespace kvr::test;

namespace {

class OffscreenWindow : public FakeDisplayWindow {
public:
    explicit OffscreenWindow(QSize size) : FakeDisplayWindow(size), target_(size) {}
    bool ensureContext(const QSurfaceFormat& wanted) override { return target_.ensureContext(wanted); }
    QOpenGLContext* glContext() const override { return target_.glContext(); }
    QSurface* glSurface() const override { return target_.glSurface(); }

private:
    OffscreenTarget target_;
};

int brightness(uint32_t c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); }

// One raw triangle line: three corners east, north, level from (500000, 6000000).
std::string triangle(double e1, double n1, double z1, double e2, double n2, double z2, double e3, double n3,
                     double z3, bool reversed) {
    auto corner = [](double e, double n, double z) {
        return kvr::num::shortest(500000 + e) + " " + kvr::num::shortest(6000000 + n) + " " + kvr::num::shortest(z);
    };
    if (reversed) return corner(e1, n1, z1) + " " + corner(e3, n3, z3) + " " + corner(e2, n2, z2) + "\r\n";
    return corner(e1, n1, z1) + " " + corner(e2, n2, z2) + " " + corner(e3, n3, z3) + "\r\n";
}

struct DefaultView : ::testing::Test {
    TempDir tmp;
    std::vector<std::unique_ptr<OffscreenWindow>> windows;
    QSize nextSize{400, 300};

    void SetUp() override {
        REQUIRE_GL();
        kvr::ProgramFolder = tmp.str() + "/";
        DirectXMod::setWindowFactory([this]() -> DisplayWindow* {
            windows.push_back(std::make_unique<OffscreenWindow>(nextSize));
            return windows.back().get();
        });
        // A pale grey ground, as models without a presentation file show.
        for (size_t s = 0; s < 256; ++s) {
            kvr::SurfaceDefaults.fillColour[s] = kvr::SurfaceDefaults.cutColour[s] = 0xC0C0C0;
            kvr::SurfaceDefaults.useFlag[s] = -1;
        }
    }
    void TearDown() override {
        while (DirectXMod::DisplayCount > 0) DirectXMod::deleteDisplay(DirectXMod::DisplayCount);
        DirectXMod::setWindowFactory(nullptr);
    }
    DXDisplay& open(const std::string& rep, QSize size) {
        nextSize = size;
        EXPECT_TRUE(DirectXMod::createDisplay());
        DXDisplay& d = *DirectXMod::display(DirectXMod::DisplayCount);
        const std::string file = (tmp / ("m" + std::to_string(DirectXMod::DisplayCount) + ".rep")).string();
        writeBytes(file, rep);
        AddModelArgs a;
        a.import = "rep";
        a.filetoOpen = file;
        DXDisplayModels::AddModel(d, a);
        EXPECT_EQ(d.numModels(), 1);
        return d;
    }
    static std::shared_ptr<Direct3DSurface8> frame(DXDisplay& d, QSize size) {
        d.RenderDisplay();
        auto surface = d.MyD3DDevice()->CreateImageSurface(uint32_t(size.width()), uint32_t(size.height()),
                                                           D3DFMT_A8R8G8B8);
        d.MyD3DDevice()->GetFrontBuffer(*surface);
        return surface;
    }
};

}  // namespace

// A four-sided hill, 40 m square and 10 m high, seen from above as it opens:
// the faces turned to the light (west and north) are clearly brighter than
// those turned away (east and south), with its triangles listed either way
// round.
TEST_F(DefaultView, ReliefShowsWithTheDefaultLight) {
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "corners clockwise" : "corners anticlockwise");
        const std::string hill = triangle(0, 40, 50, 20, 20, 60, 40, 40, 50, reversed) +  // north
                                 triangle(40, 40, 50, 20, 20, 60, 40, 0, 50, reversed) +  // east
                                 triangle(40, 0, 50, 20, 20, 60, 0, 0, 50, reversed) +    // south
                                 triangle(0, 0, 50, 20, 20, 60, 0, 40, 50, reversed);     // west
        const QSize size(400, 300);
        DXDisplay& d = open(hill, size);
        const auto picture = frame(d, size);
        // The top at the middle of the window, east to the right, north up.
        const int west = brightness(picture->pixel(200 - 40, 150)), east = brightness(picture->pixel(200 + 40, 150));
        const int north = brightness(picture->pixel(200, 150 - 40)), south = brightness(picture->pixel(200, 150 + 40));
        EXPECT_GT(west, east + 60) << west << " " << east;
        EXPECT_GT(north, south + 60) << north << " " << south;
        // No face as bright as white: the colour of the ground still shows.
        for (int b : {west, east, north, south}) EXPECT_LT(b, 3 * 250);
        DirectXMod::deleteDisplay(DirectXMod::DisplayCount);
    }
}

// A long narrow strip of ground, lying east-west in a tall window and
// north-south in a wide one: the start view shows all of it, and so does
// Reset View after zooming in. Nothing of the model touches the window's
// edges.
TEST_F(DefaultView, TheStartViewAndResetViewShowAllOfAModel) {
    const struct {
        const char* name;
        double width, depth;  // east-west and north-south extent, metres
        QSize window;
    } cases[] = {{"east-west strip, tall window", 400, 20, QSize(300, 400)},
                 {"north-south strip, wide window", 20, 400, QSize(400, 300)},
                 {"square, wide window", 100, 100, QSize(400, 300)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string strip = triangle(0, 0, 50, c.width, 0, 50, c.width, c.depth, 52, false) +
                                  triangle(0, 0, 50, c.width, c.depth, 52, 0, c.depth, 52, false);
        DXDisplay& d = open(strip, c.window);
        auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            const auto picture = frame(d, c.window);
            const uint32_t sky = picture->pixel(0, 0);
            int ground = 0, onEdge = 0;
            for (int y = 0; y < c.window.height(); ++y)
                for (int x = 0; x < c.window.width(); ++x) {
                    if (picture->pixel(uint32_t(x), uint32_t(y)) == sky) continue;
                    ++ground;
                    if (x < 2 || y < 2 || x >= c.window.width() - 2 || y >= c.window.height() - 2) ++onEdge;
                }
            EXPECT_GT(ground, 500);
            EXPECT_EQ(onEdge, 0);
        };
        check("start view");
        float x0 = 10, y0 = 10, x1 = 60, y1 = 50;
        d.ZoomIn(x0, y0, x1, y1);
        d.DXUnzoom();
        check("after Reset View");
        DirectXMod::deleteDisplay(DirectXMod::DisplayCount);
    }
}

// The sample job's model, opened as the program opens it and lit by the
// display's own lights, draws the same pixels from shared vertices with
// indices as from one vertex per corner: shaded, with the wire frame over
// it, and as points.
TEST_F(DefaultView, TheSampleModelDrawsTheSamePixelsFromSharedVertices) {
    const QSize size(400, 300);
    std::filesystem::copy(samplesFolder() / "job" / "Coord", tmp / "Coord", std::filesystem::copy_options::recursive);
    const bool saved = ModelSharedVertices::enabled();
    std::vector<std::vector<uint32_t>> frames[2];
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared vertices" : "a vertex per corner");
        ModelSharedVertices::setEnabled(shared);
        nextSize = size;
        ASSERT_TRUE(DirectXMod::createDisplay());
        DXDisplay& d = *DirectXMod::display(DirectXMod::DisplayCount);
        AddModelArgs a;
        a.import = "gpf";
        a.filetoOpen = (tmp / "Coord" / "site.gpf").string();
        DXDisplayModels::AddModel(d, a);
        ASSERT_EQ(d.numModels(), 1);
        const auto model = d.ModelDetails(1);
        ASSERT_GT(model->triangleCount(), 100);
        EXPECT_EQ(model->sharedVertices().empty(), !shared);
        const auto grab = [&] {
            const auto picture = frame(d, size);
            std::vector<uint32_t> pixels;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) pixels.push_back(picture->pixel(x, y));
            frames[shared].push_back(std::move(pixels));
        };
        grab();
        model->ShowTriangles = true;
        grab();
        model->ShowRender = model->ShowTriangles = false;
        model->ShowPoints = true;
        grab();
        DirectXMod::deleteDisplay(DirectXMod::DisplayCount);
    }
    ModelSharedVertices::setEnabled(saved);
    ASSERT_EQ(frames[0].size(), frames[1].size());
    for (size_t k = 0; k < frames[0].size(); ++k) {
        SCOPED_TRACE(k);
        int differ = 0, drawn = 0;
        for (size_t p = 0; p < frames[0][k].size(); ++p) {
            differ += frames[0][k][p] != frames[1][k][p] ? 1 : 0;
            drawn += frames[1][k][p] != frames[1][k][0] ? 1 : 0;
        }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(drawn, 1000);
    }
}
