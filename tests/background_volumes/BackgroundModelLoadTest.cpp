// The background model's data: a load with its CAD cache, what comes back
// out, the surface settings, tearDown, and the question when its file has
// changed with the re-read that follows.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "BackgroundModelSupport.h"
#include "CadXmlCache.h"
#include "KVRBackgroundModel.h"
#include "SpreadGrid.h"
#include "TestSupport.h"

using kvr::test::HostWindow;
namespace fs = std::filesystem;

namespace {

// Reads the ground file, loads it into a new model named after that file, and copies the data that
// was read into keep when keep is given. That copy lets a test compare what went in with what
// copyModelOut or the extracts hand back. The name is set before loadModel: the cache lookup and
// fileTime both depend on it, as the three-character-name case and the unnamed load show.
std::shared_ptr<KVRBackgroundModel> loadGround(const std::string& gpf, BackgroundModelData* keep = nullptr) {
    auto m = std::make_shared<KVRBackgroundModel>();
    m->setName(gpf);
    const BackgroundModelData d = kvr::test::readGround(gpf);
    m->loadModel(d);
    if (keep) *keep = d;
    return m;
}

// Sets the file's last-write time directly, so the change test can move it forward or back without
// waiting.
void setFileTime(const std::string& file, fs::file_time_type t) { fs::last_write_time(file, t); }

}  // namespace

