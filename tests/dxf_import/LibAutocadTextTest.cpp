// The CAD text and spot-height converters against small fakes of the CAD
// entity records and tables.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "Dummy_DXF.h"
#include "Lib_AutocadText.h"
#include "TestSupport.h"

using namespace Lib_Autocad;

namespace {

// One text point of the fake entity: its string and its position.
struct FakePoint {
    std::string text;
    double x, y, z;
};

// Serves its points through 1-based indices, as the converters ask for them. at() turns an index
// outside 1..NoPoints into an exception.
class FakeText : public CadTextEntity {
public:
    FakeText(int32_t layer, std::vector<FakePoint> points, double size = 2, double rotation = 0.5)
        : layer_(layer), points_(std::move(points)), size_(size), rotation_(rotation) {}
    int32_t p_LayerNo() const override { return layer_; }
    int32_t NoPoints() const override { return int32_t(points_.size()); }
    std::string Text(int32_t i) const override { return points_.at(size_t(i - 1)).text; }
    double X_Data(int32_t i) const override { return points_.at(size_t(i - 1)).x; }
    double Y_Data(int32_t i) const override { return points_.at(size_t(i - 1)).y; }
    double Z_Data(int32_t i) const override { return points_.at(size_t(i - 1)).z; }
    double p_Size() const override { return size_; }
    double p_Rotation() const override { return rotation_; }

private:
    int32_t layer_;
    std::vector<FakePoint> points_;
    double size_, rotation_;
};

// Every attribute sits at (500000, 6000000, 12), read through Ip(0), Ip(1) and Ip(2), with size
// 1.5 and no rotation.
class FakeAttribute : public CadAttribute {
public:
    explicit FakeAttribute(std::string text, int32_t layer = 1) : text_(std::move(text)), layer_(layer) {}
    int32_t p_LayerNo() const override { return layer_; }
    std::string Text() const override { return text_; }
    double Ip(int i) const override { return std::array<double, 3>{500000, 6000000, 12}[size_t(i)]; }
    double p_Size() const override { return 1.5; }
    double p_Rotation() const override { return 0; }

private:
    std::string text_;
    int32_t layer_;
};

// Layer 1 shown, layer 2 hidden; records what was added.
class FakeTables : public CadTables {
public:
    // Only layer 1 counts as visible, so entities on layer 2 exercise the hidden-layer rule.
    bool layerVisible(int32_t layerNo) const override { return layerNo == 1; }
    void addLayerToTable(int32_t layerNo) override { layers.push_back(layerNo); }
    void addEntityToTable(const CadTextEntity&) override { ++entities; }
    std::vector<int32_t> layers;
    int entities = 0;
};

// A key mapped to nullopt is a known style with no face, and a key not in the map is unknown. The
// test expects the default face for both.
class FakeFonts : public CadFonts {
public:
    std::optional<std::string> typeFace(const std::string& key) const override {
        const auto it = faces.find(key);
        return it == faces.end() ? std::nullopt : it->second;
    }
    std::map<std::string, std::optional<std::string>> faces;
};

}  // namespace

