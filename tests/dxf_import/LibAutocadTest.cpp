// The shared DXF helpers: layers, polar offsets, drawing units, the arbitrary
// axis, colour numbers, block file names and the data folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "JobSettings.h"
#include "Lib_Autocad.h"
#include "TestSupport.h"

using namespace Lib_Autocad;

// Layer indices start at 1 and names match case-sensitively. Each new layer gets linetype
// CONTINUOUS, colour 0 and flags 0, and the found or new index is written into the third argument.
TEST(LibAutocad, LayersAreFoundOrAddedByExactName) {
    LayerTable t;
    // The table never gives -7 as an index, so it shows whether a call wrote to index at all.
    int32_t index = -7;
    // Each of these names leaves index at -7 and the table empty, so FindOrAddLayer neither looks
    // them up nor adds them.
    for (const char* skipped : {"ByLayer", "BYBLOCK", "$X", "*Model_Space"}) {
        FindOrAddLayer(skipped, t, index);
        EXPECT_EQ(index, -7) << skipped;
    }
    EXPECT_EQ(t.count, 0);
    FindOrAddLayer("Walls", t, index);
    EXPECT_EQ(index, 1);
    // A second call with the same name finds layer 1 rather than adding another.
    FindOrAddLayer("Walls", t, index);
    EXPECT_EQ(index, 1);
    // This name differs only by case, so it becomes a new layer with index 2.
    FindOrAddLayer("walls", t, index);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(t.count, 2);
    EXPECT_EQ(t.linetypes[2], "CONTINUOUS");
    EXPECT_EQ(t.colours[2], 0);
    EXPECT_EQ(t.flags[2], 0);

    // Changing the stored linetype shows that GetLayerLinetype reads the table entry for the name.
    t.linetypes[1] = "DASHED";
    std::string linetype = "unchanged";
    EXPECT_TRUE(GetLayerLinetype("Walls", t, linetype));
    EXPECT_EQ(linetype, "DASHED");
    linetype = "unchanged";
    // A name that would match only without regard to case is a miss: the call returns false and
    // the out string keeps its value.
    EXPECT_FALSE(GetLayerLinetype("WALLS", t, linetype));
    EXPECT_EQ(linetype, "unchanged");
}

// The expected y values trace as follows. Mode 0 gives distance × scale (10 × 2 = 20). Mode 1 also
// applies kvr::ScaleFactor (10 × 0.5 = 5, and with scale 2 gives 10). Mode 2 gives 10 ×
// kvr::StringScaleFactor 3 = 30. Mode 7 gives the plain 10.
TEST(LibAutocad, PolarOffsetInEveryScaleMode) {
    // These are globals, so the values set here stay for any later test in the same process.
    kvr::ScaleFactor = 0.5;
    kvr::StringScaleFactor = 3;
    struct Case {
        int16_t mode;
        double scale, x, y;
    };
    for (const Case& c : {Case{0, 2, 0, 20}, Case{1, 1, 0, 5}, Case{1, 2, 0, 10}, Case{2, 1, 0, 30}, Case{7, 1, 0, 10}}) {
        double x = 0, y = 0;
        PolarOffset(0, 0, M_PI / 2, 10, x, y, c.mode, c.scale);
        EXPECT_NEAR(x, c.x, 1e-9) << c.mode;
        EXPECT_NEAR(y, c.y, 1e-9) << c.mode;
    }
    double x = 0, y = 0;
    // A distance of √2 at 45° moves by (1, 1), and the 1e-6 tolerance checks that a survey-size
    // origin keeps that precision.
    PolarOffset(500000, 6000000, M_PI / 4, std::sqrt(2.0), x, y, 0, 1);
    EXPECT_NEAR(x, 500001, 1e-6);
    EXPECT_NEAR(y, 6000001, 1e-6);
}

// Codes 1 to 7, 9 and 10 have a name and a factor, while 0, 8, 11 and negative codes give Unitless
// with factor 1. Factors are compared exactly, so each must equal its literal bit for bit.
TEST(LibAutocad, UnitNamesAndFactorsAsTabled) {
    const std::vector<std::tuple<int32_t, std::string, double>> cases{
        {1, "Inches", 0.0393700787401575}, {2, "Feet", 0.00328083989501312}, {3, "Miles", 1609.344},
        {4, "Millimeters", 0.1},           {5, "Centimeters", 0.01},         {6, "Meters", 0.001},
        {7, "Kilometers", 0.000001},       {9, "Mils", 0.0000254},           {10, "Yards", 0.9144},
        {0, "Unitless", 1},                {8, "Unitless", 1},               {11, "Unitless", 1},
        {-4, "Unitless", 1}};
    for (const auto& [code, name, factor] : cases) {
        // The table holds no factor of -1, so a call that left f unwritten would fail.
        double f = -1;
        EXPECT_EQ(InsUnitsName(code, f), name) << code;
        EXPECT_EQ(f, factor) << code;
    }
}

