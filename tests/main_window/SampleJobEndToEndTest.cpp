// The main road end to end: the sample job opened through File > Open with a
// given name, as the start-up does for a file named on the command line.
#include "LIB_API.h"
#include "PRESENT.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "DXDisplay.h"
#include "Direct3DDevice8.h"
#include "FeatureDefs.h"
#include "DirectXMod.h"
#include "GlProbe.h"
#include "KVRModel.h"
#include "KVRPointFeature.h"
#include "D3DXMath.h"
#include "ModelSaveServices.h"
#include "RegistryStore.h"
#include "RenderEngineMain.h"
#include "RequireGl.h"
#include "RenderWindow.h"
#include "FileOpenDialog.h"
#include "ScriptedFileDialog.h"
#include "TestSupport.h"
#include "WindowWaits.h"

namespace {

namespace fs = std::filesystem;

fs::path samples() { return kvr::test::fixture("x").parent_path().parent_path().parent_path() / "samples"; }

// Copies the sample job into `tmp` and names its support folder in the registry.
void copySampleJob(const kvr::test::TempDir& tmp) {
    fs::copy(samples(), tmp.path(), fs::copy_options::recursive);
    const std::string support = (tmp / "support").string();
    kvr::test::setSupportFolder(support);
}

// Loads and shows the main window as the start-up does.
void showMainWindow(RenderEngineMain& w) {
    w.Form_Load();
    w.resize(1100, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, kvr::test::WindowSafetyNetMs));
}

// Copies the sample job, starts the main window and opens the sample's model
// as File > Open does; its display, or null when it did not open.
DXDisplay* openSampleJob(RenderEngineMain& w, const kvr::test::TempDir& tmp) {
    copySampleJob(tmp);
    w.Form_Load();
    w.show();
    const std::string gpf = (tmp / "job" / "Coord" / "site.gpf").string();
    if (w.file_Open(0, gpf) != gpf) return nullptr;
    return DirectXMod::currentDisplay();
}

TEST(SampleJob, OpensIntoDisplayOneWithItsNameStatusAndColours) {
    REQUIRE_GL();
    kvr::test::TempDir tmp;
    copySampleJob(tmp);

    RenderEngineMain w;
    ASSERT_NO_FATAL_FAILURE(showMainWindow(w));
    const std::string gpf = (tmp / "job" / "Coord" / "site.gpf").string();
    EXPECT_EQ(w.file_Open(0, gpf), gpf);
    ASSERT_EQ(DirectXMod::DisplayCount, 1);
    DXDisplay* d = DirectXMod::currentDisplay();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->numModels(), 1);
    EXPECT_GT(d->ModelDetails(1)->MaximumCoord().x, d->ModelDetails(1)->MinimumCoord().x);
    EXPECT_EQ(w.ModelList->count(), 1);
    EXPECT_EQ(w.ModelList->currentText(), "site.gpf");
    EXPECT_EQ(DirectXMod::CurrentModel, 1);
    EXPECT_TRUE(kvr::test::ui().shown().empty()) << kvr::test::ui().shown()[0].text;
    // The rotation point is the middle of the site, in survey coordinates.
    const double east = w.RotationBox[0]->text().toDouble();
    EXPECT_GT(east, 500000.0) << w.RotationBox[0]->text().toStdString();

    w.optRotateMode->click();
    EXPECT_EQ(w.StatusBar1[1]->text(), "Hold left mouse down and drag to rotate model.");

    auto* view = dynamic_cast<RenderWindow*>(DirectXMod::window(1));
    ASSERT_NE(view, nullptr);
    d->RenderDisplay();
    const QImage picture = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    // The screen colour of the sample's "render.ini" (0x403028: red 0x28,
    // green 0x30, blue 0x40) in a corner; the ground in the middle.
    const QColor corner = picture.pixelColor(2, 2);
    EXPECT_EQ(corner.red(), 0x28);
    EXPECT_EQ(corner.green(), 0x30);
    EXPECT_EQ(corner.blue(), 0x40);
    // Halfway between the road and the top edge of the view lies grass:
    // green stronger than red and blue.
    const QColor ground = picture.pixelColor(picture.width() / 2, picture.height() / 4 + 10);
    EXPECT_GT(ground.green(), ground.red() + 40) << ground.name().toStdString();
    EXPECT_GT(ground.green(), ground.blue() + 40) << ground.name().toStdString();
    // Just off the crown line in the middle of the view lies the carriageway:
    // grey, neither the screen colour nor green.
    const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() / 2 + 6);
    EXPECT_LT(std::abs(middle.red() - middle.green()), 30) << middle.name().toStdString();
    EXPECT_NE(middle, corner);
    w.close();
}

}  // namespace

