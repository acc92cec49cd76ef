// Adding models to a display from files: the kinds, the one message each
// refusal gets, the recent files after a failed open, the device error
// titles of the build, and a marked point drawn on a real OpenGL device.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "D3DX8.h"
#include "DXDisplayAddModel.h"
#include "Direct3DDevice8.h"
#include "Direct3DSurface8.h"
#include "DirectX8.h"
#include "DisplayModelLoaders.h"
#include "DisplayTestSupport.h"
#include "FileOpenDialog.h"
#include "GlProbe.h"
#include "KVRModel.h"
#include "ModelGlobals.h"
#include "OffscreenTarget.h"
#include "ProgramSettings.h"
#include "RenderSettings.h"
#include "RequireGl.h"
#include "SurveyGridModel.h"
#include "ScriptedFileDialog.h"
#include "TestSupport.h"

using namespace kvr::test;

namespace {


// The column question answered as the test sets it.
struct Columns : DirectXMod::ColumnOrderQuestion {
    static inline bool ok = true;
    static inline int16_t e = 1, n = 2, l = 3;
    void showModal() override {}
    bool OK() const override { return ok; }
    int16_t eastCol() const override { return e; }
    int16_t northCol() const override { return n; }
    int16_t levelCol() const override { return l; }
    std::string DelimChar() const override { return ","; }
};

// Two triangles over a 40 m square at survey size, level 50.
const char* const squareRep =
    "500000 6000000 50 500040 6000000 50 500000 6000040 50\r\n"
    "500040 6000000 50 500040 6000040 50 500000 6000040 50\r\n";

struct AddModelTest : DisplayFixture {
    AddModelTest() {
        kvr::setFileOpenDialogMaker([] { return std::make_unique<kvr::test::ScriptedFileDialog>(); });
        kvr::test::ScriptedFileDialog::reset();
        Columns::ok = true;
        Columns::e = 1, Columns::n = 2, Columns::l = 3;
        DirectXMod::setColumnOrderQuestionMaker([] { return std::make_unique<Columns>(); });
    }
    std::string file(const std::string& name, const std::string& text) {
        writeBytes(tmp / name, text);
        return (tmp / name).string();
    }
    AddModelArgs args(const std::string& kind, const std::string& name = {}) {
        AddModelArgs a;
        a.import = kind;
        a.filetoOpen = name;
        return a;
    }
    TempDir tmp;
};

struct RefusalCase {
    const char* name;
    const char* kind;
    const char* file;
    const char* text;     // the file's content; none: the file does not exist
    int16_t east;         // the column question's east column
    bool questionOK;
    const char* title;    // the one message's title; none: nothing is said
    const char* says;     // a part of its text
    AddModelOutcome outcome;
};

TEST_F(AddModelTest, EachRefusalIsReportedOnceOrNotAtAll) {
    const RefusalCase cases[] = {
        {"a file of another kind", "rep", "t.txt", squareRep, 1, true, "File Import", "not a file of the kind chosen",
         AddModelOutcome::reported},
        {"a missing coordinate file", "gpf", "gone.gpf", nullptr, 1, true, "Open Model", "was not found",
         AddModelOutcome::reported},
        {"DXF without its reader", "dxf", "a.dxf", "0\r\nEOF\r\n", 1, true, "File Import",
         "DXF files cannot be opened", AddModelOutcome::reported},
        {"LandXML without its reader", "landxml", "a.xml", "<LandXML/>", 1, true, "File Import",
         "LandXML files cannot be opened", AddModelOutcome::reported},
        {"RAW lines that are not nine numbers", "rep", "w.rep", "a b c d e f g h i\r\n1 2 3\r\n", 1, true,
         "File Import", "2 line(s) did not hold nine numbers", AddModelOutcome::reported},
        {"a point file with too few columns", "point cloud", "p.txt", "1,2\r\n3,4\r\n", 1, true, "File Import",
         "2 line(s) have fewer than 4 columns", AddModelOutcome::reported},
        {"a point file of words", "point cloud", "p.txt", "Name,E,N,L\r\n", 1, true, "File Import",
         "1 line(s) hold something other than a number", AddModelOutcome::reported},
        {"column -1", "point cloud", "p.txt", "1,2,3\r\n", -1, true, "File Import", "numbered from 0",
         AddModelOutcome::reported},
        {"the column question cancelled", "point cloud", "p.txt", "1,2,3\r\n", 1, false, nullptr, nullptr,
         AddModelOutcome::nothingChosen},
    };
    DXDisplay& d = newDisplay();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui().reset();
        const std::string name = c.text ? file(c.file, c.text) : (tmp / c.file).string();
        Columns::e = c.east;
        Columns::ok = c.questionOK;
        if (c.title) ui().queueAnswer(kvr::ui::vbOK);
        AddModelArgs a = args(c.kind, name);
        DXDisplayModels::AddModel(d, a);
        EXPECT_EQ(d.numModels(), 0);
        EXPECT_EQ(a.outcome, c.outcome);
        if (!c.title) {
            EXPECT_TRUE(ui().shown().empty());
            continue;
        }
        ASSERT_EQ(ui().shown().size(), 1u);
        EXPECT_EQ(ui().shown()[0].title, c.title);
        EXPECT_NE(ui().shown()[0].text.find(c.says), std::string::npos) << ui().shown()[0].text;
    }
}

