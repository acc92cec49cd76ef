// Feature-code lookup over sorted and unsorted definition tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FeatureCodeTableLookup.h"

namespace {

// One definition row: hash fills HashCount, query fills QueryCount and use fills Use. In the
// cases, a hash of 2 makes "MH07" match with number 7, and a query of 3 lets "TRABC" match with
// suffix "ABC" but not "TRABCD".
struct Def {
    const char* code;
    int hash = 0, query = 0;
    bool use = true;
};

// Builds a table whose definitions start at row 1, leaving row 0 default, so its size is one more
// than the count and the expected indices count from 1.
template <class Table>
Table tableOf(const std::vector<Def>& defs) {
    Table t(defs.size() + 1);
    for (size_t i = 0; i < defs.size(); ++i) {
        t[i + 1].Code = defs[i].code;
        t[i + 1].HashCount = static_cast<decltype(t[i + 1].HashCount)>(defs[i].hash);
        t[i + 1].QueryCount = static_cast<decltype(t[i + 1].QueryCount)>(defs[i].query);
        t[i + 1].Use = defs[i].use;
    }
    return t;
}

// Expected results are point, line and string number plus the suffix, where 0 and "" mean nothing
// matched.
struct Case {
    const char* what;
    bool sorted;
    std::vector<Def> lines, points;
    const char* code;
    int point, line, number;
    const char* tail;
};

// The match starts as 9, 9, 9, "old", and no case expects those values, so the lookup has to write
// all four fields. The counts passed are the definition counts, not the table sizes.
feature_Render::FeatureCodeMatch look(const Case& c, const feature_Render::CadCodeResolver* cad = nullptr) {
    const auto lines = tableOf<FeatFile::LineFeatureDefTable>(c.lines);
    const auto points = tableOf<FeatFile::PointFeatureDefTable>(c.points);
    feature_Render::FeatureCodeMatch m{9, 9, 9, "old"};
    feature_Render::lookupFeatureCode(c.code, lines, static_cast<int>(c.lines.size()), points,
                                      static_cast<int>(c.points.size()), c.sorted, m, cad);
    return m;
}

void expectCases(const std::vector<Case>& cases, const feature_Render::CadCodeResolver* cad = nullptr) {
    for (const Case& c : cases) {
        const auto m = look(c, cad);
        EXPECT_EQ(m.pointIndex, c.point) << c.what;
        EXPECT_EQ(m.lineIndex, c.line) << c.what;
        EXPECT_EQ(m.stringNo, c.number) << c.what;
        EXPECT_EQ(m.suffix, c.tail) << c.what;
    }
}

// Only "MH" followed by a number of the required length matches this line.
const std::vector<Def> kMh2 = {{"MH", 2}};
// Scanning backward, the numbered MH is tried first and refused for a code with no number, then
// the plain MH at row 1 matches.
const std::vector<Def> kMhPair = {{"MH"}, {"MH", 2}};

// Codes are trimmed and matched without regard to case. Lines scan from the end, so the last match
// wins, and points scan from the start, so the first wins. A point beats a line. Unsorted tables
// take no text suffixes and no point suffixes. With a line table present, REC gives line -1 and
// SQR gives -2. DUM gives point -3 and CIRCLE gives -4. A defined code of the same name takes
// precedence over each special code.
TEST(FeatureCodeTableLookup, UnsortedTablesScanLinesBackwardAndPointsForward) {
    expectCases({
        {"numeric suffix", false, kMh2, {}, "MH12", 0, 1, 12, ""},
        {"too short a number", false, kMh2, {}, "MH1", 0, 0, 0, ""},
        {"letters for a number", false, kMh2, {}, "MHAB", 0, 0, 0, ""},
        {"number required", false, kMh2, {}, "MH", 0, 0, 0, ""},
        {"plain code before it", false, kMhPair, {}, " mh ", 0, 1, 0, ""},
        {"number beyond 16 bits", false, {{"MH", 5}}, {}, "MH40000", 0, 1, 40000, ""},
        {"last line wins", false, {{"EDGE"}, {"EDGE"}}, {}, "edge", 0, 2, 0, ""},
        {"unused skipped when exact", false, {{"EDGE"}, {"EDGE", 0, 0, false}}, {}, "EDGE", 0, 1, 0, ""},
        {"unused prefix still matches", false, {{"EDGE", 0, 0, false}}, {}, "EDGE", 0, 1, 0, ""},
        {"no text suffix unsorted", false, {{"TR", 0, 3}}, {}, "TRABC", 0, 0, 0, ""},
        {"first point wins", false, {}, {{"TREE"}, {"TREE"}}, "TREE", 1, 0, 0, ""},
        {"unused point skipped", false, {}, {{"TREE", 0, 0, false}}, "TREE", 0, 0, 0, ""},
        {"no point suffix unsorted", false, {}, {{"TP", 2}}, "TP07", 0, 0, 0, ""},
        {"both kinds: the point", false, {{"KERB"}}, {{"KERB"}}, "KERB", 1, 0, 0, ""},
        {"line without points", false, {{"KERB"}}, {}, "KERB", 0, 1, 0, ""},
        {"REC", false, {{"KERB"}}, {}, " rec ", 0, -1, 0, ""},
        {"SQR", false, {{"KERB"}}, {}, "SQR", 0, -2, 0, ""},
        {"REC without lines", false, {}, {}, "REC", 0, 0, 0, ""},
        {"REC defined", false, {{"REC"}}, {}, "REC", 0, 1, 0, ""},
        {"DUM", false, {}, {}, "DUM", -3, 0, 0, ""},
        {"CIRCLE", false, {}, {{"TREE"}}, "circle", -4, 0, 0, ""},
        {"DUM defined", false, {}, {{"DUM"}}, "DUM", 1, 0, 0, ""},
        {"empty code", false, {{"KERB"}}, {{"TREE"}}, "", 0, 0, 0, ""},
    });
}

// Sorted lookup finds codes in the first and last rows, keeps unused rows, and reads text and
// numeric suffixes. A point match clears a plain line match but not a line matched with a text
// suffix.
TEST(FeatureCodeTableLookup, SortedTablesSearchByHalvesThenBySuffix) {
    const std::vector<Def> lines = {{"AB"}, {"FE"}, {"KERB"}, {"MH", 2}, {"TR", 0, 3}, {"WALL"}};
    const std::vector<Def> points = {{"LP"}, {"ST", 0, 2}, {"TP", 2}, {"TREE"}};
    expectCases({
        {"exact line", true, lines, {}, "kerb", 0, 3, 0, ""},
        {"first line", true, lines, {}, "AB", 0, 1, 0, ""},
        {"last line", true, lines, {}, "WALL", 0, 6, 0, ""},
        {"text suffix", true, lines, {}, "TRABC", 0, 5, 0, "ABC"},
        {"text suffix too long", true, lines, {}, "TRABCD", 0, 0, 0, ""},
        {"numeric suffix", true, lines, {}, "MH07", 0, 4, 7, ""},
        {"number required", true, lines, {}, "MH", 0, 0, 0, ""},
        {"unused still found", true, {{"AB", 0, 0, false}, {"CD", 0, 0, false}}, {}, "CD", 0, 2, 0, ""},
        {"one character before first", true, {{"B"}, {"C"}}, {}, "A", 0, 0, 0, ""},
        {"one character equal to first", true, {{"B"}, {"C"}}, {}, "B", 0, 1, 0, ""},
        {"one character after last", true, {{"B", 0, 1}, {"C"}}, {}, "D", 0, 0, 0, ""},
        {"point by halves", true, {}, points, "TREE", 4, 0, 0, ""},
        {"first point", true, {}, points, "LP", 1, 0, 0, ""},
        {"point numeric", true, {}, points, "TP07", 3, 0, 7, ""},
        {"point text", true, {}, points, "STxy", 2, 0, 0, "XY"},
        {"point number required", true, {}, points, "TP7", 0, 0, 0, ""},
        {"point as first clears the line", true, lines, {{"AB"}, {"ZZ"}}, "AB", 1, 0, 0, ""},
        {"point as last clears the line", true, lines, {{"AA"}, {"WALL"}}, "WALL", 2, 0, 0, ""},
        {"line text keeps line", true, lines, {{"TR", 0, 3}}, "TRABC", 1, 5, 0, "ABC"},
        {"DUM sorted", true, lines, points, "DUM", -3, 0, 0, ""},
    });
}

TEST(FeatureCodeTableLookup, CadCodesGoToTheResolverFirst) {
    // Resolves only CAD_WALL, as a line, and CAD_POST, as point 2, and refuses every other code.
    struct Resolver final : feature_Render::CadCodeResolver {
        bool resolve(const std::string& code, int32_t& pointIndex, bool& isLine) const override {
            isLine = code == "CAD_WALL";
            pointIndex = code == "CAD_POST" ? 2 : 0;
            return isLine || pointIndex > 0;
        }
    } cad;
    // A resolved line shows as line index -999. Resolved codes come back upper-cased in the
    // suffix, and codes the resolver refuses are looked up in the tables.
    expectCases(
        {
            {"CAD line", false, {{"KERB"}}, {{"TREE"}}, "cad_wall", 0, -999, 0, "CAD_WALL"},
            {"CAD block", false, {{"KERB"}}, {{"TREE"}}, "CAD_POST", 2, 0, 0, "CAD_POST"},
            {"unknown CAD code searched", false, {{"CAD_X"}}, {}, "CAD_X", 0, 1, 0, ""},
            {"CAD_ alone not resolved", false, {}, {}, "CAD_", 0, 0, 0, ""},
        },
        &cad);
}

}  // namespace