namespace {

TEST(SampleJob, FilesThatAreNoModelsAreReportedByNameAndNothingIsAdded) {
    REQUIRE_GL();
    kvr::test::TempDir tmp;
    const std::string support = (tmp / "support").string();
    fs::create_directories(support);
    kvr::test::setSupportFolder(support);
    RenderEngineMain w;
    w.Form_Load();
    w.show();
    const std::string text = (tmp / "notes.txt").string();
    const std::string junk = (tmp / "junk.gpf").string();
    kvr::test::writeBytes(text, "hello\r\n");
    kvr::test::writeBytes(junk, std::string("\x01\x02\x03 not a model\r\n\xff\xfe", 20));
    EXPECT_EQ(w.file_Open(0, text), "");
    EXPECT_EQ(w.file_Open(0, junk), "");
    ASSERT_EQ(DirectXMod::DisplayCount, 1);
    EXPECT_EQ(DirectXMod::currentDisplay()->numModels(), 0);
    EXPECT_EQ(w.ModelList->count(), 0);
    const auto& shown = kvr::test::ui().shown();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_NE(shown[0].text.find(text), std::string::npos) << shown[0].text;
    bool junkNamed = false;
    for (size_t i = 1; i < shown.size(); ++i)
        junkNamed = junkNamed || shown[i].text.find("junk.gpf") != std::string::npos ||
                    shown[i].title.find("junk.gpf") != std::string::npos;
    EXPECT_TRUE(junkNamed);
    w.close();
}

}  // namespace