// The cache is copied in lower case, though the model refers to it in upper case. It is still
// found, giving one block, one linetype and two entities.
TEST(BackgroundModelLoad, SmallModelLoadsWithCountsExtentsSurfacesNotesAndItsCadCache) {
    kvr::test::TempDir dir;
    const std::string gpf = kvr::test::copyGround(dir.path(), "ground.cad");  // the model names "ground.CAD"
    BackgroundModelData in;
    auto m = loadGround(gpf, &in);
    EXPECT_EQ(m->pointCount(), 5);
    EXPECT_EQ(m->NumberOfTrriangles(), 4);
    EXPECT_EQ(m->lineFeatureItemCount(), 4);
    EXPECT_EQ(m->pointFeatureItemCount(), 1);
    EXPECT_EQ(m->noteCount(), 1);
    // Notes are numbered from 1, like the points and triangles.
    EXPECT_EQ(m->notes()[1].noteLabel, "oak");
    EXPECT_EQ(m->maxLayer(), 2);
    EXPECT_DOUBLE_EQ(m->minX(), 0);
    EXPECT_DOUBLE_EQ(m->maxX(), 10);
    EXPECT_DOUBLE_EQ(m->minY(), 0);
    EXPECT_DOUBLE_EQ(m->maxY(), 10);
    EXPECT_EQ(m->GetLayerName(2), "Rock");
    EXPECT_DOUBLE_EQ(m->GetLayerDip(1), 0.5);
    // Layer numbers outside the stored surfaces, such as 256 or -1, give an empty name and a dip
    // of 0 and do not fail.
    EXPECT_EQ(m->GetLayerName(256), "");
    EXPECT_EQ(m->GetLayerDip(-1), 0.0);
    EXPECT_TRUE(m->fileTime().has_value());

    kvr::background::CadBlocksRef blocks;
    kvr::background::CadLinetypesRef lines;
    kvr::background::CadEntitiesRef entities;
    m->Get_Cad_Blocks(blocks), m->Get_Cad_Lines(lines), m->Get_Cad_Enitiies(entities);
    // Each reference must be set and must also point at a table before its contents are read.
    ASSERT_TRUE(blocks && *blocks && lines && *lines && entities && *entities);
    EXPECT_EQ((*blocks)->size(), 1u);
    EXPECT_TRUE(Lib_DWGImport::Return_Block(&**blocks, "tree"));
    EXPECT_EQ((*lines)->size(), 1u);
    EXPECT_EQ((*entities)->size(), 2u);
    ASSERT_TRUE((*entities)->find("INSERT1A"));
    EXPECT_EQ((*entities)->find("INSERT1A")->layerName, "Trees");

    // What went in comes back out.
    BackgroundModelData out;
    out.surfaces.hatches.assign(256, 0);
    m->copyModelOut(out);
    EXPECT_EQ(out.model.NumPts, 5);
    EXPECT_EQ(out.model.NumTri, 4);
    // The model arrays are numbered from 1, so the five points are indices 1 to 5.
    for (int32_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(out.model.X[i], in.model.X[i]);
        EXPECT_EQ(out.model.Z[i], in.model.Z[i]);
        EXPECT_EQ(out.model.Labels[i], in.model.Labels[i]);
        EXPECT_EQ(out.records[i], in.records[i]);
    }
    for (int32_t t = 1; t <= 4; ++t)
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(out.model.EdTri(t, c), in.model.EdTri(t, c));
    EXPECT_EQ(out.lineItems[3], in.lineItems[3]);
    EXPECT_EQ(out.pointItems[1], in.pointItems[1]);
    EXPECT_EQ(out.surfaces, in.surfaces);
    EXPECT_EQ(out.surfaceExtra, 7);
    EXPECT_EQ(out.notes[1], in.notes[1]);
    EXPECT_EQ(out.noteExtra, 1);  // 0 is handed back as 1

    // HostWindow supplies the frm that both extracts take. With true they fill default-constructed
    // arrays; the subscript test shows that false into such arrays fails.
    HostWindow w;
    kvr::TriangleModelArrays paged;
    m->ExtractModel(paged, true, w.frm);
    kvr::FlatTriangleModelArrays flat;
    m->ExtractModel32(flat, true, w.frm);
    ASSERT_EQ(paged.NumPts, 5);
    ASSERT_EQ(flat.NumPts, 5);
    ASSERT_EQ(flat.NumTri, 4);
    for (int32_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(paged.Y[i], in.model.Y[i]);
        EXPECT_EQ(flat.Y[i], in.model.Y[i]);
    }
    for (int32_t t = 1; t <= 4; ++t) {
        for (int c = 1; c <= 3; ++c) {
            EXPECT_EQ(paged.EdAdj(t, c), in.model.EdAdj(t, c));
            EXPECT_EQ(flat.EdTri(t, c), in.model.EdTri(t, c));
        }
        EXPECT_EQ(flat.EdLayers[t], in.model.EdLayers[t]);
        EXPECT_EQ(paged.EdCon[t], in.model.EdCon[t]);
    }
    // The summary is taken with the same frm and carries the name, the layer count, the extents
    // and the surface names.
    const BackgroundModelSummary s = m->getSummary(w.frm);
    EXPECT_EQ(s.name, gpf);
    EXPECT_EQ(s.maxLayer, 2);
    EXPECT_DOUBLE_EQ(s.maxY, 10);
    EXPECT_EQ(s.surfaces.names[1], "Topsoil");
    // ui().shown() records every message box. Because the file has not changed since the load,
    // none of the calls above raised one.
    EXPECT_TRUE(kvr::test::ui().shown().empty());  // an unchanged file asks nothing
}

