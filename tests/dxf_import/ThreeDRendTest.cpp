// The DXF model import: which entities become which triangles, the same model
// from every line end and from binary twins, progress and cancel, and bad
// drawings that end in one message and no model.
#include <gtest/gtest.h>

#include <charconv>
#include <memory>
#include <vector>

#include "DxfTestFiles.h"
#include "Progometer.h"
#include "ThreeDRend.h"
#include "TestSupport.h"

using namespace kvr::test;

namespace {

// One import's result: the model, the outcome flags, and the path that any error message must
// name.
struct Imported {
    kvr::TriangleModelArrays model;
    ThreeDRend::DxfImportOutcome outcome;
    std::string file;
};

// Writes the bytes to drawing.dxf in dir, replacing any earlier file of that name, and imports it
// with the optional progress bar.
Imported importBytes(const TempDir& dir, const std::string& bytes, kvr::ui::KVR_Progometer* progress = nullptr) {
    Imported i;
    i.file = (dir / "drawing.dxf").string();
    writeBytes(i.file, bytes);
    i.outcome = ThreeDRend::importDXF(i.file, i.model, progress);
    return i;
}

// Formats one point as x,y,z so that whole triangles can be compared as strings.
std::string corner(const kvr::TriangleModelArrays& m, int32_t p) {
    // Six significant digits, as printf's %g, with the full stop whatever the locale.
    const auto g = [](double v) {
        char s[32];
        // to_chars writes no terminating null, so the string is built from the start of the buffer
        // up to the returned end pointer.
        return std::string(s, std::to_chars(s, s + sizeof s, v, std::chars_format::general, 6).ptr);
    };
    return g(m.X[p]) + "," + g(m.Y[p]) + "," + g(m.Z[p]);
}

// Each triangle as its corners and its flag: "x,y,z|x,y,z|x,y,z|flag".
std::vector<std::string> triangles(const kvr::TriangleModelArrays& m) {
    std::vector<std::string> out;
    // Triangles and points are 1-based, so the loop runs to NumTri inclusive, and EdTri(t, k)
    // gives the point index of corner k.
    for (int32_t t = 1; t <= m.NumTri; ++t) {
        std::string s;
        for (int k = 1; k <= 3; ++k) s += corner(m, m.EdTri(t, k)) + "|";
        out.push_back(s + std::to_string(m.EdCon[t]));
    }
    return out;
}

using Corners = std::vector<std::array<double, 3>>;

DxfPairs face(const Corners& c) {
    DxfPairs d;
    addFace(d, c);
    return d;
}

// A polyface mesh of the given vertices and face records.
DxfPairs polyfaceMesh(const Corners& vertices, const std::vector<std::array<int, 4>>& faces, int announced = -1) {
    // Group 70 = 64 marks a polyface, 71 gives the vertex count and 72 the face count. announced
    // lets a test state a face count that differs from the records written.
    DxfPairs d{{0, "POLYLINE"}, {8, "G"}, {66, "1"}, {70, "64"}, {71, std::to_string(vertices.size())},
               {72, std::to_string(announced < 0 ? int(faces.size()) : announced)}};
    for (const auto& v : vertices)
        d.insert(d.end(), {{0, "VERTEX"}, {10, kvr::rt::CStr(v[0])}, {20, kvr::rt::CStr(v[1])},
                           {30, kvr::rt::CStr(v[2])}, {70, "192"}});
    for (const auto& f : faces) {
        // Flag 128 marks a face record whose corner indices follow in groups 71 to 74. Zero
        // indices are left out, so a three-index face has no fourth group.
        d.insert(d.end(), {{0, "VERTEX"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "128"}});
        for (int k = 0; k < 4; ++k)
            if (f[size_t(k)] != 0) d.push_back({71 + k, std::to_string(f[size_t(k)])});
    }
    d.push_back({0, "SEQEND"});
    return d;
}

// A polygon mesh of M × N vertices, vertex i (from 1) at (100 + i, 0, i).
DxfPairs polygonMesh(int M, int N, int given = -1) {
    // Group 70 = 16 marks a polygon mesh with 71 = M and 72 = N. given writes a vertex count other
    // than M × N.
    DxfPairs d{{0, "POLYLINE"}, {66, "1"}, {70, "16"}, {71, std::to_string(M)}, {72, std::to_string(N)}};
    const int count = given < 0 ? M * N : given;
    for (int i = 1; i <= count; ++i)
        d.insert(d.end(), {{0, "VERTEX"}, {10, std::to_string(100 + i)}, {20, "0"}, {30, std::to_string(i)},
                           {70, "64"}});
    d.push_back({0, "SEQEND"});
    return d;
}

DxfPairs join(std::initializer_list<DxfPairs> parts) {
    DxfPairs d;
    for (const DxfPairs& p : parts) d.insert(d.end(), p.begin(), p.end());
    return d;
}

// The drawing of the end-to-end test: a quad face, a three-sided face, a
// polyface with a negative index and a polygon mesh with M ≠ N.
DxfPairs surfaceDrawing() {
    // The totals are: the quad face gives 2 triangles and 6 points, the three-sided face 1 and 3,
    // the polyface 3 and 9, and the mesh 4 and 6. Together these make the 10 triangles and 24
    // points the end-to-end test asserts.
    return entities(join({face({{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, 4}}),
                          face({{20, 0, 1}, {30, 0, 1}, {20, 10, 1}, {20, 10, 1}}),
                          polyfaceMesh({{0, 20, 5}, {10, 20, 6}, {10, 30, 7}, {0, 30, 8}}, {{1, 2, -3, 0}, {2, 3, 4, 1}}),
                          polygonMesh(3, 2)}));
}

}  // namespace