namespace {

TEST(SampleJob, SavedUnderANewNameItReopensWithTheSamePointsTrianglesAndPresentation) {
    REQUIRE_GL();
    kvr::test::TempDir tmp;
    RenderEngineMain w;
    DXDisplay* d = openSampleJob(w, tmp);
    ASSERT_NE(d, nullptr);
    const fs::path coord = tmp / "job" / "Coord";
    ASSERT_EQ(d->numModels(), 1);

    const std::string newName = (coord / "copy").string();
    ModelSaveServices::setSaveAsDialog([&](const std::string&, const std::string&) { return std::optional(newName); });
    EXPECT_EQ(d->SaveModel(1, true), (coord / "copy.GPF").string());
    // The copy's presentation file holds what the sample's held, surface 0
    // included, byte for byte.
    PRESENT::PresentationData site, copy;
    ASSERT_TRUE(PRESENT::ReadPresentationFile((coord / "site.prs").string(), site));
    ASSERT_TRUE(PRESENT::ReadPresentationFile((coord / "copy.PRS").string(), copy));
    EXPECT_EQ(copy, site);
    EXPECT_EQ(kvr::test::readBytes(coord / "copy.PRS"), kvr::test::readBytes(coord / "site.prs"));
    ASSERT_EQ(copy.zoom.size(), 1u);
    EXPECT_EQ(copy.carried, (std::vector<PRESENT::CarriedSection>{{"[grid]", {"size=10", "show=False"}}}));
    ASSERT_TRUE(copy.dimensions);
    ASSERT_EQ(copy.dimensions->size(), 1u);
    EXPECT_NEAR(copy.dimensions->front().offset(), -3, 1e-9);
    EXPECT_EQ(copy.dimensions->front().record().prefix, "Entrance");

    ASSERT_EQ(w.file_Open(0, (coord / "copy.GPF").string()), (coord / "copy.GPF").string());
    ASSERT_EQ(d->numModels(), 2);
    const KVRModel& a = *d->ModelDetails(1);
    const KVRModel& b = *d->ModelDetails(2);
    ASSERT_EQ(a.pointCount(), b.pointCount());
    ASSERT_EQ(a.triangleCount(), b.triangleCount());
    ASSERT_GT(a.triangleCount(), 1000);
    for (int32_t i = 1; i <= a.pointCount(); ++i) {
        ASSERT_NEAR(a.pointX()[i], b.pointX()[i], 1e-4) << i;
        ASSERT_EQ(a.pointLabels()[i], b.pointLabels()[i]) << i;
    }
    // Both models draw with the sample's presentation: its colours, not the
    // grey surface defaults of the support folder.
    const std::pair<int, int32_t> colours[] = {{1, 0x40A060}, {2, 0x5F5A5A}, {3, 0xA0AAB4}};
    for (const auto& [s, colour] : colours) {
        EXPECT_EQ(a.surfaces()[size_t(s)].fillColour, colour) << s;
        EXPECT_EQ(b.surfaces()[size_t(s)].fillColour, colour) << s;
        EXPECT_EQ(b.surfaces()[size_t(s)].name, a.surfaces()[size_t(s)].name) << s;
    }
    EXPECT_EQ(a.surfaces()[1].name, "Ground");
    EXPECT_EQ(const_cast<KVRModel&>(b).GridSpacing(), 10.0f);
    for (int32_t t = 1; t <= a.triangleCount(); ++t) {
        for (int c = 1; c <= 3; ++c) ASSERT_EQ(a.triangleVertices()(t, c), b.triangleVertices()(t, c)) << t;
        ASSERT_EQ(a.triangleSurfaces()[t], b.triangleSurfaces()[t]) << t;
        ASSERT_EQ(a.triangleFlags()[t], b.triangleFlags()[t]) << t;
    }
    EXPECT_TRUE(kvr::test::ui().shown().empty()) << kvr::test::ui().shown()[0].text;
    w.close();
}

}  // namespace

namespace {

// As the point menu does: the position picked in the middle of the view snaps
// to the nearest surveyed point, which the model marks with a white ring.
TEST(SampleJob, APickedPointIsMarkedWithAWhiteRingAndTheMarkGoesAgain) {
    REQUIRE_GL();
    kvr::test::TempDir tmp;
    copySampleJob(tmp);
    RenderEngineMain w;
    w.Form_Load();
    w.resize(1100, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, kvr::test::WindowSafetyNetMs));
    const std::string gpf = (tmp / "job" / "Coord" / "site.gpf").string();
    ASSERT_EQ(w.file_Open(0, gpf), gpf);
    QApplication::processEvents();
    DXDisplay* d = DirectXMod::currentDisplay();
    auto* view = dynamic_cast<RenderWindow*>(DirectXMod::window(1));
    ASSERT_TRUE(d && view);
    const auto picture = [&] {
        d->RenderDisplay();
        return view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    };
    const QImage before = picture();

    int32_t triangle = 0;
    int modelIndex = 0;
    // A little off the middle, which lies on the crown line: a pick on an edge meets no triangle.
    const SurveyVector picked =
        d->Pick(view->width() / 2.0f + 5, view->height() / 2.0f + 5, triangle, true, false, modelIndex);
    ASSERT_GT(triangle, 0) << view->width() << "x" << view->height() << " viewport "
                           << d->MyD3DDevice()->GetViewport().Width << "x" << d->MyD3DDevice()->GetViewport().Height;
    ASSERT_GE(modelIndex, 1);
    KVRModel& model = *d->ModelDetails(modelIndex);
    SurveyVector point;
    std::string label;
    ASSERT_TRUE(model.GetNearestPt(picked.x, picked.y, picked.z, point, label));
    EXPECT_LT(std::hypot(point.x - picked.x, point.y - picked.y), 25.0);
    model.HighLightPoint(point);
    const QImage marked = picture();

