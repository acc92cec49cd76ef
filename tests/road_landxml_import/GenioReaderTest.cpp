// The GENIO record reader over hand-made files.
#include <gtest/gtest.h>

#include "GenioTestFiles.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "TestSupport.h"
#include "genio2.h"

namespace {

using genio2::GenioReader;
using genio2::GenioRecord;
using kvr::test::columns;
using kvr::test::lines;

struct Read {
    std::vector<GenioRecord> records;
    std::vector<std::string> namedTexts;
    bool formatError = false;
    int calls = 0;
};

// Runs the reader one call at a time until a call reports end of data. `rec` and `named` are
// reused across calls, so each ready record and its named text are copied out on the call that
// delivers them. The bearing question is set before the first call, and "road.gen" is the name the
// error messages are expected to show.
Read readAll(const std::string& text, genio2::BearingQuestion ask = {}) {
    GenioReader reader(text, "road.gen");
    reader.askBearing = std::move(ask);
    Read r;
    GenioRecord rec;
    genio2::NamedPointData named;
    for (;;) {
        ++r.calls;
        // A cap of 1000 calls turns a reader that never reports end of data into a test failure
        // instead of a hang.
        if (r.calls > 1000) {
            ADD_FAILURE() << "the reader does not come to an end";
            break;
        }
        const auto result = reader.read(rec, named);
        // Once any call reports a format error, the flag stays set for the rest of the read.
        if (result.formatError) r.formatError = true;
        if (result.recordReady) {
            r.records.push_back(rec);
            r.namedTexts.push_back(named.text);
        }
        // The end-of-data check comes after the record is collected, so a record delivered on the
        // last call is still kept.
        if (result.endOfData) break;
    }
    return r;
}

// Each six-value point spans two lines of three fields. The first record opens the string, with
// the label and kind 6 from the header's dimension. The second record carries the chainage and
// level of the second point.
TEST(GenioReader, MStringOverTwoLinesWithLayoutAndUnit) {
    const auto text = lines(kvr::test::mString("M001", {{1000, 2000, 50, 0, 0.785, 0}, {1010, 2010, 51, 14.142, 0.785, 0}}));
    const auto r = readAll(text + "999\r\n");
    ASSERT_EQ(r.records.size(), 2u);
    const auto& a = r.records[0];
    EXPECT_TRUE(a.startsString);
    EXPECT_EQ(a.stringLabel, "M001");
    EXPECT_EQ(a.kind, 6);
    EXPECT_DOUBLE_EQ(a.x, 1000);
    EXPECT_DOUBLE_EQ(a.y, 2000);
    EXPECT_DOUBLE_EQ(a.z, 50);
    EXPECT_DOUBLE_EQ(a.bearing, 0.785);
    const auto& b = r.records[1];
    EXPECT_FALSE(b.startsString);
    EXPECT_DOUBLE_EQ(b.chainage, 14.142);
    EXPECT_DOUBLE_EQ(b.z, 51);
}

// The format skips two columns, then reads eight numbers, two four-column texts and two more
// numbers: twelve values, as the header's dimension needs.
TEST(GenioReader, FormatWithSkipAndTextFieldsAndAGStringOfTwelveValues) {
    // Two blank columns, eight numbers, two 4-column texts, two more numbers.
    const std::string g1 = "  " + columns({500, 600, 10, 0, 1.5, 0, 0, 2}) + "P   C   " + columns({0, 0});
    const std::string g2 = "  " + columns({510, 600, 11, 10, 1.5, 300, 0, -4}) + "T   S   " + columns({0, 0});
    const auto r = readAll(lines({"001 FORMAT(2X,8F10.3,A4,A4,2F10.3)", "017,RADI", "080,G001,,,0,0,0,1012,999,999", g1,
                                  g2, "999"}));
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[0].kind, 12);
    EXPECT_DOUBLE_EQ(r.records[0].x, 500);
    EXPECT_DOUBLE_EQ(r.records[0].value8, 2);
    EXPECT_EQ(r.records[0].text9, "P   ");
    EXPECT_EQ(r.records[0].text10, "C   ");
    EXPECT_DOUBLE_EQ(r.records[1].value6, 300);
    EXPECT_DOUBLE_EQ(r.records[1].value8, -4);
    EXPECT_EQ(r.records[1].text9, "T   ");
}