// Faces and polyface faces give each triangle its own three points, so a quad gives 6, while a
// polygon mesh shares its vertices. A face quad splits into corners 1 2 3 and 3 1 4, and a
// polyface quad into 1 2 3 and 3 4 1. The flag is -1, or 0 when a polyface index is negative, and
// a missing level reads as -999.
TEST(DxfModelImport, EntitiesGiveTheirTriangles) {
    struct Case {
        std::string name;
        DxfPairs drawing;
        int32_t points;
        std::vector<std::string> triangles;
    };
    // Cell (0, 0) of the M 3 N 2 mesh has entries 1 and 2 in row 0 and entries 3 and 4 in row 1.
    // It splits into 1 2 3 and 2 4 3, and a vertex's level equals its entry number.
    const std::vector<Case> cases{
        {"quad face", entities(face({{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, 4}})), 6,
         {"0,0,1|10,0,2|10,10,3|-1", "10,10,3|0,0,1|0,10,4|-1"}},
        {"fourth corner repeats the first", entities(face({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 0, 1}})), 3,
         {"0,0,1|1,0,1|1,1,1|-1"}},
        {"three-sided face, fourth corner repeats the third",
         entities(face({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {1, 1, 1}})), 3, {"0,0,1|1,0,1|1,1,1|-1"}},
        {"three corners only", entities(face({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}})), 3, {"0,0,1|1,0,1|1,1,1|-1"}},
        {"face without levels",
         entities({{0, "3DFACE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "1"}, {22, "1"}}), 3,
         {"0,0,-999|1,0,-999|1,1,-999|-1"}},
        {"two faces sharing an edge keep their own points",
         entities(join({face({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {1, 1, 1}}),
                        face({{0, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 1, 1}})})),
         6, {"0,0,1|1,0,1|1,1,1|-1", "0,0,1|1,1,1|0,1,1|-1"}},
        {"survey-size coordinates kept as they stand",
         entities(face({{500000.25, 6000000.5, 40}, {500001, 6000000, 41}, {500001, 6000001, 42}})), 3,
         {"500000,6e+06,40|500001,6e+06,41|500001,6e+06,42|-1"}},
        {"points, lines and plain polylines give nothing",
         entities({{0, "POINT"}, {10, "1"}, {20, "2"}, {30, "3"}, {0, "LINE"}, {10, "0"}, {11, "1"},
                   {0, "POLYLINE"}, {70, "8"}, {0, "VERTEX"}, {10, "1"}, {0, "VERTEX"}, {10, "2"}, {0, "SEQEND"}}),
         0, {}},
        {"faces of a block and its insertion give nothing",
         join({{{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "B"}}, face({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}}),
               {{0, "ENDBLK"}, {0, "ENDSEC"}},
               entities({{0, "INSERT"}, {2, "B"}, {10, "5"}, {20, "5"}})}),
         0, {}},
        {"polyface 1 2 3 0", entities(polyfaceMesh({{0, 0, 1}, {1, 0, 2}, {1, 1, 3}}, {{1, 2, 3, 0}})), 3,
         {"0,0,1|1,0,2|1,1,3|-1"}},
        {"polyface -1 2 3 0 lowers the flag", entities(polyfaceMesh({{0, 0, 1}, {1, 0, 2}, {1, 1, 3}}, {{-1, 2, 3, 0}})),
         3, {"0,0,1|1,0,2|1,1,3|0"}},
        {"polyface 1 2 3 4", entities(polyfaceMesh({{0, 0, 1}, {1, 0, 2}, {1, 1, 3}, {0, 1, 4}}, {{1, 2, 3, 4}})), 6,
         {"0,0,1|1,0,2|1,1,3|-1", "1,1,3|0,1,4|0,0,1|-1"}},
        // M rows of N vertices: vertex (m, n) is entry m·N + n + 1.
        {"polygon mesh M 3 N 2", entities(polygonMesh(3, 2)), 6,
         {"101,0,1|102,0,2|103,0,3|-1", "102,0,2|104,0,4|103,0,3|-1", "103,0,3|104,0,4|105,0,5|-1",
          "104,0,4|106,0,6|105,0,5|-1"}},
        {"polygon mesh M 2 N 3", entities(polygonMesh(2, 3)), 6,
         {"101,0,1|102,0,2|104,0,4|-1", "102,0,2|105,0,5|104,0,4|-1", "102,0,2|103,0,3|105,0,5|-1",
          "103,0,3|106,0,6|105,0,5|-1"}},
        {"polyline still open at the end of the section",
         entities({{0, "POLYLINE"}, {70, "16"}, {71, "2"}, {72, "2"}, {0, "VERTEX"}, {10, "1"}, {70, "64"}}), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Each case is a text drawing wrapped in an entities section. The import must open the
        // file and not fail, even when it yields no triangles.
        const Imported i = importBytes(dir, textDxf(c.drawing));
        EXPECT_EQ(i.model.NumPts, c.points);
        EXPECT_EQ(triangles(i.model), c.triangles);
        EXPECT_TRUE(i.outcome.opened);
        EXPECT_FALSE(i.outcome.failed);
    }
    // No case shows a message, not even those that give no triangles.
    EXPECT_TRUE(ui().shown().empty());
}

// The same drawing with LF or CR line ends, or written as binary with one- or two-byte group
// codes, must give identical triangles in identical order.
TEST(DxfModelImport, EveryLineEndAndTheBinaryTwinsGiveTheSameModel) {
    TempDir dir;
    const DxfPairs d = surfaceDrawing();
    const Imported reference = importBytes(dir, textDxf(d));
    ASSERT_EQ(reference.model.NumTri, 10);
    ASSERT_EQ(reference.model.NumPts, 24);
    const std::vector<std::string> expected = triangles(reference.model);
    // The fourth triangle is the polyface face 1 2 -3, coming after the quad's two triangles and
    // the three-sided face's one.
    EXPECT_EQ(expected[3], "0,20,5|10,20,6|10,30,7|0") << "a negative index lowers the flag";
    const std::vector<std::pair<std::string, std::string>> twins{
        {"LF", textDxf(d, "\n")},
        {"CR", textDxf(d, "\r")},
        {"binary, one-byte codes", binaryDxf(d, BinaryCodes::OneByte)},
        {"binary, two-byte codes", binaryDxf(d, BinaryCodes::TwoBytes)}};
    for (const auto& [name, bytes] : twins) {
        SCOPED_TRACE(name);
        const Imported i = importBytes(dir, bytes);
        EXPECT_EQ(i.model.NumPts, 24);
        EXPECT_EQ(triangles(i.model), expected);
    }
    EXPECT_TRUE(ui().shown().empty());
}

// A 25 × 25 mesh has 24 × 24 cells of two triangles each, 1152 in all, sharing its 625 vertices.
// The last cell splits as 599 600 624 and 600 625 624, so the last triangle's second corner is
// 625.
TEST(DxfModelImport, ALargePolygonMeshImports) {
    TempDir dir;
    const Imported i = importBytes(dir, textDxf(entities(polygonMesh(25, 25))));
    EXPECT_EQ(i.model.NumTri, 2 * 24 * 24);
    EXPECT_EQ(i.model.NumPts, 625);
    EXPECT_EQ(i.model.EdTri(i.model.NumTri, 2), 625);
}

// The import grows its arrays without clearing each new page first: what it
// writes is the model, and every element it made past the last point and the
// last triangle is cleared, as clearing growth would leave it, even where the
// memory it was given held other data (the heap is filled with a pattern and
// handed back first, so that the arrays are likely to be given that memory).
TEST(DxfModelImport, NothingPastTheLastPointOrTriangleIsLeftUnwritten) {
    DxfPairs body;
    // There are 131 three-cornered faces, with face k at level k + 1. The polyface then adds 9
    // points and 3 triangles.
    for (int k = 0; k < 131; ++k) addFace(body, {{1, 2, k + 1.0}, {3, 4, k + 1.0}, {5, 6, k + 1.0}});
    body = join({body, polyfaceMesh({{0, 20, 5}, {10, 20, 6}, {10, 30, 7}, {0, 30, 8}}, {{1, 2, -3, 0}, {2, 3, 4, 1}})});
    const std::string bytes = textDxf(entities(body));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        {
            // The pattern blocks are freed at the end of this scope, before the import allocates.
            std::vector<std::unique_ptr<std::vector<unsigned char>>> pattern;
            for (size_t size = 512; size <= 96 * 1024; size += 256)
                pattern.push_back(std::make_unique<std::vector<unsigned char>>(size, 0xAB));
        }
        TempDir dir;
        const Imported i = importBytes(dir, bytes);
        const kvr::TriangleModelArrays& m = i.model;
        ASSERT_EQ(m.NumPts, 3 * 131 + 9);
        ASSERT_EQ(m.NumTri, 131 + 3);
        // Integer division maps points 1 to 3 to level 1, points 4 to 6 to level 2, and so on, one
        // face per three points.
        for (int32_t p = 1; p <= 393; ++p) ASSERT_EQ(m.Z[p], double((p - 1) / 3 + 1)) << p;
        for (int32_t t = 1; t <= 131; ++t) {
            ASSERT_EQ(m.EdTri(t, 1), 3 * t - 2) << t;
            // Faces carry no adjacency, so all three neighbours are 0 and the flag is -1.
            ASSERT_EQ(m.EdAdj(t, 1) | m.EdAdj(t, 2) | m.EdAdj(t, 3), 0) << t;
            ASSERT_EQ(m.EdCon[t], -1) << t;
        }
        // Capacity also counts index 0, so needing more than the used count plus one guarantees
        // there are spare elements to check.
        ASSERT_GT(m.X.capacity(), m.NumPts + 1);
        ASSERT_GT(m.EdTri.capacity(), m.NumTri + 1);
        // Every spare element, from NumPts + 1 to the end of the capacity, must read 0 even where
        // its memory held the 0xAB pattern.
        for (int64_t p = m.NumPts + 1; p < m.X.capacity(); ++p) {
            ASSERT_EQ(m.X[p], 0.0) << p;
            ASSERT_EQ(m.Y[p], 0.0) << p;
            ASSERT_EQ(m.Z[p], 0.0) << p;
        }
        for (int64_t t = m.NumTri + 1; t < m.EdTri.capacity(); ++t)
            for (int k = 1; k <= 3; ++k) {
                ASSERT_EQ(m.EdTri(t, k), 0) << t;
                ASSERT_EQ(m.EdAdj(t, k), 0) << t;
                ASSERT_EQ(m.EdCon[t], 0) << t;
            }
    }
}