    // Near-white pixels that were not white before, all close to the middle.
    int white = 0, far = 0;
    for (int y = 0; y < marked.height(); ++y)
        for (int x = 0; x < marked.width(); ++x) {
            const QColor a = before.pixelColor(x, y), b = marked.pixelColor(x, y);
            if (a == b || std::min({b.red(), b.green(), b.blue()}) < 200) continue;
            ++white;
            if (std::hypot(x - marked.width() / 2.0, y - marked.height() / 2.0) > 150) ++far;
        }
    EXPECT_GE(white, 6);
    EXPECT_EQ(far, 0);

    model.removeHighlight();
    EXPECT_EQ(picture(), before);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
    w.close();
}

}  // namespace

namespace {

TEST(SampleJob, TheGridIsShownAndHiddenFromTheDisplayAtTheSpacingOfThePresentationFile) {
    REQUIRE_GL();
    kvr::test::TempDir tmp;
    RenderEngineMain w;
    DXDisplay* d = openSampleJob(w, tmp);
    ASSERT_NE(d, nullptr);
    const fs::path coord = tmp / "job" / "Coord";
    const KVRModel& m = *d->ModelDetails(1);
    EXPECT_EQ(d->getGridSize(1), 10.0f);
    EXPECT_EQ(d->getShowGrid(1), 0);
    EXPECT_FALSE(m.gridBuilt());
    d->ShowGrid(1, true);
    EXPECT_EQ(d->getShowGrid(1), -1);
    EXPECT_TRUE(m.gridBuilt());
    const std::string prs = (coord / "site.prs").string();
    EXPECT_EQ(LIB_API::getIniString("grid", "show", prs, "Not Found", 1024), "True");
    d->GridSize(1, 20);
    EXPECT_EQ(LIB_API::getIniString("grid", "size", prs, "Not Found", 1024), "20");
    d->ShowGrid(1, false);
    EXPECT_EQ(d->getShowGrid(1), 0);
    EXPECT_EQ(d->getShowGrid(2), 0);  // no such model
    EXPECT_EQ(d->getGridSize(2), 0.0f);
    // The presentation file still reads whole, the grid section carried.
    PRESENT::PresentationData data;
    ASSERT_TRUE(PRESENT::ReadPresentationFile(prs, data));
    EXPECT_EQ(data.carried, (std::vector<PRESENT::CarriedSection>{{"[grid]", {"size=20", "show=False"}}}));
    EXPECT_TRUE(kvr::test::ui().shown().empty());
    w.close();
}

}  // namespace

