/*
 * Checks the sort of the point and line definition tables, the naming of colours and the lookup of
 * a layer name for a code. SortFeatureDefs is expected to order entries 1 to the given count of
 * each table by upper-cased code, moving whole records, keeping equal codes in input order and
 * leaving entries past the count alone. A reference insertion sort in this file is compared with
 * it on 400 random codes. DescribeColour is driven with packed colour values, and LayerNameForCode
 * is run before and after a defaults file is written into a temporary program folder.
 */
#include <gtest/gtest.h>

#include <random>

#include "FeatFileSort.h"
#include "ProgramSettings.h"
#include "TestSupport.h"

using namespace FeatFile;

namespace {

// Codes b, A, a, C go in with pens 1 to 4; the expected A, a, b, C with pens 2, 3, 1, 4 shows that
// "A" and "a" compare equal and keep their input order.
TEST(SortFeatureDefs, StableByCodeLinesThenPoints) {
    PointFeatureDefTable points(6);
    const char* codes[] = {"b", "A", "a", "C"};
    for (int i = 0; i < 4; ++i) {
        points[static_cast<size_t>(i + 1)].Code = codes[i];
        points[static_cast<size_t>(i + 1)].Pen = static_cast<int16_t>(i + 1);
    }
    // Entry 5 lies past the point count of 4 passed below, so the sort must not reach it.
    points[5].Code = "0";  // past the count: stays
    LineFeatureDefTable lines(3);
    // A line count of 0 leaves the line table untouched while the points are sorted.
    SortFeatureDefs(lines, 0, points, 4);
    std::vector<std::string> got;
    std::vector<int> pens;
    for (int i = 1; i <= 4; ++i) {
        got.push_back(points[static_cast<size_t>(i)].Code.value());
        pens.push_back(points[static_cast<size_t>(i)].Pen);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"A", "a", "b", "C"}));
    EXPECT_EQ(pens, (std::vector<int>{2, 3, 1, 4}));  // whole records move
    EXPECT_EQ(points[5].Code.value(), "0");

    // A code is ordered by all its 32 characters: "TR" before "TRA" before "TRB".
    lines[1].Code = "TRB";
    lines[2].Code = "TR";
    // Now only the line table is sorted; with a point count of 0 the points sorted above stay
    // where they are.
    SortFeatureDefs(lines, 2, points, 0);
    EXPECT_EQ(lines[1].Code.value(), "TR");
}

// The insertion sort of the definition: each record walks back past the
// records whose upper-cased 32-character code is greater.
std::vector<int> insertionOrder(const std::vector<std::string>& codes) {
    std::vector<std::pair<std::string, int>> r;
    for (size_t i = 0; i < codes.size(); ++i) {
        // Keys come from the 32-character fixed form of each code, so they compare the way the
        // table's fixed-width code fields do.
        std::string k = Fixed32(codes[i]).raw();
        for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        r.emplace_back(k, static_cast<int>(i + 1));
    }
    for (size_t i = 1; i < r.size(); ++i) {
        auto t = r[i];
        size_t j = i;
        // The strict less-than stops a record at an equal key, so equal codes never pass each
        // other and the order stays stable.
        while (j > 0 && t.first < r[j - 1].first) {
            r[j] = r[j - 1];
            --j;
        }
        r[j] = t;
    }
    std::vector<int> out;
    // The result is the original 1-based positions in sorted order, which is what the test stores
    // in each record's Pen.
    for (const auto& p : r) out.push_back(p.second);
    return out;
}

TEST(SortFeatureDefs, SameOrderAsAnInsertionSortOnAShuffledTable) {
    std::mt19937 rng(3);
    const char* parts[] = {"A", "a", "B", "TR", "tr", "TR1", "#", "Z9", "b"};
    std::vector<std::string> codes;
    // One of nine parts, with a second part appended only when rng() % 3 is 0, gives many
    // duplicates and case-only differences to test stability.
    for (int i = 0; i < 400; ++i) codes.push_back(std::string(parts[rng() % 9]) + (rng() % 3 ? "" : parts[rng() % 9]));
    // The table has one more entry than there are codes because records are used from index 1.
    LineFeatureDefTable lines(codes.size() + 1);
    for (size_t i = 0; i < codes.size(); ++i) {
        lines[i + 1].Code = codes[i];
        lines[i + 1].Pen = static_cast<int16_t>(i + 1);
        lines[i + 1].LineText = "text " + std::to_string(i + 1);
    }
    PointFeatureDefTable points(1);
    SortFeatureDefs(lines, static_cast<int>(codes.size()), points, 0);
    std::vector<int> got;
    for (size_t i = 1; i <= codes.size(); ++i) {
        got.push_back(lines[i].Pen);
        // LineText is tied to its Pen, so a record whose fields were moved apart would fail here.
        EXPECT_EQ(lines[i].LineText, "text " + std::to_string(lines[i].Pen));
    }
    EXPECT_EQ(got, insertionOrder(codes));
}

