/*
 * Checks how a code is found among point and line definitions, the Like-style pattern matcher
 * behind wildcard codes, and the row sort with its mapping back onto a 1-based table. Both tables
 * keep index 0 unused, so found indices start at 1 and {0, 0} means not found. A point code's
 * query count adds '?' wildcards, which is how "mh" with two queries matches "MH01".
 */
#include <gtest/gtest.h>

#include "FeatureLookup.h"

using namespace features_editor;

namespace {

FeatFile::PointFeatureDefTable points(std::initializer_list<std::pair<const char*, int>> codes) {
    // The table starts with one default entry so that added codes sit at 1-based indices.
    FeatFile::PointFeatureDefTable t(1);
    for (auto [c, q] : codes) {
        FeatFile::PointFeatureDef d;
        d.Code = c;
        d.QueryCount = q;
        t.push_back(d);
    }
    return t;
}

}  // namespace

TEST(FeatureLookup, IndexOfFindsPointsFirstAndWildcards) {
    const auto p = points({{"TR", 0}, {"mh", 2}, {"MH01", 0}, {"", 0}});
    FeatFile::LineFeatureDefTable l(3);
    l[1].Code = "TR";
    l[2].Code = "FE";
    struct Case {
        const char* code;
        int pointCount;
        FeatureIndex expected;
    } cases[] = {
        {" MH01 ", 3, {2, 1}},  // the earlier wildcard definition wins over the exact one
        {"MH012", 3, {0, 0}},   {"tr", 3, {1, 1}},  {"fe", 3, {2, 0}},
        {"", 3, {0, 0}},        {"", 4, {4, 1}},     {"MHx1", 3, {2, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(indexOf(c.code, p, c.pointCount, l, 2), c.expected) << "'" << c.code << "'";
    auto p3 = p;
    // With three queries, "mh" needs seven characters, so the exact "MH01" at index 3 is found
    // instead.
    p3[2].QueryCount = 3;
    EXPECT_EQ(indexOf("MH01", p3, 3, l, 2), (FeatureIndex{3, 1}));
}

TEST(FeatureLookup, LikeMatchPatterns) {
    struct Case {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {{"MH01", "mh??", true}, {"MH0", "mh??", false}, {"TP12", "TP#2", true}, {"TPx2", "TP#2", false},
                 {"EDGE99", "ED*", true}, {"EDGE", "*G*", true},   {"B7", "[a-c]#", true}, {"D7", "[a-c]#", false},
                 {"D7", "[!a-c]7", true}, {"", "*", true},         {"A", "", false}};
    for (const auto& c : cases) EXPECT_EQ(likeMatch(c.text, c.pattern), c.match) << c.text << " " << c.pattern;
}

TEST(FeatureLookup, SortIsStableAndIgnoresStylePrefixes) {
    auto row = [](const char* code, const char* style, const char* layer) {
        return GridRow{{code, style, "", layer, "", "Yes"}, 1};
    };
    const std::vector<GridRow> rows{row("b", "DOT", "Walls"), row("A", "-DASH", "Fences"),
                                    row("c", ".CIRCLE", "walls"), row("a", "-SOLID", "Fences")};
    // Codes sort regardless of case and the sort is stable: "A" (row 1) stays ahead of "a" (row
    // 3).
    EXPECT_EQ(sortOrder(rows, sortColumnOfEntry(0)), (std::vector<size_t>{1, 3, 0, 2}));
    // Styles sort without their '-' or '.' prefix: CIRCLE, DASH, DOT, SOLID.
    EXPECT_EQ(sortOrder(rows, sortColumnOfEntry(1)), (std::vector<size_t>{2, 1, 0, 3}));
    EXPECT_EQ(sortOrder(rows, sortColumnOfEntry(2)), (std::vector<size_t>{1, 3, 0, 2}));
    EXPECT_EQ(sortColumnOfEntry(7), 0);

    // Entry 0 of the table is left in place and entries 1 to 4 follow the row order: {1, 3, 0, 2}
    // gives 11, 13, 10, 12.
    std::vector<int> table{0, 10, 11, 12, 13};
    applyOrder(table, sortOrder(rows, 0));
    EXPECT_EQ(table, (std::vector<int>{0, 11, 13, 10, 12}));
}
