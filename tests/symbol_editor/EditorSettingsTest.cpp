// [features editor] of "kvr.ini": defaults, the three readers, the write
// order, column formats by position, marker colours, the division ratio's
// range in single precision, and the presentation-file link.
#include <gtest/gtest.h>

#include "EditorSettings.h"
#include "SaveFaults.h"
#include "TestSupport.h"

using namespace symbol_editor;
using kvr::test::linesOf;
using kvr::test::readBytes;
using kvr::test::TempDir;
using kvr::test::writeBytes;

namespace {

// Writes only the given lines under a CRLF section header, then reads them over preset formats a
// to d, so a column left unchanged shows its letter.
EditorSettings readFrom(const std::string& section) {
    TempDir dir;
    writeBytes(dir / "kvr.ini", "[features editor]\r\n" + section);
    EditorSettings s;
    s.columnFormats = {"a", "b", "c", "d"};
    readEditorSettings(s, (dir / "kvr.ini").string());
    return s;
}

}  // namespace

TEST(SymbolEditorSettings, DefaultsWithoutTheSection) {
    // The temporary directory holds no kvr.ini, so every value must be the built-in default.
    TempDir dir;
    EditorSettings s;
    readEditorSettings(s, (dir / "kvr.ini").string());
    EXPECT_TRUE(s.snap && s.snapToGrid && s.drawing && s.table && s.toolbar && s.status && s.coords);
    EXPECT_FALSE(s.grid || s.gridShowSpacing || s.showCentre || s.showInsertion);
    EXPECT_EQ(s.snapRadius, 0.05);
    EXPECT_EQ(s.gridType, 1);
    EXPECT_TRUE(s.gridAtZero);
    EXPECT_EQ(s.gridColour, 0u);
    EXPECT_EQ(s.gridSpacingX, 0.1);
    EXPECT_EQ(s.gridSpacingY, 0.1);
    EXPECT_EQ(s.drawColour, 0u);
    EXPECT_EQ(s.screenColour, 0xFFFFFFu);
    EXPECT_EQ(s.divisionRatio, 0.5f);
    EXPECT_EQ(s.centrePointColour, 0x0000FFu);
    EXPECT_EQ(s.insertionPointColour, 0x00FF00u);
}

TEST(SymbolEditorSettings, ValuesTable) {
    struct Case {
        const char* lines;
        std::function<void(const EditorSettings&)> check;
    };
    // Ratios 0.9 and 0.00001 are kept as floats, while 0.95, 0, negatives and the overflowing
    // 1E999 fall back to 0.5; a negative or non-numeric snap radius keeps 0.05, but an empty grid
    // type reads as 0, not its default 1.
    const std::vector<Case> cases = {
        {"division ratio=0.9\r\n", [](const EditorSettings& s) { EXPECT_EQ(s.divisionRatio, 0.9f); }},
        {"division ratio=0.00001\r\n", [](const EditorSettings& s) { EXPECT_EQ(s.divisionRatio, 0.00001f); }},
        {"division ratio=0.95\r\n", [](const EditorSettings& s) { EXPECT_EQ(s.divisionRatio, 0.5f); }},
        {"division ratio=0\r\n", [](const EditorSettings& s) { EXPECT_EQ(s.divisionRatio, 0.5f); }},
        {"division ratio=-0.3\r\n", [](const EditorSettings& s) { EXPECT_EQ(s.divisionRatio, 0.5f); }},
        {"division ratio=1E999\r\n", [](const EditorSettings& s) { EXPECT_EQ(s.divisionRatio, 0.5f); }},
        {"snap radius=-2\r\n", [](const EditorSettings& s) { EXPECT_EQ(s.snapRadius, 0.05); }},
        {"snap radius=junk\r\n", [](const EditorSettings& s) { EXPECT_EQ(s.snapRadius, 0.05); }},
        {"snap radius=0.25\r\n", [](const EditorSettings& s) { EXPECT_EQ(s.snapRadius, 0.25); }},
        {"grid type=\r\n", [](const EditorSettings& s) { EXPECT_EQ(s.gridType, 0); }},
        {"grid=True\r\nsnap=False\r\ntable=0\r\n", [](const EditorSettings& s) {
             // True and False are read as words, and 0 as off.
             EXPECT_TRUE(s.grid);
             EXPECT_FALSE(s.snap);
             EXPECT_FALSE(s.table);
         }},
        {"grid colour=255.4\r\ndraw colour=-5\r\nscreen colour=abc\r\n", [](const EditorSettings& s) {
             // 255.4 reads as 255; a negative colour keeps the default, and text reads as 0.
             EXPECT_EQ(s.gridColour, 255u);
             EXPECT_EQ(s.drawColour, 0u);  // no colour: the default
             EXPECT_EQ(s.screenColour, 0u);  // no number reads as 0
         }},
        // Stored marker colours are applied.
        {"CPColour colour=16711680\r\nIPColour colour=65535\r\n", [](const EditorSettings& s) {
             EXPECT_EQ(s.centrePointColour, 0xFF0000u);
             EXPECT_EQ(s.insertionPointColour, 0x00FFFFu);
         }},
        // Column formats by position: an empty piece or "not found" keeps its column.
        {"col formats=0.00,,not found,#0\r\n", [](const EditorSettings& s) {
             EXPECT_EQ(s.columnFormats, (std::array<std::string, 4>{"0.00", "b", "c", "#0"}));
         }},
        {"col formats=,,0.000\r\n", [](const EditorSettings& s) {
             EXPECT_EQ(s.columnFormats, (std::array<std::string, 4>{"a", "b", "0.000", "d"}));
         }},
        {"col formats=1,2,3,4,5\r\n", [](const EditorSettings& s) {
             // Pieces after the fourth are ignored.
             EXPECT_EQ(s.columnFormats, (std::array<std::string, 4>{"1", "2", "3", "4"}));
         }},
    };
    for (const Case& c : cases) {
        // The raw lines name each case in failure messages.
        SCOPED_TRACE(c.lines);
        c.check(readFrom(c.lines));
    }
}

