// LineCad files and exchange linetypes: the three readers on small
// hand-made files, the pattern text of a style, saving with its backup,
// deleting, the .lin reader, the support-folder search and the conversion
// of patterns into strokes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "AutocadLinFiles.h"
#include "AutocadLinestylesDoc.h"
#include "AutocadPatterns.h"
#include "CAD_Linetypes.h"
#include "Interaction.h"
#include "LineCadFiles.h"
#include "Lib_Browse.h"
#include "RegistryStore.h"
#include "SaveFaults.h"
#include "TestSupport.h"

using namespace kvr::test;
namespace fs = std::filesystem;
using namespace Lib_Autocad;

namespace {

// Entries: DASH (2 strokes), a count-0 entry, a blank name with 3 strokes,
// a name without a comma, and CUT announcing 3 strokes but holding 1.
const std::string mixedFile =
    "\"-DASH,Dashed line\"\r\n2\r\n0,0,1,0\r\n1.5,0,2.5,0\r\n"
    "\"-NONE,no strokes\"\r\n0\r\n"
    "\"- ,blank\"\r\n3\r\n9,9,9,9\r\n9,9,9,9\r\n9,9,9,9\r\n"
    "\"-PLAIN\"\r\n1\r\n .5 , 0 , 2 , 0 \r\n"
    "\"-CUT,cut off\"\r\n3\r\n0,0,4,0\r\n";

// Writes the bytes into the temporary folder and returns the full path as a string, the form the
// file readers take.
std::string write(const TempDir& dir, const std::string& name, const std::string& bytes) {
    writeBytes(dir / name, bytes);
    return (dir / name).string();
}

}  // namespace

// In mixedFile the count-0 entry and the blank name are dropped, leaving DASH, PLAIN and CUT.
// Strokes 0–1 and 1.5–2.5 become a dash of 1, a gap of 0.5 written negative, and a dash of 1.
TEST(CadLineStyleReaders, TableAndSymbolTablesKeepOnlyGoodEntries) {
    TempDir dir;
    const std::string file = write(dir, "kvrline.dat", mixedFile);

    CAD_Linetypes table;
    table.setKVRCad_File_Name(file);
    EXPECT_EQ(table.Number_Of_Lines(), 3);
    std::string description = "untouched", data;
    ASSERT_TRUE(table.Convert_KVRCAD_To_AutoCad("DASH", description, data));
    EXPECT_EQ(description, "Dashed line");
    EXPECT_EQ(data, "A,1.000,-0.50,1.000");
    // The blank entry's strokes went with it: PLAIN uses its own.
    ASSERT_TRUE(table.Convert_KVRCAD_To_AutoCad("PLAIN", description, data));
    // PLAIN has no comma in its name line, so its description comes back empty. Its stroke starts
    // at 0.5, giving a leading gap of -0.50 and then a dash of 1.5.
    EXPECT_EQ(description, "");
    EXPECT_EQ(data, "A,-0.50,1.500");
    // CUT announces 3 strokes but holds 1. The two missing strokes count as 0,0,0,0, so after the
    // dash of 4 the pattern steps back 4 to the origin and adds zero-length dashes.
    ASSERT_TRUE(table.Convert_KVRCAD_To_AutoCad("CUT", description, data));
    EXPECT_EQ(data, "A,4.000,-4.00,0,0");
    description = "kept";
    // Lookup is case-sensitive. A failed lookup empties data but leaves the description alone.
    EXPECT_FALSE(table.Convert_KVRCAD_To_AutoCad("dash", description, data));
    EXPECT_EQ(data, "");
    EXPECT_EQ(description, "kept");

    // ReadCadLineStyles appends after the existing lastfeat of 1, so DASH, PLAIN and CUT become
    // definitions 2, 3 and 4. It replaces the name list ("old" is gone) and sets last to the
    // zero-based index of the final name. Rows 0 and 1 were already used, so DASH takes rows 2–3
    // and PLAIN row 4. CUT keeps its announced count of 3 in rows 5–7, and rows 6–7 stay zero
    // because the file held only one stroke.
    FeatFile::FeatureSymbolTables t;
    t.FeatureDefNames = {"", "-SOLID"};
    t.LinesPerFeatureDef = {0, 1};
    t.FeatureDefLines.assign(2, {0, 0, 1, 0});
    t.lastfeat = 1;
    std::vector<std::string> names{"old"};
    int32_t last = 7;
    ReadCadLineStyles(file, names, last, t);
    EXPECT_EQ(last, 2);
    EXPECT_EQ(names, (std::vector<std::string>{"-DASH", "-PLAIN", "-CUT"}));
    EXPECT_EQ(t.lastfeat, 4);
    EXPECT_EQ(t.FeatureDefNames[3], "-PLAIN");
    EXPECT_EQ(t.LinesPerFeatureDef[4], 3);
    EXPECT_EQ(t.firstRow(3), 4);
    EXPECT_EQ(t.FeatureDefLines[4], (FeatFile::SymbolStroke{0.5f, 0, 2, 0}));
    EXPECT_EQ(t.FeatureDefLines[5], (FeatFile::SymbolStroke{0, 0, 4, 0}));
    EXPECT_EQ(t.FeatureDefLines[7], (FeatFile::SymbolStroke{0, 0, 0, 0}));

    // An empty or missing file appends nothing.
    ReadCadLineStyles(write(dir, "empty.dat", ""), names, last, t);
    EXPECT_EQ(last, -1);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(t.lastfeat, 4);
    // A file that does not exist gives a table with no lines.
    table.setKVRCad_File_Name((dir / "missing.dat").string());
    EXPECT_EQ(table.Number_Of_Lines(), 0);
}