// The sample job's DXF surface (a polygon mesh and a pad of 3D faces) opened
// through File > Import > DXF into a display of its own, and seen.
TEST(SampleJob, ItsDxfSurfaceImportsAsAModelAndIsDrawn) {
    REQUIRE_GL();
    kvr::test::TempDir tmp;
    copySampleJob(tmp);
    RenderEngineMain w;
    ASSERT_NO_FATAL_FAILURE(showMainWindow(w));
    kvr::setFileOpenDialogMaker([] { return std::make_unique<kvr::test::ScriptedFileDialog>(); });
    kvr::test::ScriptedFileDialog::reset();
    kvr::test::ScriptedFileDialog::answers = {(tmp / "job" / "Coord" / "ground.dxf").string()};
    w.MNU_Import[1]->trigger();
    EXPECT_TRUE(kvr::test::ui().shown().empty()) << kvr::test::ui().shown()[0].text;
    DXDisplay* d = DirectXMod::currentDisplay();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->numModels(), 1);
    const auto model = d->ModelDetails(1);
    // A 16 × 12 mesh gives 2 × 15 × 11 triangles, the pad 12 faces of two.
    EXPECT_EQ(model->triangleCount(), 330 + 24);
    EXPECT_EQ(model->pointCount(), 192 + 12 * 6);
    EXPECT_EQ(w.ModelList->currentText(), "ground.dxf");
    auto* view = dynamic_cast<RenderWindow*>(DirectXMod::window(1));
    ASSERT_NE(view, nullptr);
    d->RenderDisplay();
    const QImage picture = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    const QColor corner = picture.pixelColor(2, 2);
    const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    EXPECT_EQ(corner.red(), 0x28);
    EXPECT_NE(middle, corner) << "the surface fills the middle of the view";
    w.close();
}
namespace {

// The model build reads the sample's feature definitions and turns the codes
// of its points into feature items: four kerb lines (TK1, TK2, BK1, BK2) of
// 31 vertices each, 22 trees sized by their codes, four manholes.
TEST(SampleJob, CodedPointsBuildTheirFeatureItems) {
    REQUIRE_GL();
    kvr::test::TempDir tmp;
    RenderEngineMain w;
    DXDisplay* d = openSampleJob(w, tmp);
    ASSERT_NE(d, nullptr);
    const feature_Render::FeatureItemTables& items = d->ModelDetails(1)->featureItems;
    EXPECT_TRUE(kvr::test::ui().shown().empty()) << kvr::test::ui().shown()[0].text;

    auto pointDef = [](const char* code) {
        for (int i = 1; i <= FeatFile::PointFeatureDefCount; ++i)
            if (FeatFile::PointFeatureDefs[size_t(i)].Code.value() == code) return i;
        return 0;
    };
    std::map<std::string, int> perLine;  // "code string" -> vertices, in list order
    std::vector<std::string> lineOrder;
    for (int i = 1; i <= items.LineFeatureItemCount; ++i) {
        const auto& v = items.LineFeatureItems[i];
        const std::string key = FeatFile::LineFeatureDefs[size_t(v.DefIndex)].Code.value() + std::to_string(v.StringNo);
        if (perLine[key]++ == 0) lineOrder.push_back(key);
        if (i > 1 && items.LineFeatureItems[i - 1].DefIndex == v.DefIndex &&
            items.LineFeatureItems[i - 1].StringNo == v.StringNo)
            EXPECT_LT(items.LineFeatureItems[i - 1].PointNumber, v.PointNumber) << "a line's vertices in point order";
    }
    for (const char* kerb : {"TK1", "TK2", "BK1", "BK2"}) EXPECT_EQ(perLine[kerb], 31) << kerb;
    EXPECT_EQ(perLine["FE1"], 16);
    EXPECT_EQ(perLine["CL0"], 31);
    EXPECT_EQ(lineOrder.size(), 8u);  // the kerbs, the footway backs, the crown and the fence

    int trees = 0, manholes = 0;
    for (int i = 1; i <= items.PointFeatureItemCount; ++i) {
        const auto& p = items.PointFeatureItems[i];
        if (p.DefIndex == pointDef("TR")) {
            ++trees;
            EXPECT_FLOAT_EQ(p.Height, p.Size + 2);  // "TR/S5/H7": spread 5, height 7
        }
        if (p.DefIndex == pointDef("MH")) ++manholes;
    }
    EXPECT_EQ(trees, 22);
    EXPECT_EQ(manholes, 4);

    // One line feature per line, one point feature per item of a point definition.
    int pointItems = 0;
    for (int i = 1; i <= items.PointFeatureItemCount; ++i) pointItems += items.PointFeatureItems[i].DefIndex >= 0;
    EXPECT_EQ(d->ModelDetails(1)->lineFeatures.size(), lineOrder.size());
    EXPECT_EQ(d->ModelDetails(1)->pointFeatures.size(), size_t(pointItems));
    w.close();
}

}  // namespace

