/*
 * Tests the list operations behind the feature code grids without a window. addCode asks for a
 * code, checks it, and appends a definition, a grid row and a navigator entry. deleteCode asks
 * before removing the same three. appendDefinition and removeDefinition grow and shift the 1-based
 * definition tables, and pointRowAfterDelete picks the row to show afterwards. Input and answers
 * are queued on ui() before each call, and the messages shown are checked after it.
 */
#include <gtest/gtest.h>

#include <optional>

#include "FeatureCodeListEdit.h"
#include "LIB_STRG.h"
#include "TestSupport.h"

using namespace features_editor;
using kvr::test::ui;
using Points = CodeList<FeatFile::PointFeatureDefTable>;
using Lines = CodeList<FeatFile::LineFeatureDefTable>;

namespace {

// A line row whose kind column holds kind.
GridRow lineCode(const std::string& code, const std::string& kind) { return newCodeRow(false, code, kind); }

// One tab's codes held apart from any window.
template <class Table>
struct Tab {
    // Builds the definition table with an unused index 0, so that definition i+1 matches row i and
    // navigator entry i, with count equal to the number of rows.
    explicit Tab(const std::vector<GridRow>& r) : rows(r) {
        defs.resize(rows.size() + 1);
        count = static_cast<int>(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            defs[i + 1].Code = rows[i].cells[CodeCol];
            navigator.push_back(rows[i].cells[CodeCol]);
        }
    }
    // The CodeList works on this tab's members, so addCode and deleteCode change them in place and
    // the test reads them afterwards.
    CodeList<Table> list(bool points) { return {points, defs, count, rows, navigator}; }
    Table defs;
    int count = 0;
    std::vector<GridRow> rows;
    std::vector<std::string> navigator;
};

// The code column of every row, in row order.
std::vector<std::string> codes(const std::vector<GridRow>& rows) {
    std::vector<std::string> c;
    for (const auto& r : rows) c.push_back(r.cells[CodeCol]);
    return c;
}

}  // namespace

TEST(FeatureCodeListEdit, AddingAPointCodeAsksChecksAndAppends) {
    struct Case {
        std::optional<std::string> typed;
        std::string message;  // empty: none shown
        std::string added;    // empty: nothing added
    } cases[] = {
        {std::nullopt, "", ""},
        {"", "", ""},
        {"mh", "This Point style already exists.", ""},
        {"  TR  ", "", "TR"},
        {"TR#", "", "TR#"},
        {"L?", "", "L?"},
        {"K*", "", "K*"},
        {"A=B", "\"A=B\" cannot be a field code: it must not be blank nor hold \", ;, =, [ or ].", ""},
        {"[X", "\"[X\" cannot be a field code: it must not be blank nor hold \", ;, =, [ or ].", ""},
        {"   ", "\"\" cannot be a field code: it must not be blank nor hold \", ;, =, [ or ].", ""},
        {std::string(40, 'C'),
         "\"" + std::string(40, 'C') + "\" cannot be a field code: it must not be longer than 32 characters.", ""},
        {std::string(32, 'C') + "##", "", std::string(32, 'C') + "##"},
    };
    for (const auto& c : cases) {
        ui().reset();
        Tab<FeatFile::PointFeatureDefTable> tab({newCodeRow(true, "MH"), newCodeRow(true, "GY")});
        ui().queueInput(c.typed);
        const bool changed = addCode(tab.list(true));
        const std::string what = c.typed.value_or("<cancel>");
        ASSERT_GE(ui().shown().size(), 1u) << what;
        EXPECT_EQ(ui().shown()[0].title, "New Reference") << what;
        EXPECT_EQ(ui().shown()[0].text, "New point code:") << what;
        EXPECT_EQ(ui().shown()[0].defaultText, "") << what;
        // A second message appears only when the typed code is refused.
        EXPECT_EQ(ui().shown().size(), c.message.empty() ? 1u : 2u) << what;
        if (!c.message.empty() && ui().shown().size() > 1) EXPECT_EQ(ui().shown()[1].text, c.message) << what;
        EXPECT_EQ(changed, !c.added.empty()) << what;
        if (c.added.empty()) {
            EXPECT_EQ(tab.count, 2) << what;
            EXPECT_EQ(tab.rows.size(), 2u) << what;
            EXPECT_EQ(tab.navigator.size(), 2u) << what;
            continue;
        }
        EXPECT_EQ(tab.count, 3) << what;
        EXPECT_EQ(tab.navigator, (std::vector<std::string>{"MH", "GY", c.added})) << what;
        // A new point row holds the code, two empty cells, the Miscellaneous layer, .2 and Yes,
        // with colour 1 and a default definition.
        EXPECT_EQ(tab.rows.back().cells, (std::vector<std::string>{c.added, "", "", "Miscellaneous", ".2", "Yes"}))
            << what;
        EXPECT_EQ(tab.rows.back().colour, 1) << what;
        EXPECT_EQ(tab.defs[3], FeatFile::PointFeatureDef{}) << what;
    }
}