// In the pattern text, dashes carry three decimals and gaps two, and halves round away from zero:
// 0.0625 becomes 0.063, and a gap of 0.125 becomes -0.13. A stroke running backwards (2 to 1)
// gives a negative dash. Each file ends with a second "-P" entry, which is never returned because
// the first entry of that name wins.
TEST(CadLineStyleReaders, PatternTextRoundsHalvesAwayFromZero) {
    TempDir dir;
    struct Case {
        std::string strokes;
        std::string text;
    };
    const std::vector<Case> cases{
        {"0,0,1,0\r\n1.5,0,2.5,0\r\n3,0,3,0", "A,1.000,-0.50,1.000,-0.50,0"},
        {"0.25,0,1,0", "A,-0.25,0.750"},
        {"0,0,0.001,0", "A,0"},
        {"0,0,0.0004,0", "A,0"},
        {"0,0,0.0625,0", "A,0.063"},
        {"2,0,1,0", "A,-2.00,-1.000"},
        {"0,0,1,0\r\n0.5,0,1,0", "A,1.000,-0.50,0.500"},
        {"0.125,0,1.125,0", "A,-0.13,1.000"},
    };
    for (const Case& c : cases) {
        // Stroke lines are joined by CRLF, so the stroke count is the number of newlines plus one.
        const int n = static_cast<int>(std::count(c.strokes.begin(), c.strokes.end(), '\n')) + 1;
        const std::string file =
            write(dir, "p.dat", "\"-P,d\"\r\n" + std::to_string(n) + "\r\n" + c.strokes + "\r\n\"-P,second\"\r\n1\r\n0,0,9,0\r\n");
        CAD_Linetypes table;
        table.setKVRCad_File_Name(file);
        std::string description, data;
        EXPECT_TRUE(table.Convert_KVRCAD_To_AutoCad("P", description, data));
        EXPECT_EQ(description, "d") << c.text;
        EXPECT_EQ(data, c.text);
    }
}

