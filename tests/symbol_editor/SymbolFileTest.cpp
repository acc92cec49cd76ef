// The symbol file as the editor reads, writes and merges it: hand-made files
// read as the format says, canonical files saved back byte for byte and read
// the same by the program-wide reader, saves that fail leave the old file,
// merges that append each new name once in the writer's form.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "FeatureSymbols.h"
#include "SaveFaults.h"
#include "SymbolFile.h"
#include "TestSupport.h"

using namespace symbol_editor;
using kvr::test::readBytes;
using kvr::test::TempDir;
using kvr::test::writeBytes;

namespace {

std::string fixtureBytes(const std::string& name) { return readBytes(kvr::test::fixture("symbol_editor/" + name)); }

struct Expected {
    std::string name;
    int kind;
    std::vector<Stroke> strokes;
};

void expectEntries(const EditorDocument& doc, const std::vector<Expected>& want) {
    ASSERT_EQ(doc.entryCount(), int(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(doc.names[i], want[i].name);
        EXPECT_EQ(doc.kinds[i], want[i].kind);
        EXPECT_EQ(doc.strokesOf(int(i)), want[i].strokes);
    }
    EXPECT_TRUE(doc.consistent());
}

}  // namespace

TEST(SymbolFileRead, HandMadeFileReadsAsTheFormatSays) {
    EditorDocument doc;
    const ReadOutcome r = parseSymbolFile(fixtureBytes("mixed.dat"), doc);
    EXPECT_EQ(r.error, 0);
    expectEntries(doc, {{"SOLID", LineStyleKind, {{0, 0, 1, 0}}},
                        // no prefix: a point symbol; three fields give Y2 = 0, a fifth is ignored
                        {"NOPREFIX", PointSymbolKind, {{1, 2, 3, 0}, {1, 2, 3, 4}}},
                        // two prefixes: the second stays in the name; a negative count is 0
                        {".DOT", PointSymbolKind, {}},
                        // letters end a number, blanks inside it are skipped, "&H" is no number
                        {".LEAD", LineStyleKind, {{1.5, 25, 0, 0}}},
                        // a blank stroke line is four zeros; a count past the end keeps what is there
                        {"SHORT", PointSymbolKind, {{0, 0, 1, 1}, {0, 0, 0, 0}}}});
    EXPECT_EQ(doc.tailFeature, 4);
    EXPECT_EQ(doc.shownFeature, -1);
}

TEST(SymbolFileRead, FieldValuesTable) {
    const std::pair<const char*, double> cases[] = {
        {"", 0},       {"  ", 0},      {"1.5", 1.5},   {" -2 ", -2},  {".5", 0.5},      {"1E+20", 1e20},
        {"1.5E-07", 1.5e-7}, {"1 2", 12}, {"3x", 3}, {"x3", 0}, {"&H10", 0},    {" &O17", 0}, {"-inf", 0},
        {"nan", 0},    {"0x10", 0},    {"+4", 4},      {"1D2", 100}};
    for (const auto& [text, value] : cases) EXPECT_EQ(fieldValue(text), value) << "\"" << text << "\"";
    EXPECT_EQ(kvr::test::errorNumberOf([] { fieldValue("1E999"); }), 6);
}

TEST(SymbolFileRead, AFileEndingAfterANameLineKeepsTheEntriesBefore) {
    EditorDocument doc;
    const ReadOutcome r = parseSymbolFile(fixtureBytes("ends_after_name.dat"), doc);
    EXPECT_EQ(r.error, 62);
    expectEntries(doc, {{"A", PointSymbolKind, {{0, 0, 1, 1}}}});
    EXPECT_EQ(doc.tailFeature, 0);
}

TEST(SymbolFileRead, ReadErrorsNameTheFileInTheFileErrorBox) {
    TempDir dir;
    const auto file = dir / "S.DAT";
    writeBytes(file, fixtureBytes("ends_after_name.dat"));
    EditorDocument doc;
    kvr::test::ui().queueAnswer(kvr::ui::vbCancel);
    EXPECT_FALSE(readFeatureFile(file.string(), doc));
    ASSERT_FALSE(kvr::test::ui().shown().empty());
    EXPECT_NE(kvr::test::ui().shown().back().title.find(file.string()), std::string::npos);
    EXPECT_EQ(doc.entryCount(), 1);
    // A missing file: the box, an empty document.
    kvr::test::ui().queueAnswer(kvr::ui::vbCancel);
    EXPECT_FALSE(readFeatureFile((dir / "MISSING.DAT").string(), doc));
    EXPECT_EQ(doc.entryCount(), 0);
    // A 0-byte file: no entries, no tail, no box.
    writeBytes(file, "");
    const size_t boxes = kvr::test::ui().shown().size();
    EXPECT_TRUE(readFeatureFile(file.string(), doc));
    EXPECT_EQ(doc.entryCount(), 0);
    EXPECT_EQ(doc.tailFeature, -1);
    EXPECT_EQ(kvr::test::ui().shown().size(), boxes);
}

TEST(SymbolFileWrite, CanonicalFilesSaveBackByteForByteAndReadTheSameEverywhere) {
    const std::string canonical = fixtureBytes("canonical.dat");
    EditorDocument doc;
    ASSERT_EQ(parseSymbolFile(canonical, doc).error, 0);
    EXPECT_EQ(formatSymbolFile(doc), canonical);
    // An empty document is a file of 0 bytes.
    EXPECT_EQ(formatSymbolFile(EditorDocument{}), "");
    // The program-wide reader sees the same names, counts and strokes.
    TempDir dir;
    const auto file = dir / "FEATDATA.DAT";
    ASSERT_TRUE(saveFeatureFile(file.string(), doc));
    FeatFile::FeatureSymbolTables t;
    FeatFile::ReadFeatDataFile(file.string(), t);
    const int builtIns = 5;
    ASSERT_EQ(t.lastfeat, builtIns + 2);  // an entry without strokes is dropped by that reader
    EXPECT_EQ(t.FeatureDefNames[size_t(builtIns + 1)], ".CROSS");
    EXPECT_EQ(t.FeatureDefNames[size_t(builtIns + 2)], "-FENCE");
    const int row = t.firstRow(builtIns + 2);
    EXPECT_FLOAT_EQ(t.FeatureDefLines[size_t(row)][2], 0.7f);
    EXPECT_FLOAT_EQ(t.FeatureDefLines[size_t(row)][3], 1.25e-7f);
}

TEST(SymbolFileWrite, NamesAreWindows1252AndNumbersKeepFifteenDigits) {
    EditorDocument doc;
    const int k = doc.appendEntry("CAF\xC3\x89", LineStyleKind, 0);
    doc.storeRows(k, {{0.1f, -2.5f, 1e-6f, 123456.7f}}, true);
    const std::string bytes = formatSymbolFile(doc);
    EXPECT_EQ(bytes.substr(0, 8), "\"-CAF\xC9\"\r");
    // Singles stored from the table are written as their doubles, 15 digits.
    EXPECT_NE(bytes.find("0.100000001490116,-2.5,"), std::string::npos) << bytes;
    EditorDocument back;
    parseSymbolFile(bytes, back);
    EXPECT_EQ(back.names[0], "CAF\xC3\x89");
    // Equal to 15 significant digits.
    const Stroke a = back.strokesOf(0)[0], b = doc.strokesOf(0)[0];
    for (auto [x, y] : {std::pair{a.x1, b.x1}, {a.y1, b.y1}, {a.x2, b.x2}, {a.y2, b.y2}})
        EXPECT_NEAR(x, y, 1e-14 * std::abs(y));
}

TEST(SymbolFileWrite, SaveOnlyWritesStrokesOfEntriesInListOrder) {
    EditorDocument doc;
    const int a = doc.appendEntry("A", PointSymbolKind, 0);
    doc.storeRows(a, {{1, 1, 1, 1}}, false);
    const int b = doc.appendEntry("B", PointSymbolKind, doc.nextFreeSlot());
    doc.storeRows(b, {{2, 2, 2, 2}}, false);
    // A grows: it moves to the end, leaving a hole at slot 0.
    doc.storeRows(a, {{3, 3, 3, 3}, {4, 4, 4, 4}}, false);
    EXPECT_EQ(formatSymbolFile(doc), "\".A\"\r\n2\r\n3,3,3,3\r\n4,4,4,4\r\n\".B\"\r\n1\r\n2,2,2,2\r\n");
}

TEST(SymbolFileSaveFaults, TheSymbolFileIsOldOrNew) {
    TempDir dir;
    EditorDocument doc;
    parseSymbolFile(fixtureBytes("canonical.dat"), doc);
    kvr::test::checkSaveUnderFaults({dir.path(), {"SYMBOLS.DAT"}, true,
                                     [&] { writeBytes(dir / "SYMBOLS.DAT", "\".OLD\"\r\n0\r\n"); },
                                     [&] { return saveFeatureFile((dir / "SYMBOLS.DAT").string(), doc); }});
    kvr::test::checkSaveUnderFaults(
        {dir.path(), {"SYMBOLS.DAT"}, true, [&] {
             writeBytes(dir / "SYMBOLS.DAT", "\".OLD\"\r\n0\r\n");
             writeBytes(dir / "OTHER.DAT", fixtureBytes("canonical.dat"));
         },
         [&] { return mergeFeatureFile((dir / "SYMBOLS.DAT").string(), (dir / "OTHER.DAT").string()); }});
}

TEST(SymbolFileSaveFaults, AReadOnlyFileIsReportedAndKept) {
    TempDir dir;
    const auto file = dir / "RO.DAT";
    writeBytes(file, "\".OLD\"\r\n0\r\n");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    EditorDocument doc;
    parseSymbolFile(fixtureBytes("canonical.dat"), doc);
    kvr::test::ui().queueAnswer(kvr::ui::vbCancel);
    EXPECT_FALSE(saveFeatureFile(file.string(), doc));
    EXPECT_EQ(readBytes(file), "\".OLD\"\r\n0\r\n");
    EXPECT_EQ(kvr::test::ui().pendingAnswers(), 0u);
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    // The one box names the fault and the file.
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    const auto& box = kvr::test::ui().shown()[0];
    EXPECT_NE(box.text.find("write-protected"), std::string::npos) << box.text;
    EXPECT_NE((box.title + box.text).find(file.string()), std::string::npos) << box.title << "\n" << box.text;
}

TEST(SymbolFileMerge, NewNamesAreAppendedOnceInTheWritersForm) {
    const std::string current = "\".BOX\"\r\n1\r\n0,0,1,1\r\n";
    int appended = 0;
    const std::string merged = mergedSymbolFile(current, fixtureBytes("merge_other.dat"), &appended);
    // ".BOX" and ".box" exist already (case ignored); "-NEW" is appended with its real
    // strokes in four numbers each, ".NEW" (the same name) is not; " TRIM" differs by a blank.
    EXPECT_EQ(appended, 2);
    EXPECT_EQ(merged, current +
                          "\"-NEW\"\r\n2\r\n1,2,3,0\r\n4,5,6,7\r\n"
                          "\". TRIM\"\r\n1\r\n1,1,1,1\r\n");
    // A current file whose last line has no line end gets one before the new entries.
    EXPECT_EQ(mergedSymbolFile("\".A\"\r\n0", "\".B\"\r\n0\r\n"), "\".A\"\r\n0\r\n\".B\"\r\n0\r\n");
}

TEST(SymbolFileMerge, MergingIntoNoFileReportsAndWritesNothing) {
    TempDir dir;
    writeBytes(dir / "OTHER.DAT", fixtureBytes("canonical.dat"));
    kvr::test::ui().queueAnswer(kvr::ui::vbCancel);
    EXPECT_FALSE(mergeFeatureFile("", (dir / "OTHER.DAT").string()));
    EXPECT_EQ(kvr::test::ui().pendingAnswers(), 0u);
}

TEST(SymbolFileNames, QuotesAndControlCharactersAreRefused) {
    const std::pair<const char*, bool> cases[] = {{"TREE", true},   {" lead", true}, {".dot", true},
                                                  {"A\"B", false},  {"A\rB", false}, {"A\nB", false},
                                                  {"A\tB", false},  {"", true},      {"\xC3\x89t\xC3\xA9", true}};
    for (const auto& [name, ok] : cases) EXPECT_EQ(isStorableName(name), ok) << name;
}