// Each case writes a cache file, or none, beside a fresh copy of the ground file, then counts the
// entities the model finds. Only the upper-case name with its good copied bytes yields entities.
// The malformed cache is the only one that leaves a message naming the cache file.
TEST(BackgroundModelLoad, CacheNamesMissingOrBadGiveEmptyTablesAndSmallNamesNone) {
    struct Case {
        const char* what;
        std::string cacheName;  // the file written beside the model
        std::string cacheBytes;
        std::string modelName;  // as the model is named (empty: the model file)
        size_t entities;
        bool told = false;  // a message names the cache
    };
    const Case cases[] = {
        {"upper-case cache", "ground.CAD", "", "", 2},
        {"no cache", "", "", "", 0},
        {"malformed cache", "ground.cad", "<kvr><DataEntity><EntityData Handle=\"1\"", "", 0, true},
        {"a cache of another program", "ground.cad", "<other><thing/></other>", "", 0},
        {"three-character name", "ground.cad", "", "gpf", 0},
    };
    // The strict handler is kept so it can be restored after the loop, which replaces it in every
    // case.
    const auto strict = kvr::test::ui().onUnexpected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvr::test::ui().reset();
        // Unexpected boxes are swallowed, so the malformed-cache message is recorded in shown()
        // instead of failing the test.
        kvr::test::ui().onUnexpected = [](const std::string&) {};
        kvr::test::TempDir dir;
        // An empty cacheName copies no cache, which gives the "no cache" case.
        const std::string gpf = kvr::test::copyGround(dir.path(), c.cacheName);
        // When bytes are given, they overwrite the copied cache with that content.
        if (!c.cacheBytes.empty()) kvr::test::writeBytes(dir / c.cacheName, c.cacheBytes);
        KVRBackgroundModel m;
        // The "gpf" case names the model something other than its file, so no cache is looked up
        // beside it.
        m.setName(c.modelName.empty() ? gpf : c.modelName);
        m.loadModel(kvr::test::readGround(gpf));
        kvr::background::CadEntitiesRef entities;
        m.Get_Cad_Enitiies(entities);
        ASSERT_TRUE(entities);
        // The reference may be set while its table is null; that counts as zero entities.
        EXPECT_EQ(*entities ? (*entities)->size() : 0u, c.entities);
        EXPECT_EQ(m.pointCount(), 5);  // the model loads whatever its cache
        bool named = false;
        // Every shown box is scanned for the lower-case cache name. This is why only the malformed
        // case sets told.
        for (const auto& box : kvr::test::ui().shown()) named |= box.text.find("ground.cad") != std::string::npos;
        EXPECT_EQ(named, c.told);
    }
    kvr::test::ui().onUnexpected = strict;
}

TEST(BackgroundModelLoad, LoadsKeepMaxLayerResetSelectionAndSurfacesNeedTriangles) {
    KVRBackgroundModel m;
    // Before any load: empty answers, no failure.
    int16_t count = 0;
    // Before any load the settings equal a default-constructed value, and the count comes back as
    // 255.
    EXPECT_EQ(m.getSurfaceSettings(count), BackgroundSurfaceSettings{});
    EXPECT_EQ(count, 255);
    EXPECT_EQ(m.GetLayerName(1), "");
    // -999 is the level reported wherever no triangle holds the position.
    EXPECT_EQ(m.CalcLevel(1, 1, true), -999);
    EXPECT_EQ(m.GetTriangle(1, 1), 0);
    EXPECT_FALSE(m.hasSurfaces());

    // A grid of 3 by 3 cells with spacing 1 gives 4 × 4 = 16 points. Every point is at level 5.
    BackgroundModelData first = kvr::test::gridData(3, 3, 1, 0, 0, [](int, int) { return 5.0; });
    // Every triangle is put on layer 9, so maxLayer becomes 9 and surface 9 gets a name.
    for (int32_t t = 1; t <= first.model.NumTri; ++t) first.model.EdLayers[t] = 9;
    first.surfaces.names[9] = "Nine";
    m.loadModel(first);
    EXPECT_EQ(m.maxLayer(), 9);
    // A null picture selects without drawing. All 16 points are taken.
    m.selectAll(nullptr);
    EXPECT_EQ(m.numSelectedPts(), 16);

    // A second load without triangles: the selection goes, the surfaces
    // and the larger maxLayer stay, the extents are those of no point.
    BackgroundModelData empty;
    // The empty load clears the selection and resets its bound to 10. It keeps maxLayer at 9 and
    // the surface names. Its extents are the 1e38 and -1e38 starting values that no point has
    // narrowed.
    m.loadModel(empty);
    EXPECT_EQ(m.numSelectedPts(), 0);
    EXPECT_EQ(m.selectionUpperBound(), 10);
    EXPECT_EQ(m.maxLayer(), 9);
    EXPECT_EQ(m.GetLayerName(9), "Nine");
    EXPECT_EQ(m.minX(), 1e38);
    EXPECT_EQ(m.maxY(), -1e38);
    EXPECT_FALSE(m.fileTime().has_value());  // no file named: no time, no failure

    m.loadModel(first);
    // tearDown empties the points, triangles, line features and selection, but leaves the
    // surfaces.
    m.tearDown();
    EXPECT_EQ(m.pointCount(), 0);
    EXPECT_EQ(m.NumberOfTrriangles(), 0);
    EXPECT_EQ(m.lineFeatureItemCount(), 0);
    EXPECT_EQ(m.numSelectedPts(), 0);
    EXPECT_EQ(m.CalcLevel(1, 1, false), -999);
    EXPECT_EQ(m.GetX(1), 0.0);
    std::vector<double> x, y, z;
    std::vector<std::string> n, l;
    // With nothing selected, GetSelected reports false.
    EXPECT_FALSE(m.GetSelected(x, y, z, n, l));
    // With no points left, selectAll has nothing to take.
    m.selectAll(nullptr);
    EXPECT_EQ(m.numSelectedPts(), 0);
    EXPECT_EQ(m.GetLayerName(9), "Nine");  // surfaces stay
}