TEST(FeatureCodeListEdit, ALineCodeMayStandOnceAsLineAndOnceAsBreakLine) {
    // A line code may exist once as a plain line and once as a break line. When only one exists,
    // the user is asked whether to create the other; a code present as both is refused without a
    // question.
    const std::string asBreak = "This Line style already exists." + LIB_STRG::LineBreak + "Create it as a Break line";
    const std::string asPlain =
        "This Line style already exists as a Break line." + LIB_STRG::LineBreak + "Create it as a non Break line";
    struct Case {
        std::string typed;
        std::string message;
        int answer;       // to the question; 0 when none is asked
        std::string kind;  // of the added row; empty when nothing is added
    } cases[] = {
        {"fe", asBreak, kvr::ui::vbYes, "Break Line"},
        {"FE", asBreak, kvr::ui::vbNo, ""},
        {"kb", asPlain, kvr::ui::vbYes, "None"},
        {"Wall", "This Line style already exists.", 0, ""},
        {"NEW", "", 0, "None"},
    };
    for (const auto& c : cases) {
        ui().reset();
        // FE exists only as a plain line, KB only with kind Boundary L (which counts as plain),
        // and WALL as both kinds.
        Tab<FeatFile::LineFeatureDefTable> tab({lineCode("FE", "None"), lineCode("WALL", "None"),
                                                lineCode("KB", "Boundary L"), lineCode("WALL", "Break Line")});
        ui().queueInput(c.typed);
        // An answer is queued only for the cases where a question is expected.
        if (c.answer) ui().queueAnswer(c.answer);
        addCode(tab.list(false));
        EXPECT_EQ(ui().shown()[0].text, "New line code") << c.typed;
        ASSERT_EQ(ui().shown().size(), c.message.empty() ? 1u : 2u) << c.typed;
        if (!c.message.empty()) {
            EXPECT_EQ(ui().shown()[1].text, c.message) << c.typed;
            // The message carries the question icon only when it asks something.
            EXPECT_EQ(kvr::ui::iconOf(ui().shown()[1].style), c.answer ? kvr::ui::vbQuestion : 0) << c.typed;
        }
        EXPECT_EQ(tab.count, c.kind.empty() ? 4 : 5) << c.typed;
        if (!c.kind.empty()) {
            EXPECT_EQ(tab.rows.back().cells[KindCol], c.kind) << c.typed;
            EXPECT_EQ(tab.rows.back().cells[LineDrawCol], "Yes") << c.typed;
            EXPECT_EQ(tab.navigator.back(), c.typed) << c.typed;
        }
    }
}