// 300 faces with a repeated fourth corner give one triangle each, 300 in all.
TEST(DxfModelImport, ProgressRunsToTheEndAndCancelStopsAfterTheGroup) {
    DxfPairs body;
    for (int k = 0; k < 300; ++k) addFace(body, {{0, 0, 1}, {1, 0, 1}, {1, 1, double(k)}, {1, 1, double(k)}});
    const std::string bytes = textDxf(entities(body));
    TempDir dir;
    {
        kvr::ui::KVR_Progometer bar;
        const Imported i = importBytes(dir, bytes, &bar);
        EXPECT_EQ(i.model.NumTri, 300);
        EXPECT_TRUE(bar.started());
        EXPECT_TRUE(bar.finished());
        EXPECT_EQ(bar.PercentDone(), 100);
        EXPECT_LE(bar.updates(), 100) << "the bar is set only when the whole percentage changes";
    }
    {
        kvr::ui::KVR_Progometer bar;
        // The callback asks to cancel once the bar reaches 50%. Reading stops after the group in
        // hand, so between 130 and 160 of the 300 triangles are kept, each with its three points.
        bar.onPercent = [&](int percent) {
            if (percent >= 50) bar.setCancel(true);
        };
        const Imported i = importBytes(dir, bytes, &bar);
        EXPECT_TRUE(i.outcome.cancelled);
        EXPECT_FALSE(i.outcome.failed);
        EXPECT_GT(i.model.NumTri, 130);
        EXPECT_LT(i.model.NumTri, 160) << "reading stops at the cancel";
        EXPECT_EQ(i.model.NumPts, 3 * i.model.NumTri) << "what was read stays whole";
        EXPECT_TRUE(bar.finished());
    }
    {
        kvr::ui::KVR_Progometer bar;
        kvr::TriangleModelArrays m;
        // An empty name, a name of blanks and a missing path are never opened. The model stays
        // empty and the bar never starts.
        for (const std::string& name : {std::string(), std::string("   "), (dir / "missing.dxf").string()}) {
            const ThreeDRend::DxfImportOutcome o = ThreeDRend::importDXF(name, m, &bar);
            EXPECT_FALSE(o.opened);
        }
        EXPECT_EQ(m.NumTri, 0);
        EXPECT_FALSE(bar.started()) << "a missing file leaves the bar untouched";
    }
    // None of these imports shows a message, whether it finished, was cancelled or was never
    // opened.
    EXPECT_TRUE(ui().shown().empty());
}