TEST_F(AddModelTest, PointsFromTheDefaultColumnsAndRawTrianglesWithSkippedLinesBecomeModels) {
    DXDisplay& d = newDisplay();
    // The first answers of the column question read name, east, north and level.
    AddModelArgs points = args("point cloud", file("pts.txt", "P1,500000,6000000,10\r\nP2,500010,6000000,11\r\n"
                                                              "P3,500000,6000010,12\r\nP4,500010,6000010,13\r\n"));
    DXDisplayModels::AddModel(d, points);
    ASSERT_EQ(d.numModels(), 1);
    EXPECT_EQ(points.outcome, AddModelOutcome::added);
    EXPECT_TRUE(ui().shown().empty());
    const auto* source = DXDisplayModels::pointCloudSource(*d.ModelDetails(1));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->eastCol, 1);
    EXPECT_EQ(source->levelCol, 3);

    // A RAW file with a line that is not nine numbers: the triangles come in
    // and the passed-over line is counted in one note.
    ui().queueAnswer(kvr::ui::vbOK);
    AddModelArgs raw = args("rep", file("t.rep", std::string(squareRep) + "1 2 3 x 5 6 7 8 9\r\n"));
    DXDisplayModels::AddModel(d, raw);
    ASSERT_EQ(d.numModels(), 2);
    EXPECT_EQ(d.ModelDetails(2)->triangleCount(), 2);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].title, "RAW Triangles");
    EXPECT_NE(ui().shown()[0].text.find("1 line(s)"), std::string::npos) << ui().shown()[0].text;
}