// A count of 10 overruns tables of 3 entries; the queued vbAbort answers the message box, and
// exactly one message is expected.
TEST(SortFeatureDefs, CountBeyondTheTableIsReported) {
    PointFeatureDefTable points(3);
    LineFeatureDefTable lines(3);
    kvr::test::ui().queueAnswer(kvr::ui::vbAbort);
    SortFeatureDefs(lines, 10, points, 2);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Error in SortFeatureDefs");
}

TEST(DescribeColour, NamesOfTheRules) {
    struct Case {
        int r, g, b;
        const char* name;
    };
    const Case cases[] = {
        {0, 0, 0, "Black"},       {64, 64, 64, "Dark Gray"},     {192, 192, 192, "Gray"},
        {219, 219, 219, "Gray"},  {220, 220, 220, "White"},      {255, 0, 0, "Red"},
        {128, 0, 0, "Dark Red"},  {0, 255, 0, "Green"},          {0, 0, 255, "Blue"},
        {255, 255, 0, "Yellow"},  {128, 128, 0, "Brown"},        {0, 255, 255, "Cyan"},
        {0, 128, 128, "Cyan"},    {255, 0, 255, "Magenta"},      {255, 128, 0, ""},
        {0, 0, 150, "Dark Blue"}, {120, 120, 255, "Light Blue"}, {0, 150, 0, "Dark Green"},
        {120, 255, 120, "Light Green"}, {255, 120, 120, "Pink"}, {100, 200, 200, "Electric Blue"},
        {200, 100, 200, "Puce"},  {200, 200, 100, "Pale Yellow"}, {160, 200, 200, ""},
        {30, 0, 0, "Black"},      {90, 90, 60, "Dark Gray"},
    };
    // Colours are packed as r + g*256 + b*65536, so (0,0,255) gives 16711680 and reads "Blue"; 219
    // and 220 mark the Gray/White boundary, and an empty name means no rule matched.
    for (const Case& c : cases)
        EXPECT_EQ(DescribeColour(c.r + c.g * 256 + c.b * 65536), c.name) << c.r << "," << c.g << "," << c.b;
    // Both the smallest int and -1 are expected to read "System Defined".
    EXPECT_EQ(DescribeColour(-2147483647 - 1), "System Defined");
    EXPECT_EQ(DescribeColour(-1), "System Defined");
}

TEST(LayerNameForCode, WithAndWithoutTheDefaultsFile) {
    kvr::test::TempDir dir;
    kvr::ProgramFolder = dir.str() + "/";
    // With no DefFeats.INI in the program folder the code falls to "Miscellaneous".
    EXPECT_EQ(LayerNameForCode("TREE##"), "Miscellaneous");
    kvr::test::writeBytes(dir / "DefFeats.INI", "[Defaults]\r\ntree=Vegetation\r\nX=not found\r\nE=\r\n");
    struct Case {
        const char* code;
        const char* layer;
    };
    // The key "tree" matches "TREE" and "TREE##", but "TREE?" does not; the entry X with the value
    // "not found", the empty entry E and the absent NONE all give "Miscellaneous".
    const Case cases[] = {{"TREE##", "Vegetation"}, {"TREE", "Vegetation"}, {"TREE?", "Miscellaneous"},
                          {"X", "Miscellaneous"},   {"E", "Miscellaneous"},  {"NONE", "Miscellaneous"}};
    for (const Case& c : cases) EXPECT_EQ(LayerNameForCode(c.code), c.layer) << c.code;
}

}  // namespace