// A 12 by 12 grid has 169 points and 2 × 144 = 288 triangles. With false, the one-page default
// arrays raise error 9, which errorNumberOf catches. After redim(5) on every array, the same call
// fills them.
TEST(BackgroundModelLoad, ExtractIntoArraysTooSmallRaisesSubscriptError) {
    KVRBackgroundModel m;
    m.loadModel(kvr::test::gridData(12, 12, 1, 0, 0, [](int, int) { return 1.0; }));  // 169 points
    HostWindow w;
    kvr::TriangleModelArrays small;  // one page
    EXPECT_EQ(kvr::test::errorNumberOf([&] { m.ExtractModel(small, false, w.frm); }), 9);
    kvr::TriangleModelArrays big;
    m.ExtractModel(big, true, w.frm);
    kvr::TriangleModelArrays again;
    again.X.redim(5), again.Y.redim(5), again.Z.redim(5);
    again.EdTri.redim(5), again.EdAdj.redim(5), again.EdCon.redim(5), again.EdLayers.redim(5);
    m.ExtractModel(again, false, w.frm);
    // 288 is two triangles for each of the 144 cells.
    EXPECT_EQ(again.NumTri, 288);
    EXPECT_EQ(again.X[169], big.X[169]);
}

// The grid has a header in row 0 and one row per surface, up to 255. Column 1 is the colour, shown
// as its back colour. Column 2 holds Yes or No, column 3 the dip (surface 2 is "1.2"), and column
// 4 the name.
TEST(BackgroundModelLoad, ShowSurfaceSettingsFillsTheGridRowPerSurface) {
    kvr::test::TempDir dir;
    auto m = loadGround(kvr::test::copyGround(dir.path()));
    kvr::ui::SpreadGrid grid;
    m->ShowSurfaceSettings(grid);
    EXPECT_EQ(grid.MaxRows(), 255);
    EXPECT_EQ(grid.MaxCols(), 4);
    EXPECT_EQ(grid.Text(1, 0), "Colour");
    EXPECT_EQ(grid.Text(4, 0), "Name");
    EXPECT_EQ(grid.Text(2, 1), "Yes");
    EXPECT_EQ(grid.Text(3, 2), "1.2");
    EXPECT_EQ(grid.Text(4, 2), "Rock");
    EXPECT_EQ(grid.BackColor(1, 1), QColor(0, 255, 0));
    EXPECT_EQ(grid.Text(2, 3), "No");
    // A row with no surface defined still has its cell type set.
    EXPECT_EQ(grid.cellType(4, 200), kvr::ui::SpreadGrid::CellType::StaticText);
    KVRBackgroundModel fresh;  // before a load: empty settings
    // The same grid is reused, so the fresh model's empty settings must overwrite the earlier
    // rows: a blank name and a dip of "0".
    fresh.ShowSurfaceSettings(grid);
    EXPECT_EQ(grid.Text(4, 2), "");
    EXPECT_EQ(grid.Text(3, 2), "0");
}