TEST_F(AddModelTest, AChosenFileThatDoesNotOpenLeavesTheRecentFilesAsTheyWere) {
    DXDisplay& d = newDisplay();
    const auto start = [] {
        kvr::LastFiles = {};
        kvr::LastFiles[1] = "/j/a.gpf";
        kvr::LastFiles[2] = "/j/b.gpf";
    };
    const std::string missing = (tmp / "missing.gpf").string();
    struct Case {
        const char* name;
        std::string chosen;
        int16_t recent;
    };
    const Case cases[] = {
        {"a chosen file that is not there", missing, 0},
        {"a chosen file of another kind", file("notes.txt", "hello\r\n"), 0},
        {"a chosen file in other letter case", "/J/A.GPF", 0},
        {"a recent file that is not there", "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        ui().reset();
        ui().queueAnswer(kvr::ui::vbOK);
        kvr::test::ScriptedFileDialog::answers = {c.chosen};
        AddModelArgs a = args("gpf");
        a.LastFileNum = c.recent;
        DXDisplayModels::AddModel(d, a);
        EXPECT_EQ(d.numModels(), 0);
        EXPECT_EQ(ui().shown().size(), 1u);
        EXPECT_EQ(kvr::LastFiles[1], "/j/a.gpf");
        EXPECT_EQ(kvr::LastFiles[2], "/j/b.gpf");
        EXPECT_EQ(kvr::LastFiles[3], "");
    }

    // A chosen coordinate file that opens goes to the head of the list.
    start();
    ui().reset();
    const std::string gpf = file("site.gpf", ";KVR GROUND PLOT FILE VERSION 2\r\n"
                                             "1,\"A\",500000,6000000,10,\"\"\r\n2,\"B\",500010,6000000,11,\"\"\r\n"
                                             "3,\"C\",500010,6000010,12,\"\"\r\n4,\"D\",500000,6000010,13,\"\"\r\n");
    kvr::test::ScriptedFileDialog::answers = {gpf};
    AddModelArgs a = args("gpf");
    DXDisplayModels::AddModel(d, a);
    ASSERT_EQ(d.numModels(), 1);
    EXPECT_EQ(kvr::LastFiles[1], gpf);
    EXPECT_EQ(kvr::LastFiles[2], "/j/a.gpf");
    EXPECT_EQ(kvr::LastFiles[3], "/j/b.gpf");
}

TEST_F(AddModelTest, EveryModelGetsTheDisplaysDeviceAndD3dxSoItsPointCanBeMarked) {
    DXDisplay& d = newDisplay();
    for (int k = 1; k <= 2; ++k) {
        AddModelArgs a = args("rep", file("t" + std::to_string(k) + ".rep", squareRep));
        DXDisplayModels::AddModel(d, a);
        ASSERT_EQ(d.numModels(), k);
        const auto model = d.ModelDetails(k);
        EXPECT_EQ(errorNumberOf([&] { model->HighLightPoint(SurveyVector{500020, 6000020, 50}); }), 0);
        EXPECT_TRUE(model->highlightShown);
    }
    EXPECT_TRUE(ui().shown().empty());
}

TEST_F(AddModelTest, EachAddedModelIsDrawnInOneFrame) {
    // The first model's view is placed in several steps; only the frame of
    // the placed view is drawn (a frame shows at the next paint anyway).
    DXDisplay& d = newDisplay();
    for (int k = 1; k <= 2; ++k) {
        const int before = device().presents();
        AddModelArgs a = args("rep", file("f" + std::to_string(k) + ".rep", squareRep));
        DXDisplayModels::AddModel(d, a);
        ASSERT_EQ(d.numModels(), k);
        EXPECT_EQ(device().presents() - before, 1) << "model " << k;
    }
}

TEST_F(AddModelTest, ADisplayWithoutItsDeviceReportsUnderTheTitleOfTheFirstOrALaterModel) {
    // A display that never got its device, as after a lost one.
    DXDisplay bare;
    const std::string rep = file("t.rep", squareRep);
    ui().queueAnswer(kvr::ui::vbCancel);
    AddModelArgs first = args("rep", rep);
    DXDisplayModels::AddModel(bare, first);
    EXPECT_EQ(bare.numModels(), 0);
    EXPECT_EQ(first.outcome, AddModelOutcome::reported);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].title, "Error in Initialising Geometry");

    // A later model: the title of adding one, and a retry asks again.
    DXDisplay& d = newDisplay();
    bare.addBuiltModel(addToDisplay(d, surveyGrid(2, 10, 0)));
    ui().reset();
    ui().queueAnswer(kvr::ui::vbRetry);
    ui().queueAnswer(kvr::ui::vbCancel);
    AddModelArgs later = args("rep", rep);
    DXDisplayModels::AddModel(bare, later);
    EXPECT_EQ(bare.numModels(), 1);
    ASSERT_EQ(ui().shown().size(), 2u);
    EXPECT_EQ(ui().shown()[0].title, "Error in Add New Model");
    EXPECT_EQ(ui().shown()[1].title, "Error in Add New Model");
}

TEST_F(AddModelTest, SetModelDetailsEmptiesTheSlotAndTheDisplayStillDrawsAndPicks) {
    DXDisplay& d = newDisplay();
    addToDisplay(d, surveyGrid(2, 10, 0));
    addToDisplay(d, surveyGrid(2, 20, 0));
    d.SetModelDetails(1);
    d.SetModelDetails(9);  // beyond the last: nothing
    EXPECT_EQ(d.numModels(), 2);
    EXPECT_EQ(d.ModelDetails(1), nullptr);
    EXPECT_NE(d.ModelDetails(2), nullptr);
    d.RenderDisplay();
    int32_t triangle = 0;
    int modelIndex = 0;
    d.Pick(200, 150, triangle, true, false, modelIndex);
    EXPECT_GT(triangle, 0);
    d.ModelVisible(1, false);
    EXPECT_TRUE(d.removeModel(1));
    EXPECT_EQ(d.numModels(), 1);
}

