/*
 * Checks the two point importers against small files written to a temporary folder.
 * importTextPoints asks a column-order question, made through the maker that SetUp installs. It
 * then fills X, Y and Z from index 1, sets the point count and keeps the path and separator in a
 * TextPointSource. When given a TextPointTally, it counts the lines it read and passed over. A
 * later call with an empty path reads through the kept source without asking again, while
 * importRawTriangles reads nine numbers a line into a RawTriangles.
 */
#include <gtest/gtest.h>

#include "DirectXModImport.h"
#include "TestSupport.h"

namespace {

// The maker builds a fresh Orders for every question, so the answers and the count of showModal
// calls live in static members that tests set and read through the class.
struct Orders : DirectXMod::ColumnOrderQuestion {
    static inline int shows = 0;
    static inline bool ok = true;
    static inline int16_t e = 1, n = 2, l = 3;
    static inline std::string delim = ",";
    void showModal() override { ++shows; }
    bool OK() const override { return ok; }
    int16_t eastCol() const override { return e; }
    int16_t northCol() const override { return n; }
    int16_t levelCol() const override { return l; }
    std::string DelimChar() const override { return delim; }
};

class TextImport : public ::testing::Test {
protected:
    // Static answers outlive each test, so they are put back to the first answers here; a test
    // that left ok false or a tab separator would otherwise change the next one.
    void SetUp() override {
        Orders::shows = 0;
        Orders::ok = true;
        Orders::e = 1, Orders::n = 2, Orders::l = 3;
        Orders::delim = ",";
        DirectXMod::setColumnOrderQuestionMaker([] { return std::make_unique<Orders>(); });
    }
    kvr::test::TempDir tmp;
    std::vector<double> X, Y, Z;
    int32_t count = 0;
    // Kept across calls within a test so a second import with an empty path can reuse the first
    // one's file and answers.
    DirectXMod::TextPointSource source;
};

// Columns count from 0: the question's first answers 1, 2, 3 read the usual
// survey export of name, east, north and level at once.
TEST_F(TextImport, ReadsTheUsersColumnsCountedFromZeroAndPassesOverLinesThatDoNotFit) {
    ASSERT_EQ(Orders::e, 1);
    ASSERT_EQ(Orders::n, 2);
    ASSERT_EQ(Orders::l, 3);
    // Of the six lines the blank last one is not counted, giving 5: the heading and P4's x are not
    // numbers, P2 has no column 3, and P1 and P3 are read, -1.5e1 as -15.
    kvr::test::writeBytes(tmp / "pts.txt",
                          "Name,East,North,Level\r\nP1,100.5,200.25,30\r\nP2,1,2\r\nP3,500000.125,6000000.375,-1.5e1\r\n"
                          "P4,1,x,2\r\n\r\n");
    DirectXMod::TextPointTally tally;
    ASSERT_TRUE(DirectXMod::importTextPoints((tmp / "pts.txt").string(), X, Y, Z, count, source, &tally));
    EXPECT_EQ(Orders::shows, 1);
    ASSERT_EQ(count, 2);
    // Point 1 sits at index 1; index 0 holds no point.
    EXPECT_EQ(X[1], 100.5);
    EXPECT_EQ(Y[1], 200.25);
    EXPECT_EQ(Z[1], 30);
    EXPECT_EQ(X[2], 500000.125);
    EXPECT_EQ(Y[2], 6000000.375);
    EXPECT_EQ(Z[2], -15);
    EXPECT_EQ(source.sourcePath, (tmp / "pts.txt").string());
    EXPECT_EQ(source.delimiter, ",");
    EXPECT_EQ(tally.lines, 5);
    EXPECT_EQ(tally.linesTooShort, 1);
    EXPECT_EQ(tally.linesNotNumbers, 2);

    // Read again through the kept source: nothing is asked.
    count = 0;
    // An empty path with a filled source reads the same file with the kept columns and separator,
    // so shows stays at 1.
    ASSERT_TRUE(DirectXMod::importTextPoints("", X, Y, Z, count, source));
    EXPECT_EQ(Orders::shows, 1);
    EXPECT_EQ(count, 2);
}

// What the columns and separator the user gives read from a file.
struct ColumnCase {
    const char* name;
    const char* text;
    int16_t e, n, l;
    const char* delimiter;
    int32_t points;
    double x, y, z;  // the first point
    // Expected tally counts, and whether a column below zero was reported.
    int32_t tooShort, notNumbers;
    bool belowZero;
};

TEST_F(TextImport, ColumnsAndSeparatorsTable) {
    // With a space separator, 1  2  3 splits into 1, empty, 2, empty, 3, so columns 0 to 2 take an
    // empty field and the line counts as not numbers while 4 5 6 is read. A negative column leaves
    // both line counts at 0. Column 32767 lies past every line, so the line counts as too short.
    const ColumnCase cases[] = {
        {"name, east, north, level with the question's first answers", "P1,100.5,200.25,30\r\nP2,1,2,3\r\n", 1, 2,
         3, ",", 2, 100.5, 200.25, 30, 0, 0, false},
        {"east, north, level alone from column 0", "100.5,200.25,30\r\n1,2,3\r\n", 0, 1, 2, ",", 2, 100.5, 200.25,
         30, 0, 0, false},
        {"survey-size coordinates keep their millimetres", "500000.001,6000000.002,12.345\n", 0, 1, 2, ",", 1,
         500000.001, 6000000.002, 12.345, 0, 0, false},
        {"too few columns for the first answers", "1,2,3\r\n3,4,5\r\n", 1, 2, 3, ",", 0, 0, 0, 0, 2, 0, false},
        {"a heading and a short line", "E,N,L\r\n1,2\r\n", 0, 1, 2, ",", 0, 0, 0, 0, 1, 1, false},
        {"column -1 names no column", "1,2,3\r\n", -1, 0, 1, ",", 0, 0, 0, 0, 0, 0, true},
        {"a negative column names no column", "1,2,3\r\n", 0, -2, 2, ",", 0, 0, 0, 0, 0, 0, true},
        {"tabs, level first", "30\t100\t200\n", 1, 2, 0, "\t", 1, 100, 200, 30, 0, 0, false},
        {"two spaces make an empty field", "1  2  3\r\n4 5 6\r\n", 0, 1, 2, " ", 1, 4, 5, 6, 0, 1, false},
        {"blank lines are not counted", "\r\n  \r\n7,8,9\r\n", 0, 1, 2, ",", 1, 7, 8, 9, 0, 0, false},
        {"a column beyond every line", "1,2,3\r\n", 0, 1, 32767, ",", 0, 0, 0, 0, 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kvr::test::writeBytes(tmp / "pts.txt", c.text);
        DirectXMod::TextPointSource fresh;
        DirectXMod::TextPointTally tally;
        Orders::e = c.e, Orders::n = c.n, Orders::l = c.l;
        Orders::delim = c.delimiter;
        int32_t points = 0;
        // The import reports success exactly when at least one point was read.
        EXPECT_EQ(DirectXMod::importTextPoints((tmp / "pts.txt").string(), X, Y, Z, points, fresh, &tally),
                  c.points > 0);
        ASSERT_EQ(points, c.points);
        if (c.points > 0) {
            EXPECT_EQ(X[1], c.x);
            EXPECT_EQ(Y[1], c.y);
            EXPECT_EQ(Z[1], c.z);
        }
        EXPECT_EQ(tally.linesTooShort, c.tooShort);
        EXPECT_EQ(tally.linesNotNumbers, c.notNumbers);
        EXPECT_EQ(tally.columnBelowZero, c.belowZero);
        // ok stays true throughout, so no case counts as a cancel.
        EXPECT_FALSE(tally.cancelled);
    }
}

TEST_F(TextImport, CancelMissingFileAndNoUsableLineReadNothing) {
    kvr::test::writeBytes(tmp / "pts.txt", "P1,1,2,3\r\n");
    // Answering Cancel makes the import fail before any path is kept, so the source stays empty.
    Orders::ok = false;
    DirectXMod::TextPointTally tally;
    EXPECT_FALSE(DirectXMod::importTextPoints((tmp / "pts.txt").string(), X, Y, Z, count, source, &tally));
    EXPECT_TRUE(tally.cancelled);
    EXPECT_EQ(source.sourcePath, "");
    Orders::ok = true;
    EXPECT_FALSE(DirectXMod::importTextPoints((tmp / "none.txt").string(), X, Y, Z, count, source));
    // The cancelled import left no path in the source, so an empty path has no file to fall back
    // on.
    EXPECT_FALSE(DirectXMod::importTextPoints("", X, Y, Z, count, source));
    kvr::test::writeBytes(tmp / "words.txt", "a,b,c,d\r\n");
    // A file whose only line holds no numbers gives no point, which counts as failure.
    EXPECT_FALSE(DirectXMod::importTextPoints((tmp / "words.txt").string(), X, Y, Z, count, source));
}

TEST_F(TextImport, TheArraysGrowByAThousand) {
    Orders::delim = " ";
    Orders::e = 0, Orders::n = 1, Orders::l = 2;
    std::string text;
    // With a space separator and columns 0 to 2, each line i 5 6 reads as east i, north 5, level
    // 6.
    for (int i = 0; i < 1000; ++i) text += std::to_string(i) + " 5 6\n";
    kvr::test::writeBytes(tmp / "pts.txt", text);
    ASSERT_TRUE(DirectXMod::importTextPoints((tmp / "pts.txt").string(), X, Y, Z, count, source));
    EXPECT_EQ(count, 1000);
    // Points fill indexes 1 to 1000, yet the vectors hold 2001 entries: their size is not cut back
    // to count + 1.
    EXPECT_EQ(X.size(), 2001u);
    EXPECT_EQ(X[1], 0);
    EXPECT_EQ(X[1000], 999);
}

TEST(RawImport, ReadsTrianglesOfTheirOwnCornersInDoublePrecision) {
    kvr::test::TempDir tmp;
    // Line one is the first triangle. Line two has only eight numbers and line four has letters,
    // so both are skipped. Line three has twelve numbers split by runs of spaces and a tab, and
    // only its first nine are read. The blank line is not counted as skipped.
    kvr::test::writeBytes(tmp / "t.rep",
                          "500000.123 6000000.456 10 500001 6000000 11 500000 6000001 12\r\n"
                          "1 2 3 4 5 6 7 8\r\n"
                          "1  2\t3 4 5 6 7 8 9 10 11 12\r\n"
                          "a b c d e f g h i\r\n\r\n");
    DirectXMod::RawTriangles raw;
    ASSERT_TRUE(DirectXMod::importRawTriangles((tmp / "t.rep").string(), raw));
    EXPECT_EQ(raw.triangleCount, 2);
    EXPECT_EQ(raw.pointCount, 6);
    EXPECT_EQ(raw.linesSkipped, 2);
    // Each triangle gets three new points of its own, so corners run 1 to 6 in file order with
    // none shared.
    EXPECT_EQ(raw.corners, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(raw.neighbours, (std::vector<int32_t>(6, 0)));
    // Entry 0 of flags and surfaces holds no triangle; each triangle read gets flag -1 and surface
    // 1.
    EXPECT_EQ(raw.flags, (std::vector<int16_t>{0, -1, -1}));
    EXPECT_EQ(raw.surfaces, (std::vector<int16_t>{0, 1, 1}));
    EXPECT_EQ(raw.X[1], 500000.123);
    EXPECT_EQ(raw.Y[1], 6000000.456);
    EXPECT_EQ(raw.X[4], 1);
    EXPECT_EQ(raw.Z[6], 9) << "runs of blanks separate once";

    kvr::test::writeBytes(tmp / "empty.rep", "");
    // An empty file is still a success with no triangles, while a missing file throws instead of
    // returning false.
    ASSERT_TRUE(DirectXMod::importRawTriangles((tmp / "empty.rep").string(), raw));
    EXPECT_EQ(raw.triangleCount, 0);
    EXPECT_THROW(DirectXMod::importRawTriangles((tmp / "none.rep").string(), raw), std::exception);
}

}  // namespace