// Position 8 is read as a number and given to code 9, so text9 holds the start of that number's
// field. For the first line, columns({2}) is "     2.000", and its first four characters are four
// blanks.
TEST(GenioReader, ATextFieldOfOrderCodeEightTakesTheLastNumberRead) {
    // The order record swaps codes 8 and 9: position 8 (a number) is code 9,
    // position 9 (the text "P") code 8, so value8 is position 8's number.
    const std::string g1 = "  " + columns({500, 600, 10, 0, 1.5, 0, 0, 2}) + "P   C   " + columns({7, 0});
    const std::string g2 = "  " + columns({510, 600, 11, 10, 1.5, 300, 0, -4}) + "T   S   " + columns({8, 0});
    const auto r = readAll(lines({"001 FORMAT(2X,8F10.3,A4,A4,2F10.3)", "003,ORDR,,,,1,2,3,4,5,6,7,9,8,10,11,12",
                                  "017,RADI", "080,G001,,,0,0,0,1012,999,999", g1, g2, "999"}));
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_DOUBLE_EQ(r.records[0].value8, 2);
    EXPECT_DOUBLE_EQ(r.records[1].value8, -4);
    EXPECT_EQ(r.records[0].text10, "C   ");
    EXPECT_EQ(r.records[0].text9, columns({2}).substr(0, 4)) << "a number of code 9 gives its text";
    EXPECT_DOUBLE_EQ(r.records[1].value6, 300);
}

// Sixty-column lines under FORMAT(3F10.3) hold two points each. The line (5, 5, 0) matches the
// header's null point and gives nothing. Four records come from the other two lines: (1,2,3),
// (4,5,6), (7,8,9) and (10,11,12).
TEST(GenioReader, TwoPointsOnALineAndTheNullPoint) {
    // The header's null point (5, 5) is left out.
    const auto r = readAll(lines({"001 FORMAT(3F10.3)", "080,C001,,,0,0,0,3,5,5", columns({1, 2, 3, 4, 5, 6}),
                                  columns({5, 5, 0}), columns({7, 8, 9, 10, 11, 12})}));
    ASSERT_EQ(r.records.size(), 4u);
    EXPECT_DOUBLE_EQ(r.records[1].x, 4);
    EXPECT_DOUBLE_EQ(r.records[1].z, 6);
    EXPECT_DOUBLE_EQ(r.records[3].x, 10) << "the last line's two points are both returned";
    // A 59-column line holds one point only.
    const auto one = readAll(lines({"001 FORMAT(3F10.3)", "080,C001,,,0,0,0,3,5,5", columns({1, 2, 3, 4, 5, 6}).substr(0, 59)}));
    EXPECT_EQ(one.records.size(), 1u);
}

// The 082 header gives record 0 with kind 0. The line "100.000 3" gives the chainage and a count
// of three. The next line holds three offset and level pairs, each returned as a kind -1 record
// with the section's chainage, label and four-column sub-label.
TEST(GenioReader, SectionsAndTheKeepNullRecord) {
    const auto r = readAll(lines({"082,SEC,M001,SUB", "   100.000         3",
                                  "  -5.000  10.000   0.000  11.000   5.000  10.500", "090,a,b,c,1", "999"}));
    ASSERT_EQ(r.records.size(), 5u);
    EXPECT_EQ(r.records[0].kind, 0);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(r.records[size_t(i)].kind, -1);
        EXPECT_DOUBLE_EQ(r.records[size_t(i)].chainage, 100);
        EXPECT_EQ(r.records[size_t(i)].label, "SEC");
        EXPECT_EQ(r.records[size_t(i)].subLabel, "SUB ");
    }
    EXPECT_DOUBLE_EQ(r.records[1].offset, -5);
    EXPECT_DOUBLE_EQ(r.records[1].z, 10);
    EXPECT_DOUBLE_EQ(r.records[3].offset, 5);
    EXPECT_DOUBLE_EQ(r.records[3].z, 10.5);
    EXPECT_DOUBLE_EQ(r.records[4].z, -999) << "a 090 record with a keep flag returns the reset point";
}

// The same string is read with CRLF, LF and lone CR line ends.
TEST(GenioReader, EveryLineEndReadsTheSame) {
    const auto ls = kvr::test::mString("M001", {{1000, 2000, 50, 0, 0.785, 0}, {1010, 2010, 51, 14.142, 0.785, 0}});
    for (const std::string end : {"\r\n", "\n", "\r"}) {
        const auto r = readAll(lines(ls, end));
        // `int(end.back())` prints 10 or 13, which tells which line end failed.
        ASSERT_EQ(r.records.size(), 2u) << "line end " << int(end.back());
        EXPECT_DOUBLE_EQ(r.records[1].x, 1010);
    }
}

// A section line too short for a pair must end the section within a few calls rather than be read
// again and again.
TEST(GenioReader, ShortSectionLineEndsTheSectionInsteadOfLooping) {
    const auto r = readAll(lines({"082,SEC,M001,SUB", "   100.000         3", "  -5.000", "  1.0"}));
    EXPECT_LT(r.calls, 10);
    for (const auto& rec : r.records) EXPECT_NE(rec.offset, -5) << "a short line gives no pair";
}