// A render window on an offscreen surface.
class OffscreenDisplayWindow : public FakeDisplayWindow {
public:
    explicit OffscreenDisplayWindow(QSize size) : FakeDisplayWindow(size), target_(size) {}
    bool ensureContext(const QSurfaceFormat& wanted) override { return target_.ensureContext(wanted); }
    QOpenGLContext* glContext() const override { return target_.glContext(); }
    QSurface* glSurface() const override { return target_.glSurface(); }

private:
    OffscreenTarget target_;
};

bool isRed(uint32_t c) { return ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) < 60 && (c & 0xFF) < 60; }

TEST(AddModelGl, AMarkedPointOfAnImportedModelShowsItsRingAndASkyPickSaysNothing) {
    REQUIRE_GL();
    TempDir tmp;
    kvr::ProgramFolder = tmp.str() + "/";
    std::vector<std::unique_ptr<OffscreenDisplayWindow>> windows;
    DirectXMod::setWindowFactory([&]() -> DisplayWindow* {
        windows.push_back(std::make_unique<OffscreenDisplayWindow>(QSize(400, 300)));
        return windows.back().get();
    });
    for (size_t s = 0; s < 256; ++s) {
        kvr::SurfaceDefaults.fillColour[s] = kvr::SurfaceDefaults.cutColour[s] = 0x0000FF;  // red
        kvr::SurfaceDefaults.useFlag[s] = -1;
    }
    ASSERT_TRUE(DirectXMod::createDisplay());
    DXDisplay& d = *DirectXMod::display(1);
    writeBytes(tmp / "t.rep", squareRep);
    AddModelArgs a;
    a.import = "rep";
    a.filetoOpen = (tmp / "t.rep").string();
    DXDisplayModels::AddModel(d, a);
    ASSERT_EQ(d.numModels(), 1);

    const auto frame = [&] {
        auto surface = d.MyD3DDevice()->CreateImageSurface(400, 300, D3DFMT_A8R8G8B8);
        d.MyD3DDevice()->GetFrontBuffer(*surface);
        return surface;
    };
    // Seen from the diagonal's distance (56.6 m) the square shows 6.4 pixels
    // a metre; its middle, (500020, 6000020), at the window's middle. The ring
    // of a marked point is scaled by that distance / 250: its tube runs from
    // 1.4 to 4.3 pixels about the point.
    const QPoint ring[4] = {{203, 150}, {197, 150}, {200, 153}, {200, 147}};
    auto before = frame();
    for (const QPoint& p : ring)
        EXPECT_TRUE(isRed(before->pixel(uint32_t(p.x()), uint32_t(p.y())))) << std::hex
                                                                            << before->pixel(p.x(), p.y());

    d.ModelDetails(1)->HighLightPoint(SurveyVector{500020, 6000020, 50});
    d.RenderDisplay();
    auto after = frame();
    for (const QPoint& p : ring) {
        const uint32_t c = after->pixel(uint32_t(p.x()), uint32_t(p.y()));
        EXPECT_GT((c >> 8) & 0xFF, 100u) << "the white ring at " << p.x() << "," << p.y() << ": " << std::hex << c;
    }
    EXPECT_TRUE(isRed(after->pixel(215, 150))) << std::hex << after->pixel(215, 150);

    // A pick of the sky beside the model hits no triangle and gives a point
    // of the level plane; nothing is said.
    int32_t triangle = 0;
    int modelIndex = 0;
    const SurveyVector sky = d.Pick(2, 2, triangle, true, false, modelIndex);
    EXPECT_EQ(triangle, 0);
    EXPECT_TRUE(std::isfinite(sky.x) && std::isfinite(sky.y) && std::isfinite(sky.z));
    EXPECT_TRUE(ui().shown().empty());
    DirectXMod::deleteDisplay(1);  // before its window and context go
}

}  // namespace