// Every bad drawing follows one good face, yet the import fails with no model, so no part of the
// drawing is kept. Exactly one box appears, with a fixed title, naming the file and, for text
// errors, the line.
TEST(DxfModelImport, BadDrawingsGiveOneMessageAndNoModel) {
    const DxfPairs good = face({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}});
    auto after = [&](const DxfPairs& bad) { return textDxf(entities(join({good, bad}))); };
    // The list has three vertices, so a face index of 9 lies outside it.
    const Corners three{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}};
    // Two good faces written as binary; cutting 30 bytes off ends the file part way through a
    // record.
    const std::string binary = binaryDxf(entities(join({good, good})));
    struct Case {
        std::string name, bytes;
        int answer;        // the answer queued for a box that asks (0: the box only informs)
        int line;          // the line named in the message (0: none, binary)
    };
    std::string badCode = after({{0, "POINT"}});
    badCode.replace(badCode.rfind("0\r\nPOINT"), 1, "x");
    const std::vector<Case> cases{
        {"code line not a number", badCode, 0, 27},
        {"text where a number is needed", after({{0, "3DFACE"}, {10, "east"}}), 0, 29},
        {"face index outside the vertex list", after(polyfaceMesh(three, {{1, 2, 9, 0}})), 0, 0},
        {"more face records than announced", after(polyfaceMesh(three, {{1, 2, 3, 0}, {1, 2, 3, 0}}, 1)), 0, 0},
        {"negative face count", after({{0, "POLYLINE"}, {70, "64"}, {72, "-5"}}), 0, 0},
        {"mesh counts beyond its vertices", after(polygonMesh(70000, 70000, 4)), 0, 0},
        {"count beyond 32 bits", after({{0, "POLYLINE"}, {70, "16"}, {71, "1e12"}}), kvr::ui::vbCancel, 0},
        {"binary file cut short", binary.substr(0, binary.size() - 30), kvr::ui::vbCancel, 0},
        {"random bytes after the sentinel", std::string(kvr::dxf::BinarySentinel) + std::string("\0\0\x13\x37\x01\x02\xff\xfe", 8), kvr::ui::vbCancel, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui().reset();
        // A box that asks needs an answer queued before the import. The later check that none are
        // pending shows the box used it.
        if (c.answer) ui().queueAnswer(c.answer);
        TempDir dir;
        kvr::ui::KVR_Progometer bar;
        const Imported i = importBytes(dir, c.bytes, &bar);
        EXPECT_TRUE(i.outcome.failed);
        EXPECT_EQ(i.model.NumTri, 0) << "no model with part of the drawing";
        EXPECT_EQ(i.model.NumPts, 0);
        EXPECT_TRUE(bar.finished());
        ASSERT_EQ(ui().shown().size(), 1u);
        EXPECT_EQ(ui().shown()[0].title, "Error in Importing a DXF file");
        // The message must name the file that was written.
        EXPECT_NE(ui().shown()[0].text.find(i.file), std::string::npos) << ui().shown()[0].text;
        if (c.line) EXPECT_NE(ui().shown()[0].text.find("line number " + std::to_string(c.line)), std::string::npos)
            << ui().shown()[0].text;
        EXPECT_EQ(ui().pendingAnswers(), 0u);
    }
}