TEST(GenioReader, BearingQuestionPresetAndAnswer) {
    // With BearingFormat at 0, the test expects the reader to put the bearing question.
    kvr::BearingFormat = 0;
    std::string message;
    int preset = -9;
    auto ask = [&](const std::string& title, const std::string& m, const std::vector<std::string>& options, int p) {
        EXPECT_EQ(title, "Bearing Format");
        EXPECT_EQ(options.size(), 4u);
        message = m;
        preset = p;
        return 3;  // decimal degrees
    };
    // No unit record: the first two points decide the preset (radians here).
    const auto r = readAll(lines(kvr::test::mString("M001", {{1000, 1000, 5, 0, 0.7854, 0}, {1100, 1100, 5, 141, 0.7854, 0}}, false)),
                           ask);
    EXPECT_EQ(preset, 1);
    EXPECT_NE(message.find("No bearing format given in MOSS file.\r\nBearing is 0.785"), std::string::npos) << message;
    EXPECT_NE(message.find("Actual bearing between first two points is 045'00'00.0"), std::string::npos) << message;
    EXPECT_NE(message.find("(0.7853982 radians)"), std::string::npos) << message;
    ASSERT_EQ(r.records.size(), 2u);
    // The answer 3 converts the stored 0.785 from degrees to radians.
    EXPECT_NEAR(r.records[1].bearing, 0.785 * 3.14159265358979 / 180, 1e-12) << "the second point's bearing is converted with the answer";

    // A bearing above a full turn presets grads; Cancel ends the data.
    int gradsPreset = -9;
    // A bearing of 7.0 is above 2π (about 6.283), so grads (2) is preset and no actual-bearing
    // line appears. Answering -1 ends the data after the first record.
    const auto cancelled = readAll(
        lines(kvr::test::mString("M001", {{1000, 1000, 5, 0, 7.0, 0}, {1100, 1100, 5, 141, 7.0, 0}, {1200, 1200, 5, 282, 7.0, 0}}, false)),
        [&](const std::string&, const std::string& m, const std::vector<std::string>&, int p) {
            gradsPreset = p;
            EXPECT_EQ(m.find("Actual bearing"), std::string::npos);
            return -1;
        });
    EXPECT_EQ(gradsPreset, 2);
    EXPECT_EQ(cancelled.records.size(), 1u);
}

TEST(GenioReader, RecordWordsAndSplitting) {
    std::vector<std::string> f;
    // In the fixed-column form, four fields are split out, and the third keeps its trailing blank.
    EXPECT_EQ(genio2::splitRecord("080M001SUB XXXX       1.5", f, 20), 4);
    EXPECT_EQ(f[0], "080");
    EXPECT_EQ(f[1], "M001");
    EXPECT_EQ(f[2], "SUB ");
    // "7=1012" puts its value at index 7, and the return value is that highest index. Index 21 is
    // past the limit of 20 and raises error 9.
    EXPECT_EQ(genio2::splitRecord("080,A,7=1012,", f, 20), 7);
    EXPECT_EQ(f[7], "1012");
    EXPECT_EQ(kvr::test::errorNumberOf([&] { genio2::splitRecord("080,21=5", f, 20); }), 9);
    // An end record at once, a null line and a CREATE line are no data.
    EXPECT_TRUE(readAll("999\r\n" + columns({1, 2, 3})).records.empty());
    // The "-1.000 -1.000" line and the CREATE line give no record. The point line has no FORMAT
    // record before it and uses 9-column fields, yet it still gives x of 1.
    const auto r = readAll(lines({"      -1.000      -1.000", " x CREATE ROAD", "080,C001,,,0,0,0,3", columns({1, 2, 3}, 9)}));
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_DOUBLE_EQ(r.records[0].x, 1);
}

// Faulty files: the reader names the file and the line and ends the data.
TEST(GenioReader, FaultyFilesEndWithAMessage) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
    };
    // The cases are: a line matching no record; a dimension of 15 where 12 is the most; a
    // six-value point cut off after one three-field line; letters in a number field; and more than
    // 24 order codes.
    const Case cases[] = {
        {"unknown record", {"001 FORMAT(3F10.3)", "080,C001,,,0,0,0,3", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"}},
        {"dimension over 12", {"001 FORMAT(3F10.3)", "080,C001,,,0,0,0,15", columns({1, 2, 3})}},
        {"truncated point", {"001 FORMAT(3F10.3)", "017,RADI", "080,M001,,,0,0,0,6", columns({1, 2, 3})}},
        {"text for a number", {"001 FORMAT(3F10.3)", "080,C001,,,0,0,0,3", "     1.000     abcde     3.000"}},
        {"too many order codes", {"003 ORDR,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Resetting the UI makes shown() hold only this case's message, so exactly one can be
        // checked.
        kvr::test::ui().reset();
        const auto r = readAll(lines(c.lines));
        EXPECT_TRUE(r.formatError);
        ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
        const auto& text = kvr::test::ui().shown()[0].text;
        EXPECT_NE(text.find("File not in correct format."), std::string::npos) << text;
        EXPECT_NE(text.find("road.gen, line "), std::string::npos) << text;
    }
}

}  // namespace