TEST(SymbolEditorSettings, WrittenInOneWriteInTheWriteOrder) {
    TempDir dir;
    const auto file = (dir / "kvr.ini").string();
    EditorSettings s;
    // Every tick is turned off, against defaults that are on, so the read-back can tell stored
    // values from defaults.
    s.snap = s.snapToGrid = s.drawing = s.table = s.toolbar = s.status = s.coords = false;
    s.divisionRatio = 0.3f;
    s.columnFormats = {"0.00", "", "#0", "0.0,0"};  // a format with a comma is not stored
    s.centrePointColour = 0x123456;
    writeEditorSettings(s, file);
    std::vector<std::string> keys;
    // Only key=value lines are collected, so the section header stays out of the key order.
    for (const std::string& l : linesOf(readBytes(file)))
        if (l.find('=') != std::string::npos) keys.push_back(l.substr(0, l.find('=')));
    EXPECT_EQ(keys, (std::vector<std::string>{"grid", "grid type", "grid zero", "grid colour", "grid X", "grid Y",
                                              "grid scale", "draw colour", "screen colour", "drawing", "table",
                                              "toolbar", "status", "coords", "division ratio", "ShowCentre", "ShowIP",
                                              "CPColour colour", "IPColour colour", "snap", "snap radius",
                                              "snap2grid", "col formats"}));
    // The comma format is written as an empty piece, so the fourth position keeps its place and
    // stays empty.
    EXPECT_NE(readBytes(file).find("col formats=0.00,,#0,\r\n"), std::string::npos);
    // Every tick off reads back off; the formats keep their columns.
    EditorSettings back;
    back.columnFormats = {"x", "y", "z", "w"};
    readEditorSettings(back, file);
    EXPECT_FALSE(back.snap || back.snapToGrid || back.drawing || back.table || back.toolbar || back.status ||
                 back.coords);
    EXPECT_EQ(back.divisionRatio, 0.3f);
    EXPECT_EQ(back.centrePointColour, 0x123456u);
    // On reading, the empty pieces keep the preset y and w.
    EXPECT_EQ(back.columnFormats, (std::array<std::string, 4>{"0.00", "y", "#0", "w"}));
    EXPECT_FALSE(isStorableColumnFormat("0.0,0"));
    // Under a fault at every file call the file is old or new, and a write
    // that failed says so.
    kvr::test::checkSaveUnderFaults({dir.path(), {"kvr.ini"}, true,
                                     [&] { kvr::test::writeBytes(dir / "kvr.ini", "[other]\r\na=1\r\n"); },
                                     [&] { return writeEditorSettings(s, file); }});
}

TEST(SymbolEditorSettings, ThePresentationLinkGoesOnlyIntoAPrsFile) {
    TempDir dir;
    const std::string prs = ";Presentation File - FORMAT V1.0\r\n[Layers]\r\nLAYER=A\r\nLAYER=B\r\n";
    // Upper and lower case .prs endings both get the [Features] section appended after the
    // existing content.
    for (const char* name : {"m.PRS", "M2.prs"}) {
        writeBytes(dir / name, prs);
        EXPECT_TRUE(writePresentationLink((dir / name).string(), "/x/FEATDATA.DAT")) << name;
        EXPECT_EQ(readBytes(dir / name), prs + "[Features]\r\nFeatures Definitions=/x/FEATDATA.DAT\r\n");
    }
    // Four characters, another ending, a missing file: nothing written.
    EXPECT_FALSE(writePresentationLink(".PRS", "/x/F.DAT"));
    writeBytes(dir / "m.txt", prs);
    EXPECT_FALSE(writePresentationLink((dir / "m.txt").string(), "/x/F.DAT"));
    // A refused file is left byte for byte as it was.
    EXPECT_EQ(readBytes(dir / "m.txt"), prs);
    EXPECT_FALSE(writePresentationLink((dir / "missing.prs").string(), "/x/F.DAT"));
    // A missing file is not created.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.prs"));
}