namespace {

// The sample job opens showing its features: where a tree stands, the picture
// with the features differs from the same view drawn without them.
TEST(SampleJob, ItsTreesAndLinesAppearInTheView) {
    REQUIRE_GL();
    kvr::test::TempDir tmp;
    RenderEngineMain w;
    DXDisplay* d = openSampleJob(w, tmp);
    ASSERT_NE(d, nullptr);
    auto* view = dynamic_cast<RenderWindow*>(DirectXMod::window(1));
    ASSERT_NE(view, nullptr);
    const auto model = d->ModelDetails(1);
    ASSERT_FALSE(model->pointFeatures.empty());
    d->RenderDisplay();
    const QImage with = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    const Direct3DDevice8& device = *model->device();
    const D3DVIEWPORT8 viewport = device.GetViewport();
    const D3DMATRIX projection = device.GetTransform(D3DTS_PROJECTION), camera = device.GetTransform(D3DTS_VIEW),
                    world = device.GetTransform(D3DTS_WORLD);
    model->ShowLines2D = model->ShowLines3D = model->ShowPointFeatures2D = model->ShowPointFeatures3D = false;
    d->RenderDisplay();
    const QImage without = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(with.size(), without.size());

    int trees = 0, seen = 0;
    for (const auto& f : model->pointFeatures) {
        const auto* tree = dynamic_cast<const KVRPointFeature*>(f.get());
        if (!tree || !tree->texture) continue;
        ++trees;
        D3DVECTOR middle = tree->position();
        middle.z += tree->height() / 2;
        const D3DVECTOR at = D3DXVec3Project(middle, viewport, projection, camera, world);
        bool differs = false;
        for (int dy = -3; dy <= 3 && !differs; ++dy)
            for (int dx = -3; dx <= 3 && !differs; ++dx) {
                const QPoint p(int(at.x) + dx, int(at.y) + dy);
                differs = with.rect().contains(p) && with.pixel(p) != without.pixel(p);
            }
        seen += differs;
    }
    EXPECT_EQ(trees, 22);
    EXPECT_GE(seen, trees * 3 / 4) << "tree pictures where the trees stand";
    w.close();
}

}  // namespace

namespace {

// Feature pictures gone from the texture folder or not readable: the model
// still opens with every feature, the ones without a picture are drawn
// without sprite or ribbon, and one message for the whole build names each
// missing picture once.
TEST(SampleJob, MissingFeatureTexturesGiveOneMessageNamingEachOnce) {
    REQUIRE_GL();
    kvr::test::TempDir tmp;
    copySampleJob(tmp);
    const fs::path textures = tmp / "support" / "Textures";
    fs::remove(textures / "tree.bmp");
    { std::ofstream(textures / "fence.bmp", std::ios::trunc) << "not a picture"; }
    kvr::test::ui().queueAnswer(kvr::ui::vbOK);
    RenderEngineMain w;
    w.Form_Load();
    w.show();
    const std::string gpf = (tmp / "job" / "Coord" / "site.gpf").string();
    ASSERT_EQ(w.file_Open(0, gpf), gpf);
    DXDisplay* d = DirectXMod::currentDisplay();
    ASSERT_NE(d, nullptr);

    const auto& shown = kvr::test::ui().shown();
    ASSERT_EQ(shown.size(), 1u) << "one message for the build, not one per feature";
    EXPECT_EQ(shown[0].title, "Feature Textures");
    EXPECT_EQ(shown[0].style, kvr::ui::vbExclamation);
    for (const char* name : {"tree.bmp", "fence.bmp"}) {
        const size_t at = shown[0].text.find(name);
        EXPECT_NE(at, std::string::npos) << name;
        EXPECT_EQ(shown[0].text.find(name, at + 1), std::string::npos) << name << " named once";
    }
    const auto model = d->ModelDetails(1);
    int trees = 0;
    for (const auto& f : model->pointFeatures)
        if (const auto* p = dynamic_cast<const KVRPointFeature*>(f.get()); p && p->FieldCode == "TR") {
            ++trees;
            EXPECT_EQ(p->texture, nullptr);
        }
    EXPECT_EQ(trees, 22) << "the trees stay, without their picture";
    d->RenderDisplay();
    w.close();
}

}  // namespace