// The blank line and the empty quoted line after A are skipped. B's first stroke "1.5,2" has only
// two fields, so X2 and Y2 read as 0. C announces 5 strokes but the file ends after 3, so its
// count becomes 3. StyleFirstStroke has padding past the three styles, and descriptionWidth is
// 4950 for three rows.
TEST(LineCadMaintenance, ReadSaveReadAndBackup) {
    TempDir dir;
    const std::string file = write(dir, "cad.dat",
                                   "\"-A,first\"\r\n2\r\n0,0,1,0\r\n2,0,3,0\r\n\r\n\"\"\r\n"
                                   "\"-B\"\r\n3\r\n1.5,2\r\n0,0,1,0\r\n0,0,2,0\r\n"
                                   "\"-C,third\"\r\n5\r\n0,0,1,0\r\n1,0,2,0\r\n2,0,3,0\r\n");
    CadStyleTable t;
    ASSERT_TRUE(ReadLineCadFile(file, t));
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rows[1].name, "B");
    EXPECT_EQ(t.rows[1].description, "");
    EXPECT_EQ(t.LastStyleIndex, 2);
    EXPECT_EQ(t.StyleFirstStroke, (std::vector<int16_t>{0, 2, 5, 0, 0, 0}));
    EXPECT_EQ(t.StyleStrokeCount[2], 3);
    EXPECT_EQ(t.StrokeX1[2], 1.5);
    EXPECT_EQ(t.StrokeY1[2], 2);
    EXPECT_EQ(t.StrokeX2[2], 0);
    EXPECT_EQ(t.descriptionWidth, 4950);

    // Reordered and re-described rows are written in list order; a row
    // without an entry is left out; the old file becomes the backup.
    const std::string before = readBytes(file);
    // After the swap, C is written first with its true count of 3. The GHOST row has no entry
    // behind it, so it is left out.
    std::swap(t.rows[0], t.rows[2]);
    t.rows[2].description = "edited";
    t.rows.push_back({"GHOST", "none"});
    ASSERT_TRUE(SaveLineCadFile(file, t));
    // The backup holds the exact bytes the file had before this save.
    EXPECT_EQ(readBytes(file + ".bak"), before);
    CadStyleTable again;
    ASSERT_TRUE(ReadLineCadFile(file, again));
    ASSERT_EQ(again.rows.size(), 3u);
    EXPECT_EQ(again.rows[0].name, "C");
    EXPECT_EQ(again.rows[2].description, "edited");
    EXPECT_EQ(again.StyleStrokeCount[0], 3);
    EXPECT_EQ(again.StrokeX2[2], 3);
    // These 19 bytes are C's name line, its count and the start of its first stroke, which shows
    // that list order decides file order.
    EXPECT_EQ(readBytes(file).substr(0, 19), "\"-C,third\"\r\n3\r\n0,0,");

    // An empty file: no rows, no entries; no name saves nothing.
    CadStyleTable none;
    // Reading an empty file succeeds with LastStyleIndex -1, while saving under an empty name
    // fails at once.
    ASSERT_TRUE(ReadLineCadFile(write(dir, "empty.dat", ""), none));
    EXPECT_EQ(none.LastStyleIndex, -1);
    EXPECT_FALSE(SaveLineCadFile("", t));
}

// Each failure shows a box titled after the operation, which the queued Abort dismisses, and the
// call returns false.
TEST(LineCadMaintenance, FailuresAreReportedAndLeaveFilesIntact) {
    TempDir dir;
    CadStyleTable t;
    ui().queueAnswer(kvr::ui::vbAbort);
    EXPECT_FALSE(ReadLineCadFile((dir / "missing.dat").string(), t));
    ASSERT_FALSE(ui().shown().empty());
    EXPECT_EQ(ui().shown().back().title.rfind("Read KVR LineCad File", 0), 0u);

    // The name line ends the file: what was read before stays, the cut entry does not.
    ui().queueAnswer(kvr::ui::vbAbort);
    // The file ends right after B's name line. A stays in the table and B is dropped, so
    // LastStyleIndex stays 0.
    EXPECT_FALSE(ReadLineCadFile(write(dir, "short.dat", "\"-A,x\"\r\n1\r\n0,0,1,0\r\n\"-B,y\""), t));
    EXPECT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.LastStyleIndex, 0);

    const std::string file = write(dir, "ro.dat", "\"-A,x\"\r\n1\r\n0,0,1,0\r\n");
    writeBytes(dir / "ro.dat.bak", "old backup");
    ASSERT_TRUE(ReadLineCadFile(file, t));
    // A read-only target makes the save fail. The box title names the file, and both the file and
    // its old backup keep their bytes.
    fs::permissions(file, fs::perms::owner_read, fs::perm_options::replace);
    ui().queueAnswer(kvr::ui::vbAbort);
    EXPECT_FALSE(SaveLineCadFile(file, t));
    EXPECT_EQ(ui().shown().back().title.rfind("Save KVR LineCad File", 0), 0u) << ui().shown().back().title;
    EXPECT_NE(ui().shown().back().title.find("ro.dat"), std::string::npos);
    EXPECT_EQ(readBytes(file), "\"-A,x\"\r\n1\r\n0,0,1,0\r\n");
    EXPECT_EQ(readBytes(dir / "ro.dat.bak"), "old backup");
    // Write permission is restored so the temporary folder can be removed.
    fs::permissions(file, fs::perms::owner_all, fs::perm_options::replace);
}