TEST(FeatureCodeListEdit, TablesGrowByTwentyAndAnEmptyTabTakesItsFirstCode) {
    // 50 definitions fill a table of 51 (index 0 unused). The 51st append is expected to grow it
    // by 20 to 72 and reset the new element; the next append fits without growing.
    FeatFile::PointFeatureDefTable defs(51);
    for (int i = 1; i <= 50; ++i) defs[size_t(i)].Code = "P" + std::to_string(i);
    int count = 50;
    appendDefinition(defs, count);
    EXPECT_EQ(count, 51);
    EXPECT_EQ(defs.size(), 72u);  // 71 elements after the unused one
    EXPECT_EQ(defs[50].Code.value(), "P50");
    EXPECT_EQ(defs[51], FeatFile::PointFeatureDef{});
    appendDefinition(defs, count);
    EXPECT_EQ(defs.size(), 72u);

    // An element left from a larger table is emptied when it is reused.
    FeatFile::LineFeatureDefTable lines(5);
    lines[1].Code = "OLD";
    int none = 0;
    // With a count of 0 the definition goes to index 1, which still holds OLD.
    appendDefinition(lines, none);
    EXPECT_EQ(none, 1);
    EXPECT_EQ(lines[1], FeatFile::LineFeatureDef{});

    // An empty tab has only index 0, yet its first code must still land at index 1, row 0 and
    // navigator entry 0.
    Tab<FeatFile::PointFeatureDefTable> empty(std::vector<GridRow>{});
    ui().queueInput("FIRST");
    EXPECT_TRUE(addCode(empty.list(true)));
    EXPECT_EQ(empty.count, 1);
    EXPECT_EQ(codes(empty.rows), std::vector<std::string>{"FIRST"});
    EXPECT_EQ(empty.navigator, std::vector<std::string>{"FIRST"});
}

TEST(FeatureCodeListEdit, DeletingAsksAndMovesTheLaterCodesUp) {
    // C's SizeX marks the whole definition, so the test can check that more than the code moves up
    // when B goes.
    Tab<FeatFile::PointFeatureDefTable> tab({newCodeRow(true, "A"), newCodeRow(true, "B"), newCodeRow(true, "C")});
    tab.defs[3].SizeX = 3;

    // No row, or a row past the codes: nothing is asked.
    EXPECT_FALSE(deleteCode(tab.list(true), -1));
    EXPECT_FALSE(deleteCode(tab.list(true), 3));
    EXPECT_TRUE(ui().shown().empty());

    // Row 1 is B. Answering No must leave the count and the rows untouched.
    ui().queueAnswer(kvr::ui::vbNo);
    EXPECT_FALSE(deleteCode(tab.list(true), 1));
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].text, "Do you really want to delete the feature code " + LIB_STRG::LineBreak + "B?");
    EXPECT_EQ(ui().shown()[0].title, "Delete Code");
    EXPECT_EQ(ui().shown()[0].style, kvr::ui::vbQuestion | kvr::ui::vbYesNo);
    EXPECT_EQ(tab.count, 3);

    ui().queueAnswer(kvr::ui::vbYes);
    EXPECT_TRUE(deleteCode(tab.list(true), 1));
    EXPECT_EQ(tab.count, 2);
    EXPECT_EQ(tab.defs[2].Code.value(), "C");
    EXPECT_EQ(tab.defs[2].SizeX, 3);
    EXPECT_EQ(codes(tab.rows), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(tab.navigator, (std::vector<std::string>{"A", "C"}));

    // Deleting row 0 twice empties the tab completely.
    for (int i = 0; i < 2; ++i) {
        ui().queueAnswer(kvr::ui::vbYes);
        EXPECT_TRUE(deleteCode(tab.list(true), 0));
    }
    EXPECT_EQ(tab.count, 0);
    EXPECT_TRUE(tab.rows.empty());
    EXPECT_TRUE(tab.navigator.empty());

    // Numbers outside the table change nothing.
    FeatFile::LineFeatureDefTable lines(3);
    int n = 2;
    // With n at 2, both 0 and 3 lie outside 1 to n.
    removeDefinition(lines, n, 0);
    removeDefinition(lines, n, 3);
    EXPECT_EQ(n, 2);
}

TEST(FeatureCodeListEdit, ThePointsGridShowsTheFollowingOrThePreviousRow) {
    // The expected rows are: 0 while any code remains after deleting row 0, the row before the
    // deleted one otherwise, and -1 when none remain.
    struct Case {
        int deleted, remaining, shown;
    } cases[] = {
        {0, 2, 0},   // the first of three: the row shows the former second code
        {2, 2, 1},   // the last of three: the second entry
        {1, 2, 0},   // the middle of three: the entry before the last
        {0, 0, -1},  // the only code: the grid stays on its empty row
        {1, 1, 0},   // the last of two
    };
    for (const auto& c : cases)
        EXPECT_EQ(pointRowAfterDelete(c.deleted, c.remaining), c.shown) << c.deleted << " of " << c.remaining + 1;
}