// The scale argument 2 doubles the point (3, 50) to (6, 100) and the size 2 to height 4. The
// expected y values are 2 × (50 - 4) for justification 1, 2 × (50 + 2) for 2 and 2 × (50 + 4) for
// 3. A level of 0 becomes -999. Text opening with a brace keeps what follows its first semicolon,
// without the closing brace.
TEST(CadTextConverters, EachTextRuleAndPlacement) {
    struct Case {
        std::string name, text;
        int16_t justification;
        double z;
        std::string shown;
        double y, level;
    };
    const std::vector<Case> cases{
        {"formatted text", "{\\fArial|b0;Hello}", 0, 5, "Hello", 100, 10},
        {"formatted text keeps later semicolons", "{\\C1;a;b}", 0, 5, "a;b", 100, 10},
        {"plain text kept whole", "Hello; {x}", 0, 5, "Hello; {x}", 100, 10},
        {"level 0 means none", "T", 0, 0, "T", 100, -999},
        {"justified 1", "T", 1, 5, "T", 2 * (50 - 4), 10},
        {"justified 2", "T", 2, 5, "T", 2 * (50 + 2), 10},
        {"justified 3", "T", 3, 5, "T", 2 * (50 + 4), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTables tables;
        std::vector<PRESENT::ModelTextRecord> texts;
        // count is the last used index and the first text lands in texts[1], so AddTextEntity
        // grows texts itself.
        int32_t count = 0;
        AddTextEntity(FakeText(1, {{c.text, 3, 50, c.z}}), texts, count, tables, NoLowestLevel, NoHighestLevel, 2,
                      c.justification, false);
        ASSERT_EQ(count, 1);
        const PRESENT::ModelTextRecord& t = texts[1];
        EXPECT_EQ(t.text, c.shown);
        EXPECT_EQ(t.X, 6);
        EXPECT_EQ(t.Y, c.y);
        EXPECT_EQ(t.Z, c.level);
        EXPECT_FLOAT_EQ(t.height, 4);
        EXPECT_FLOAT_EQ(t.rotation, 0.5f);
        EXPECT_EQ(t.layer, 1);
        EXPECT_EQ(t.font, "");
        EXPECT_EQ(t.colour, 0);
        // The layer is added to the table once, and the entity is counted once for all of its
        // points.
        EXPECT_EQ(tables.layers, std::vector<int32_t>{1});
        EXPECT_EQ(tables.entities, 1);
    }
}

// Levels 5 and 7 lie inside 0..50 while 99 lies above it, and each sentinel switches off only its
// own bound. Layer 2 is hidden, so nothing is added unless the last argument is true, and even
// then the level filter still applies.
TEST(CadTextConverters, LevelsHoldBackOnlyTheirOwnPointsAndHiddenLayers) {
    const FakeText entity(1, {{"a", 0, 0, 5}, {"b", 0, 0, 99}, {"c", 0, 0, 7}});
    struct Case {
        double low, high;
        int16_t layer;
        bool all;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases{{0, 50, 1, false, {"a", "c"}},
                                  {NoLowestLevel, 50, 1, false, {"a", "b", "c"}},
                                  {0, NoHighestLevel, 1, false, {"a", "b", "c"}},
                                  {0, 50, 2, false, {}},
                                  {0, 50, 2, true, {"a", "c"}}};
    for (const Case& c : cases) {
        FakeTables tables;
        // Starts with one unused element at index 0, as the 1-based count expects.
        std::vector<PRESENT::ModelTextRecord> texts(1);
        int32_t count = 0;
        // The layer-2 entity is a temporary with the same points, so only its layer differs.
        AddTextEntity(c.layer == 1 ? entity : FakeText(2, {{"a", 0, 0, 5}, {"b", 0, 0, 99}, {"c", 0, 0, 7}}), texts,
                      count, tables, c.low, c.high, 1, 0, c.all);
        std::vector<std::string> got;
        for (int32_t i = 1; i <= count; ++i) got.push_back(texts[size_t(i)].text);
        EXPECT_EQ(got, c.texts) << c.low << " " << c.high << " layer " << c.layer;
    }
}

// Returns true only when levels are tested and the text reads as a number inside 10..20. value
// takes the number whenever the text reads as one, and stays -1 for A1. On a visible layer the
// text is appended in every case, but no entity is added to the table.
TEST(CadTextConverters, AttributesAsSpotHeights) {
    struct Case {
        std::string text;
        bool testLevels;
        bool result;
        double value;
    };
    for (const Case& c : {Case{"12.5", true, true, 12.5}, Case{"12.5", false, false, 12.5}, Case{"25", true, false, 25},
                          Case{"A1", true, false, -1}}) {
        FakeTables tables;
        std::vector<PRESENT::ModelTextRecord> texts;
        int32_t count = 0;
        double value = -1;
        EXPECT_EQ(AddAttributeText(FakeAttribute(c.text), texts, count, tables, value, c.testLevels, 10, 20, 1, 0, false),
                  c.result)
            << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        ASSERT_EQ(count, 1) << "the text is appended either way";
        EXPECT_EQ(texts[1].text, c.text);
        EXPECT_EQ(texts[1].X, 500000);
        EXPECT_EQ(texts[1].Z, 12);
        EXPECT_EQ(tables.entities, 0);
    }
    FakeTables tables;
    std::vector<PRESENT::ModelTextRecord> texts;
    int32_t count = 0;
    double value = -1;
    // On hidden layer 2 nothing is appended and the result is false, even though 15 lies in range.
    EXPECT_FALSE(AddAttributeText(FakeAttribute("15", 2), texts, count, tables, value, true, 10, 20, 1, 0, false));
    EXPECT_EQ(count, 0) << "a hidden layer gives nothing";

    // AddSpotHeightPoint appends at the next 1-based index, and an empty code is stored as PL.
    std::vector<std::string> codes;
    std::vector<double> X, Y, Z;
    int32_t points = 0;
    std::string code;
    AddSpotHeightPoint(500000, 6000000, 12.5, codes, X, Y, Z, points, code);
    code = "SH";
    AddSpotHeightPoint(1, 2, 3, codes, X, Y, Z, points, code);
    EXPECT_EQ(points, 2);
    EXPECT_EQ(codes[1], "PL");
    EXPECT_EQ(codes[2], "SH");
    EXPECT_EQ(X[1], 500000);
    EXPECT_EQ(Z[2], 3);
}

TEST(CadTextConverters, TypefacesNameListsAndDxfOutputThatWritesNothing) {
    // With no font table the default Arial comes back.
    EXPECT_EQ(Return_StyleTypeFace(nullptr, "Standard"), "Arial");
    FakeFonts fonts;
    // The style is looked up uppercased with its hyphen dropped, so Roman-Simplex finds the
    // ROMANSIMPLEX entry.
    fonts.faces["ROMANSIMPLEX"] = "Romans";
    fonts.faces["EMPTY"] = std::nullopt;
    EXPECT_EQ(Return_StyleTypeFace(&fonts, "Roman-Simplex"), "Romans");
    EXPECT_EQ(Return_StyleTypeFace(&fonts, "empty"), "Arial");
    EXPECT_EQ(Return_StyleTypeFace(&fonts, "other"), "Arial");

    // Matching ignores case but needs the whole name: DAS is no match, and an empty list matches
    // nothing.
    const std::vector<std::string> list{"dash", "dot"};
    EXPECT_TRUE(IsNameInList("DASH", list));
    EXPECT_TRUE(IsNameInList("Dot", list));
    EXPECT_FALSE(IsNameInList("DAS", list));
    EXPECT_FALSE(IsNameInList("dash|dot", std::vector<std::string>{}));

    int16_t index = 42;
    bool flag = true;
    // This output writes nothing, so both out arguments keep their values.
    Dummy_DXF::rgbToDxfColour(0xFF, index, flag);
    EXPECT_EQ(index, 42);
    EXPECT_TRUE(flag);
}