// A count too large for the readers is reported with the file it is in.
TEST(CadLineStyleReaders, OverflowNamesTheFile) {
    TempDir dir;
    const std::string file = write(dir, "big.dat", "\"-BIG,too many\"\r\n99999\r\n0,0,1,0\r\n");
    // The count 99999 is larger than an int16_t can hold, and the count tables use int16_t. Each
    // of the three readers shows exactly one box, which mentions Overflow and the quoted file
    // path, and is dismissed with Cancel.
    const std::function<void()> readers[] = {
        [&] {
            CAD_Linetypes table;
            table.setKVRCad_File_Name(file);
        },
        [&] {
            FeatFile::FeatureSymbolTables t;
            std::vector<std::string> names;
            int32_t last = 0;
            ReadCadLineStyles(file, names, last, t);
        },
        [&] {
            CadStyleTable t;
            EXPECT_FALSE(ReadLineCadFile(file, t));
        },
    };
    for (const auto& read : readers) {
        ui().reset();
        ui().queueAnswer(kvr::ui::vbCancel);
        read();
        ASSERT_EQ(ui().shown().size(), 1u);
        const std::string& text = ui().shown()[0].text;
        EXPECT_NE(text.find("Overflow"), std::string::npos) << text;
        EXPECT_NE(text.find("\"" + file + "\""), std::string::npos) << text;
    }
}

// Entries are deleted by 1-based position: 1 removes A and 3 removes C. Positions 0 and 4 are out
// of range, return false and keep all three. LastStyleIndex always follows the remaining row
// count.
TEST(LineCadMaintenance, DeleteFindsEntriesByName) {
    struct Case {
        int index;
        bool removed;
        std::vector<std::string> left;
    };
    const std::vector<Case> cases{
        {1, true, {"B", "C"}}, {2, true, {"A", "C"}}, {3, true, {"A", "B"}}, {0, false, {"A", "B", "C"}},
        {4, false, {"A", "B", "C"}}};
    TempDir dir;
    const std::string file = write(dir, "d.dat",
                                   "\"-A,a\"\r\n1\r\n0,0,1,0\r\n\"-B\"\r\n2\r\n0,0,2,0\r\n2,0,3,0\r\n"
                                   "\"-C,c\"\r\n1\r\n0,0,5,0\r\n");
    for (const Case& c : cases) {
        CadStyleTable t;
        ASSERT_TRUE(ReadLineCadFile(file, t));
        EXPECT_EQ(DeleteLineCadEntry(c.index, t), c.removed) << c.index;
        std::vector<std::string> names;
        for (const auto& r : t.rows) names.push_back(r.name);
        EXPECT_EQ(names, c.left);
        EXPECT_EQ(t.LastStyleIndex, static_cast<int>(c.left.size()) - 1);
        // Every remaining style keeps its own strokes when saved.
        ASSERT_TRUE(SaveLineCadFile((dir / "out.dat").string(), t));
        CAD_Linetypes check;
        check.setKVRCad_File_Name((dir / "out.dat").string());
        std::string d, data;
        // After each deletion the saved file still gives C the pattern "A,5.000", so no style
        // takes another's strokes. The check is skipped when C itself was deleted.
        if (c.index != 3) {
            ASSERT_TRUE(check.Convert_KVRCAD_To_AutoCad("C", d, data));
            EXPECT_EQ(data, "A,5.000");
        }
    }
}