// Each case maps the unit x, y and z axes through the matrix. x must land on the expected axis, y
// on the normal crossed with x scaled to unit length, and z on n exactly as given.
TEST(LibAutocad, ArbitraryAxis) {
    struct Case {
        Vector n, xAxis, yAxis;
    };
    const double s = 1 / std::sqrt(2.0);
    // For the normals near the z axis, (0, 0, -1) and (0.01, 0, 1), the x axis is (0, 1, 0) × n,
    // for example (1, 0, -0.01) scaled by 1/√1.0001. For the other normals it is (0, 0, 1) × n, so
    // (1, 0, 0) gives (0, 1, 0).
    const std::vector<Case> cases{{{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
                                  {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                  {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
                                  {{0.01, 0, 1}, {1 / std::sqrt(1.0001), 0, -0.01 / std::sqrt(1.0001)}, {0, 1, 0}},
                                  {{s, s, 0}, {-s, s, 0}, {0, 0, 1}}};
    for (const Case& c : cases) {
        Matrix m;
        ArbitraryAxisMatrix(c.n, m);
        const Vector xa = TransformPoint(m, {1, 0, 0}), ya = TransformPoint(m, {0, 1, 0}), za = TransformPoint(m, {0, 0, 1});
        for (const auto& [got, want] : {std::pair{xa, c.xAxis}, std::pair{ya, c.yAxis}, std::pair{za, c.n}}) {
            EXPECT_NEAR(got.x, want.x, 1e-9);
            EXPECT_NEAR(got.y, want.y, 1e-9);
            EXPECT_NEAR(got.z, want.z, 1e-9);
        }
    }
    Matrix m, identity;
    SetIdentityMatrix(identity);
    // A normal of (0, 0, 1) gives exactly the identity, so drawings in the plain xy plane are not
    // transformed.
    ArbitraryAxisMatrix({0, 0, 1}, m);
    EXPECT_EQ(m, identity);
    // Entries [0][3] and [1][3] act as a translation added to x and y.
    m[0][3] = 500000;
    m[1][3] = 6000000;
    EXPECT_EQ(TransformPoint(m, {1, 2, 3}), (Vector{500001, 6000002, 3}));
    // The zero vector comes back as it is rather than being divided by its zero length.
    EXPECT_EQ(NormaliseVector({0, 0, 0}), (Vector{0, 0, 0}));
    EXPECT_EQ(NormaliseVector({3, 0, 4}), (Vector{0.6, 0, 0.8}));
    EXPECT_TRUE(VectorsEqual({1, 2, 3}, {1, 2, 3}));
    // A difference of 1e-7 already counts as unequal, so any tolerance VectorsEqual uses is
    // smaller than that.
    EXPECT_FALSE(VectorsEqual({1, 2, 3}, {1, 2, 3.0000001}));
}

// Results pack red in the low byte, as r | g << 8 | b << 16. Indices 0, 7, 256 and any negative
// index all give 0, and 254 gives the same grey as 253.
TEST(LibAutocad, ColourNumbersToRgb) {
    const std::vector<std::tuple<int16_t, int, int, int>> cases{
        {0, 0, 0, 0},       {1, 255, 0, 0},       {2, 255, 255, 0},    {3, 0, 255, 0},      {4, 0, 255, 255},
        {5, 0, 0, 255},     {6, 255, 0, 255},     {7, 0, 0, 0},        {8, 128, 128, 128},  {9, 192, 192, 192},
        {10, 255, 0, 0},    {11, 255, 127, 127},  {12, 165, 0, 0},     {19, 38, 19, 19},    {20, 255, 63, 0},
        {40, 255, 191, 0},  {50, 255, 255, 0},    {90, 0, 255, 0},     {130, 0, 255, 255},  {170, 0, 0, 255},
        {210, 255, 0, 255}, {222, 165, 0, 124},   {249, 38, 19, 23},   {250, 84, 84, 84},   {251, 118, 118, 118},
        {252, 152, 152, 152}, {253, 186, 186, 186}, {254, 186, 186, 186}, {255, 220, 220, 220}, {256, 0, 0, 0},
        {-1, 0, 0, 0},      {-32768, 0, 0, 0}};
    // For index 11 this is 255 | 127 << 8 | 127 << 16.
    for (const auto& [index, r, g, b] : cases) EXPECT_EQ(AciToRgb(index), r | g << 8 | b << 16) << index;
}

// Letters are lowercased. Spaces, dots, slashes, backslashes, colons, asterisks, question marks
// and non-ASCII letters are dropped, while underscores, braces, brackets and the other listed
// punctuation stay.
TEST(LibAutocad, BlockNamesFilteredForFileNames) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"My Block.1", "myblock1"}, {"A/B\\..\\C:D*E?", "abcde"}, {"Tree_{1}(a)@'`~!#%&-^$", "tree_{1}(a)@'`~!#%&-^$"},
        {"Ärger", "rger"}, {"", ""}};
    for (const auto& [name, filtered] : cases) EXPECT_EQ(FilterBlockName(name), filtered) << name;
}

// GetDataFolder appends a fixed subfolder to XDG_DATA_HOME and creates it. It returns the same
// path on a second call, and an empty string once the folder is gone.
TEST(LibAutocad, DataFolderIsMadeOnceAndForgottenWhenGone) {
    kvr::test::TempDir data;
    const char* before = std::getenv("XDG_DATA_HOME");
    // The old value is saved so the variable can be restored for later tests that read the data
    // folder.
    const std::optional<std::string> old = before ? std::optional<std::string>(before) : std::nullopt;
    setenv("XDG_DATA_HOME", data.str().c_str(), 1);
    const std::string folder = GetDataFolder();
    EXPECT_EQ(folder, data.str() + "/VOR Ozizuzi/");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(GetDataFolder(), folder);
    // Removing succeeds here because the folder was just made and holds nothing.
    std::filesystem::remove(folder);
    EXPECT_EQ(GetDataFolder(), "");
    if (old) setenv("XDG_DATA_HOME", old->c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}