// importDxfSurface returns false and shows a box titled DXF Import naming the file when the
// drawing yields no faces. With one face it returns true and shows nothing.
TEST(DxfModelImport, ADrawingWithoutFacesSaysSoNamingTheFile) {
    TempDir dir;
    const std::string file = (dir / "plan.dxf").string();
    writeBytes(file, textDxf(entities({{0, "LINE"}, {10, "0"}, {11, "5"}})));
    kvr::TriangleModelArrays m;
    EXPECT_FALSE(ThreeDRend::importDxfSurface(file, m, nullptr));
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].title, "DXF Import");
    EXPECT_NE(ui().shown()[0].text.find(file), std::string::npos);

    // Clears the recorded box so that the second import showing nothing can be checked.
    ui().reset();
    writeBytes(file, textDxf(entities(face({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}}))));
    kvr::TriangleModelArrays withFace;
    EXPECT_TRUE(ThreeDRend::importDxfSurface(file, withFace, nullptr));
    EXPECT_TRUE(ui().shown().empty());
}

// Drawings as other programs write them: a binary release-2000 drawing with
// two-byte 280 groups, bytes after the end-of-file record, a smoothed mesh
// (its control vertices, never the ones its smoothing made) and a polyface
// whose face records include a point and an edge (passed over).
TEST(DxfModelImport, DrawingsAsOtherProgramsWriteThem) {
    struct Case {
        std::string fixture;
        int32_t points;
        std::vector<std::string> triangles;
    };
    const std::vector<std::string> quad{"0,0,1|10,0,2|10,10,3|-1", "10,10,3|0,0,1|0,10,4|-1"};
    const std::vector<Case> cases{
        {"dxf/binary_r2000.dxf", 6, quad},
        {"dxf/binary_r2000_text.dxf", 6, quad},
        {"dxf/after_eof.dxf", 3, {"0,0,1|10,0,2|10,10,3|-1"}},
        {"dxf/smoothed_mesh.dxf", 6,
         {"0,0,1|0,10,2|10,0,3|-1", "0,10,2|10,10,4|10,0,3|-1", "10,0,3|10,10,4|20,0,5|-1",
          "10,10,4|20,10,6|20,0,5|-1"}},
        {"dxf/polyface_point_edge.dxf", 6, {"0,0,1|10,0,2|10,10,3|-1", "0,0,1|10,10,3|0,10,4|-1"}},
    };
    // Each fixture must import without failing, give the listed points and triangles, and show no
    // message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        ui().reset();
        TempDir dir;
        const Imported i = importBytes(dir, readBytes(fixture(c.fixture)));
        EXPECT_FALSE(i.outcome.failed);
        EXPECT_EQ(i.model.NumPts, c.points);
        EXPECT_EQ(triangles(i.model), c.triangles);
        EXPECT_TRUE(ui().shown().empty()) << ui().shown()[0].text;
    }
}