TEST(BackgroundModelFileChange, ChangedFileAsksAndYesReReadsWithoutStaleData) {
    kvr::test::TempDir dir;
    const std::string gpf = kvr::test::copyGround(dir.path());
    // A whole second plus a part: a copy that keeps only whole seconds
    // (or less than the nanoseconds) must not count as a change.
    const auto base = std::chrono::time_point_cast<std::chrono::seconds>(fs::last_write_time(gpf)) +
                      std::chrono::milliseconds(250);
    // The time is set before the load, so the model records base as its file time.
    setFileTime(gpf, base);
    auto m = loadGround(gpf);
    // Everything is selected first, so it can be seen later that No keeps the selection and Yes
    // drops it.
    m->selectAll(nullptr);
    HostWindow w;
    kvr::FlatTriangleModelArrays flat;

    // Base is a whole second plus 250 ms, so adding 600 ms gives 850 ms, still inside the same
    // second. The extract asks nothing.
    setFileTime(gpf, base + std::chrono::milliseconds(600));  // the same second
    m->ExtractModel32(flat, true, w.frm);
    EXPECT_TRUE(kvr::test::ui().shown().empty());

    // The file moves a point and drops the tree's note; its time goes back.
    kvr::test::writeBytes(gpf, ";KVR GROUND PLOT FILE VERSION 2\r\n1,\"KERB\",-5,0,10,\"\"\r\n2,\"KERB\",10,0,12,\"\"\r\n"
                               "3,\"FENCE\",10,10,14,\"\"\r\n4,\"FENCE\",0,10,12,\"\"\r\n5,\"TREE\",5,5,15,\"\"\r\n");
    // A time a day earlier still counts as a change. Only a differing time matters, not whether it
    // is newer.
    setFileTime(gpf, base - std::chrono::hours(24));
    // queueAnswer gives the next shown box its answer.
    kvr::test::ui().queueAnswer(kvr::ui::vbNo);
    m->ExtractModel32(flat, true, w.frm);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    const auto& q = kvr::test::ui().shown()[0];
    EXPECT_EQ(q.title, "File Changed");
    // The message names the file without its directory.
    EXPECT_EQ(q.text, "ground.gpf appears to have been changed. Would you like to re-open it?");
    EXPECT_EQ(q.style, kvr::ui::vbYesNo | kvr::ui::vbQuestion);
    // X[1] is still the loaded 0, not the -5 now in the file.
    EXPECT_EQ(flat.X[1], 0.0);  // No keeps the model
    EXPECT_EQ(m->numSelectedPts(), 5);

    // No did not record the new time, so the next extract finds the change again.
    kvr::test::ui().queueAnswer(kvr::ui::vbYes);  // asked again, and re-read
    m->ExtractModel32(flat, true, w.frm);
    EXPECT_EQ(kvr::test::ui().shown().size(), 2u);
    // After the re-read, point 1 is at -5 and the extents follow it. The selection is gone, and no
    // features or notes remain. The four triangles and the surface dips are kept.
    EXPECT_EQ(flat.X[1], -5.0);
    EXPECT_EQ(m->minX(), -5.0);
    EXPECT_EQ(m->maxLayer(), 2);
    EXPECT_EQ(m->numSelectedPts(), 0);
    EXPECT_EQ(m->lineFeatureItemCount(), 0);
    EXPECT_EQ(m->pointFeatureItemCount(), 0);
    EXPECT_EQ(m->noteCount(), 0);
    EXPECT_EQ(m->NumberOfTrriangles(), 4);
    EXPECT_EQ(m->GetLayerDip(2), 1.2);  // the surfaces stay
    // The re-read recorded the new time, so a further extract sees no change.
    m->ExtractModel32(flat, true, w.frm);
    EXPECT_EQ(kvr::test::ui().shown().size(), 2u);  // the time was taken again

    // A file deleted after the load asks nothing and keeps the model.
    fs::remove(gpf);
    // With the file gone, nothing is asked and the extract still hands back all five points.
    m->ExtractModel32(flat, true, w.frm);
    EXPECT_EQ(kvr::test::ui().shown().size(), 2u);
    EXPECT_EQ(flat.NumPts, 5);
}