// The reader returns the number of entries and fills h and p from index 1. CRLF, LF and bare CR
// all end lines, and a comment before a header is skipped. In these cases, every entry holding a
// bracketed shape or text element is dropped. A header on the last line gets an empty pattern, and
// whatever line follows a header is taken as its pattern, even a comment. A header with a leading
// blank is not recognised, and bytes with no valid header give no entries.
TEST(LinFiles, ReaderTable) {
    TempDir dir;
    struct Case {
        std::string name;
        std::string bytes;
        std::vector<std::string> headers;
        std::vector<std::string> patterns;
    };
    const std::vector<Case> cases{
        {"crlf", ";; c\r\n*DASHED,Dashed\r\nA,.5,-.25\r\n", {"*DASHED,Dashed"}, {"A,.5,-.25"}},
        {"lf", "*A,a\nA,1\n*B\nA,2\n", {"*A,a", "*B"}, {"A,1", "A,2"}},
        {"cr", "*A,a\rA,1\r", {"*A,a"}, {"A,1"}},
        {"shape", "*S,s\nA,1,[CIRC,ltypeshp.shx]\n*T,t\nA,1,[\"X\",STANDARD,S=.1]\n*U,u\nA,1,[ZIG,LT.SHX]\n*OK\nA,1\n",
         {"*OK"}, {"A,1"}},
        {"other text style", "*T\nA,1,[\"GAS\",MyStyle,S=.1],-1\n", {}, {}},
        {"last line header", "*A,a\nA,1\n*LAST", {"*A,a", "*LAST"}, {"A,1", ""}},
        {"comment after header", "*A\n;; note\nA,1\n", {"*A"}, {";; note"}},
        {"untrimmed", " *A\nA,1\n", {}, {}},
        {"garbage", std::string("\x00\xff*\x01\r\n\x02*", 8), {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> h, p;
        const int32_t n = ReadAutocadLinFile(write(dir, "f.lin", c.bytes), h, p);
        ASSERT_EQ(n, static_cast<int32_t>(c.headers.size())) << c.name;
        for (int32_t k = 1; k <= n; ++k) {
            EXPECT_EQ(h[static_cast<size_t>(k)], c.headers[static_cast<size_t>(k - 1)]) << c.name;
            EXPECT_EQ(p[static_cast<size_t>(k)], c.patterns[static_cast<size_t>(k - 1)]) << c.name;
        }
    }
    // Sixty short entries plus one with 100000 commas: all 61 are counted, and entry 60 is still
    // read correctly.
    std::string many;
    for (int i = 1; i <= 60; ++i) many += "*L" + std::to_string(i) + ",d\r\nA," + std::to_string(i) + "\r\n";
    many += "*LONG\r\nA" + std::string(100000, ',') + "\r\n";
    std::vector<std::string> h, p;
    EXPECT_EQ(ReadAutocadLinFile(write(dir, "many.lin", many), h, p), 61);
    EXPECT_EQ(h[60], "*L60,d");
    EXPECT_EQ(p[60], "A,60");
    // A missing file returns 0 and leaves h with 51 entries.
    EXPECT_EQ(ReadAutocadLinFile((dir / "none.lin").string(), h, p), 0);
    EXPECT_EQ(h.size(), 51u);
}

TEST(LinFiles, SupportFolderSearch) {
    ConfigDirScope config;
    TempDir dir;
    // Special folder 12 is the fallback result when no registry value points anywhere useful.
    const std::string documents = Lib_Browse::getSpecialFolderPath(12);
    EXPECT_EQ(ReturnAutocadSupportPath(), documents);

    const std::string base = "SOFTWARE\\Autodesk\\AutoCAD";
    // Values are written as REG_SZ with a terminating NUL under HKEY_LOCAL_MACHINE, below the
    // AutoCAD release and profile keys.
    auto setText = [](const std::string& key, const std::string& name, const std::string& value) {
        kvr::reg::createKey(kvr::reg::HKEY_LOCAL_MACHINE, key);
        kvr::reg::setValue(kvr::reg::HKEY_LOCAL_MACHINE, key, name, kvr::reg::REG_SZ, value + std::string(1, '\0'));
    };
    // An extension folder under the common data folder moves to the user's.
    const std::string appData = Lib_Browse::getSpecialFolderPath(26);
    const std::string commonData = Lib_Browse::getSpecialFolderPath(35);
    fs::create_directories(appData + "/ext/support");
    writeBytes(appData + "/ext/support/a.lin", "*A\nA,1\n");
    // The extension root is registered under the common data folder, but the .lin file lives in
    // the user's app-data copy. The expectation holds only where those two folders differ.
    setText(base + "\\R1\\P1", "ExtensionRootFolder", commonData + "/ext/");
    if (commonData != appData) EXPECT_EQ(ReturnAutocadSupportPath(), appData + "/ext/support");

    // A location whose support folder holds .lin files wins.
    fs::create_directories(dir / "acad/support");
    writeBytes(dir / "acad/support/x.lin", "*X\nA,1\n");
    // Once AcadLocation's support folder holds a .lin file, it is chosen over the extension
    // folder.
    setText(base + "\\R1\\P1", "AcadLocation", (dir / "acad").string());
    EXPECT_EQ(ReturnAutocadSupportPath(), (dir / "acad").string() + "/support");

    // Without .lin files there the extension folder is next, then documents.
    fs::remove(dir / "acad/support/x.lin");
    if (commonData != appData) EXPECT_EQ(ReturnAutocadSupportPath(), appData + "/ext/support");
    fs::remove(appData + "/ext/support/a.lin");
    EXPECT_EQ(ReturnAutocadSupportPath(), documents);
}

// PreparePattern completes a pattern and splits it into items: a bare "A" becomes "A,1", and an
// empty pattern becomes ",0". PatternStrokes then turns the items into start and end positions. A
// dash of 0 and a pattern ending in a gap both give a dot of length 0.01, and consecutive gaps add
// up: -.2 and -.3 start the dash at 0.5. Non-numeric items such as "1e999" and "--5" each yield
// one such dot.
TEST(PatternConversion, StrokesOfPatterns) {
    struct Case {
        std::string pattern;
        std::string completed;
        std::vector<std::pair<float, float>> strokes;
    };
    const std::vector<Case> cases{
        {"A,.5,-.25", "A,.5,-.25", {{0, 0.5f}, {0.75f, 0.76f}}},
        {"A,.5,-.25,0,-.25", "A,.5,-.25,0,-.25", {{0, 0.5f}, {0.75f, 0.76f}, {1.01f, 1.02f}}},
        {"A,1.25,-.25,.25,-.25", "A,1.25,-.25,.25,-.25", {{0, 1.25f}, {1.5f, 1.75f}, {2, 2.01f}}},
        {"A,-.25,.5", "A,-.25,.5", {{0.25f, 0.75f}}},
        {"A,-.2,-.3,.5", "A,-.2,-.3,.5", {{0.5f, 1}}},
        {"A,-.5", "A,-.5", {{0.5f, 0.51f}}},
        {"A,0", "A,0", {{0, 0.01f}}},
        {"A", "A,1", {{0, 1}}},
        {"", ",0", {{0, 0.01f}}},
        {"65,1e999,--5", "65,1e999,--5", {{0, 0.01f}, {0.01f, 0.02f}}},
    };
    for (const Case& c : cases) {
        std::string pattern = c.pattern;
        std::vector<std::string> items;
        ASSERT_TRUE(PreparePattern(pattern, items)) << c.pattern;
        EXPECT_EQ(pattern, c.completed);
        const auto strokes = PatternStrokes(items);
        ASSERT_EQ(strokes.size(), c.strokes.size()) << c.pattern;
        for (size_t i = 0; i < strokes.size(); ++i) {
            EXPECT_NEAR(strokes[i].first, c.strokes[i].first, 5e-7) << c.pattern;
            EXPECT_NEAR(strokes[i].second, c.strokes[i].second, 5e-7) << c.pattern;
        }
    }
    // Every bracketed element in these cases is refused, including a text element in the STANDARD
    // style.
    for (std::string refused : {"A,1,[ZIG,ltypeshp.SHX]", "A,1,[\"T\",Other,S=1]", "A,.5,[\"GAS\",STANDARD,S=.1],-1"}) {
        std::vector<std::string> items;
        EXPECT_FALSE(PreparePattern(refused, items)) << refused;
    }
    // A pattern of 150 dashes of 1 gives 150 strokes, the last ending at 150.
    std::string many = "A";
    for (int i = 0; i < 150; ++i) many += ",1";
    std::vector<std::string> items;
    ASSERT_TRUE(PreparePattern(many, items));
    const auto strokes = PatternStrokes(items);
    ASSERT_EQ(strokes.size(), 150u);
    EXPECT_EQ(strokes.back().second, 150.0f);
}

// StoreLine on an empty table makes entry 0 with header "-N,new". The pattern "A,.2,-.3" gives two
// strokes, a dash and the closing dot.
TEST(PatternConversion, StoreLineAppendsAfterTheLastEntry) {
    TempDir dir;
    CadStyleTable t;
    ASSERT_TRUE(ReadLineCadFile(write(dir, "e.dat", ""), t));
    std::vector<std::string> items{"A", ".2", "-.3"};
    ASSERT_TRUE(StoreLine("N", "new", items, 0, t));
    EXPECT_EQ(t.LastStyleIndex, 0);
    EXPECT_EQ(t.StyleHeaders[0], "-N,new");
    EXPECT_EQ(t.StyleStrokeCount[0], 2);
    // The single 0.2f is stored as the decimal it stands for, so the file gets 0.2.
    EXPECT_EQ(t.StrokeX2[0], 0.2);
    ASSERT_EQ(t.rows.size(), 1u);

    // After a middle entry was deleted the strokes follow the last entry.
    ASSERT_TRUE(ReadLineCadFile(write(dir, "three.dat",
                                      "\"-A\"\r\n1\r\n0,1,1,1\r\n\"-B\"\r\n2\r\n0,0,1,0\r\n1,0,2,0\r\n\"-C\"\r\n1\r\n0,3,1,3\r\n"),
                                t));
    ASSERT_TRUE(DeleteLineCadEntry(2, t));
    ASSERT_TRUE(StoreLine("D", "", {"A", "1"}, static_cast<int32_t>(t.rows.size()), t));
    EXPECT_EQ(t.StyleFirstStroke[2], 4);
    EXPECT_EQ(t.StrokeY1[0], 1);
    EXPECT_EQ(t.StrokeY1[3], 3);
    EXPECT_EQ(t.StrokeX1.size(), 101u);

    // The stroke arrays grow to the last row + 100 when the new style passes them.
    t.StrokeX1.resize(5);
    t.StrokeX2.resize(5);
    t.StrokeY1.resize(5);
    t.StrokeY2.resize(5);
    // With the arrays cut to 5 rows, E starts at row 5, and the arrays grow to 107.
    ASSERT_TRUE(StoreLine("E", "", {"A", "1", "-1", "1"}, 4, t));
    EXPECT_EQ(t.StyleFirstStroke[4], 5);
    EXPECT_EQ(t.StrokeX1.size(), 107u);
    // Ten rows keep a descriptionWidth of 4950, an eleventh narrows it to 4750, and a pattern of a
    // bare "A" is refused.
    for (int i = 5; i < 11; ++i) ASSERT_TRUE(StoreLine("F" + std::to_string(i), "", {"A", "1"}, i, t));
    EXPECT_EQ(t.rows.size(), 10u);
    EXPECT_EQ(t.descriptionWidth, 4950);
    ASSERT_TRUE(StoreLine("G", "", {"A", "1"}, 11, t));
    EXPECT_EQ(t.descriptionWidth, 4750);
    EXPECT_FALSE(StoreLine("H", "", {"A"}, 12, t));
}

// A name line is one quoted field split at its first comma, in Windows-1252:
// a name or description that it cannot hold is refused before anything is
// written; everything else reads back as it was saved.
TEST(LineCadMaintenance, NamesAndDescriptionsTheFileCannotHoldAreRefusedTheRestReadBack) {
    const struct Case {
        const char* what;
        std::string name, description;
        bool saved;
    } cases[] = {
        {"a quote in the name", "SAY \"HI\"", "x", false},
        {"a quote in the description", "A", "6\" pipe", false},
        {"a comma in the name", "A,B", "x", false},
        {"a line break in the description", "A", "two\r\nlines", false},
        {"a character outside the code page", "A", "\xe5\x90\x8d", false},
        {"commas, blanks and accents in the description", "A", "  kerb, \xc3\xa9" "dge; 1,5 m ", true},
        {"blanks and accents in the name", " K\xc3\xa9rb  ", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string file = write(dir, "cad.dat", "\"-A,first\"\r\n1\r\n0,0,1,0\r\n");
        writeBytes(dir / "cad.dat.bak", "old backup");
        CadStyleTable t;
        ASSERT_TRUE(ReadLineCadFile(file, t));
        ui().reset();
        t.rows[0].name = c.name;
        t.rows[0].description = c.description;
        // The header is rebuilt to match the edited row, so the save sees the new text in both
        // places.
        t.StyleHeaders[0] = "-" + c.name + "," + c.description;
        EXPECT_EQ(SaveLineCadFile(file, t), c.saved);
        // A refused save shows one box saying the file has not been changed and writes neither the
        // file nor the backup.
        if (!c.saved) {
            ASSERT_EQ(ui().shown().size(), 1u);
            EXPECT_NE(ui().shown()[0].text.find("has not been changed"), std::string::npos) << ui().shown()[0].text;
            EXPECT_EQ(readBytes(file), "\"-A,first\"\r\n1\r\n0,0,1,0\r\n");
            EXPECT_EQ(readBytes(dir / "cad.dat.bak"), "old backup");
            continue;
        }
        // An accepted save shows no box and reads back with the same blanks and accents, and the
        // previous file becomes the backup.
        EXPECT_TRUE(ui().shown().empty());
        CadStyleTable back;
        ASSERT_TRUE(ReadLineCadFile(file, back));
        ASSERT_EQ(back.rows.size(), 1u);
        EXPECT_EQ(back.rows[0].name, c.name);
        EXPECT_EQ(back.rows[0].description, c.description);
        EXPECT_EQ(readBytes(dir / "cad.dat.bak"), "\"-A,first\"\r\n1\r\n0,0,1,0\r\n");
    }
}

// Under a fault at every file call (SaveFaults.h) the file and its back-up
// are both old or both new: a failure never costs the old back-up.
TEST(LineCadSaveFaults, TheFileAndItsBackUpTogether) {
    TempDir dir;
    const std::string old = "\"-A,first\"\r\n1\r\n0,0,1,0\r\n\"-B,second\"\r\n2\r\n0,0,1,0\r\n1,0,2,0\r\n";
    // The first lambda puts back the old file and backup; the second reads, swaps the two rows and
    // returns whether the save succeeded. The last lambda only reads the file.
    checkSaveUnderFaults({dir.path(), {"cad.dat", "cad.dat.bak"}, true,
                          [&] {
                              writeBytes(dir / "cad.dat", old);
                              writeBytes(dir / "cad.dat.bak", "old backup");
                          },
                          [&] {
                              CadStyleTable t;
                              if (!ReadLineCadFile((dir / "cad.dat").string(), t)) return false;
                              std::swap(t.rows[0], t.rows[1]);
                              return SaveLineCadFile((dir / "cad.dat").string(), t);
                          },
                          nullptr,
                          [&] {
                              CadStyleTable t;
                              (void)ReadLineCadFile((dir / "cad.dat").string(), t);
                          }});
}

// A name or description the LineCad file cannot hold is refused as it is
// entered, with the reason; the style keeps its name.
TEST(LineCadMaintenance, RenamingToANameTheFileCannotHoldIsRefused) {
    // The queued text answers the input box. A refused entry brings a second box, keeps the old
    // text and leaves stylesChanged false. A comma is refused in a name but accepted in a
    // description.
    const struct Case {
        bool name;
        std::string entered;
        bool taken;
    } cases[] = {
        {true, "SAY \"HI\"", false}, {true, "A,B", false}, {true, "KERB 2", true},
        {false, "6\" pipe", false},  {false, "kerb, 1,5 m", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered);
        ui().reset();
        features_editor::AutocadLinestylesDoc doc;
        doc.styles.rows = {{"A", "first"}};
        doc.styles.StyleHeaders = {"-A,first"};
        doc.styles.StyleFirstStroke = {0};
        doc.styles.StyleStrokeCount = {0};
        doc.styles.LastStyleIndex = 0;
        ui().queueInput(c.entered);
        if (c.name) doc.renameStyle(0);
        else doc.renameDescription(0);
        const std::string now = c.name ? doc.styles.rows[0].name : doc.styles.rows[0].description;
        EXPECT_EQ(now, c.taken ? c.entered : (c.name ? "A" : "first"));
        EXPECT_EQ(ui().shown().size(), c.taken ? 1u : 2u);  // the input box, and the refusal
        EXPECT_EQ(doc.stylesChanged(), c.taken);
    }
}

// Every load and save of a LineCad file runs under the busy pointer, which
// is back to normal however it ends; a box it raises shows under it.
TEST(LineCadFiles, LoadAndSaveRunUnderTheBusyPointer) {
    TempDir dir;
    const std::string good = write(dir, "good.dat", "\"-A,x\"\r\n1\r\n0,0,1,0\r\n");
    const std::string cut = write(dir, "cut.dat", "\"-A,x\"\r\n1\r\n0,0,1,0\r\n\"-B,y\"");
    struct Case {
        std::string name;
        std::function<void()> run;
        bool box;  // a file-error box is expected
    };
    CadStyleTable styles;
    const std::vector<Case> cases{
        {"table", [&] { CAD_Linetypes().setKVRCad_File_Name(good); }, false},
        {"table, cut", [&] { CAD_Linetypes().setKVRCad_File_Name(cut); }, true},
        {"symbol tables",
         [&] {
             FeatFile::FeatureSymbolTables t;
             std::vector<std::string> names;
             int32_t last = 0;
             ReadCadLineStyles(good, names, last, t);
             EXPECT_EQ(last, 0);
         },
         false},
        {"working set", [&] { EXPECT_TRUE(ReadLineCadFile(good, styles)); }, false},
        {"working set, missing", [&] { EXPECT_FALSE(ReadLineCadFile((dir / "none.dat").string(), styles)); }, true},
        {"save", [&] { EXPECT_TRUE(SaveLineCadFile(good, styles)); }, false},
        {"entries", [&] {
             std::vector<LineCadEntry> entries;
             std::string bytes;
             EXPECT_TRUE(ReadLineCadEntries(good, entries, bytes));
         },
         false},
    };
    // Abort is queued only for the cases that raise a file-error box. Every run must show the busy
    // pointer at least once and end with it off. A raised box is recorded as shown under the busy
    // pointer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui().reset();
        if (c.box) ui().queueAnswer(kvr::ui::vbAbort);
        c.run();
        EXPECT_GE(ui().hourglassShows(), 1);
        EXPECT_FALSE(ui().hourglass());
        ASSERT_EQ(ui().shown().size(), c.box ? 1u : 0u);
        if (c.box) EXPECT_TRUE(ui().shown()[0].underHourglass);
    }
    // Saving without a name touches nothing and keeps the normal pointer.
    ui().reset();
    // A save with an empty name returns before the busy pointer is ever shown.
    EXPECT_FALSE(SaveLineCadFile("", styles));
    EXPECT_EQ(ui().hourglassShows(), 0);
}
