// The history options in "kvr.ini": the 142 rows and their keys, the
// defaults, reading by key with a one-line section serving its group, the
// writer's format, and read, write, read keeping every row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HistoryEventTypes.h"
#include "HistoryOptions.h"
#include "Interaction.h"
#include "ProgramSettings.h"
#include "SaveFaults.h"
#include "TestSupport.h"

using namespace Lib_History;
using kvr::test::readBytes;
using kvr::test::ui;
using kvr::test::writeBytes;

namespace {

// Each test gets its own temporary folder holding one "kvr.ini", and write replaces the whole file
// with the given text, so no test sees another's options.
struct Settings {
    kvr::test::TempDir dir;
    std::string file() const { return (dir / "kvr.ini").string(); }
    void write(const std::string& text) const { writeBytes(dir / "kvr.ini", text); }
};

// Compares options through the same text the writer uses, so each value reads
// "Show,Record,Archive,Colour". Record is the second field: a Load row with Record off comes out
// as "True,False,True,...".
std::string expect(const HistoryEventOption& o) { return optionValueText(o); }

}  // namespace

// Row 0 of a group carries the bare group key, and later rows carry "Group-EventText". Indexes
// into this table are the indexes of currentOptionRows, so the later tests can pair rows with keys
// by position.
TEST(HistoryOptions, RowsAndKeysFollowTheGroupsTypes) {
    const auto& rows = historyOptionRows();
    ASSERT_EQ(rows.size(), 142u);
    EXPECT_EQ(rows[0].key, "Add");
    EXPECT_EQ(rows[1].key, "Add-Borehole");
    EXPECT_EQ(rows[1].eventText, "Borehole");
    // Break has one type slot and still two rows.
    EXPECT_EQ(rows[9].group, GroupBreak);
    EXPECT_EQ(rows[10].group, GroupBreak);
    EXPECT_EQ(rows[10].row, 1);
    EXPECT_EQ(rows.back().group, GroupStations);
    EXPECT_EQ(rows.back().row, 4);
    // Counts the Undo rows and the single Drag row 2 in one pass, so a missing or duplicated row
    // shows up as a wrong count.
    int undoRows = 0, drag = 0;
    for (const auto& r : rows) {
        undoRows += r.group == GroupUndo;
        if (r.group == GroupDrag && r.row == 2) {
            EXPECT_EQ(r.key, "Drag/Rotate Free Text");
            ++drag;
        }
        // Note's row 1 also carries the bare key "Note", so this key is shared by two rows of one
        // group.
        if (r.group == GroupNote && r.row == 1) EXPECT_EQ(r.key, "Note");
    }
    EXPECT_EQ(undoRows, 30);
    EXPECT_EQ(drag, 1);
    // The section name is "History_" followed by the group's name.
    EXPECT_EQ(optionSection(GroupStations), "History_Stations");
}

// The file has a section, but no History_ section, so every row must come from the defaults and
// none from the file.
TEST(HistoryOptions, WithoutSectionsEveryRowGetsItsGroupDefaults) {
    Settings s;
    s.write("[when last seen]\r\ncontract=site\r\n");
    Load_History_DisplayOptions(s.file());
    for (const auto& r : historyOptionRows()) {
        const HistoryEventOption& o = EventOption(r.group, r.row);
        SCOPED_TRACE(r.key);
        EXPECT_EQ(o.Show, -1);
        EXPECT_EQ(o.Archive, -1);
        // Record is off by default only for the Load and Save groups, and on for every other
        // group.
        EXPECT_EQ(o.Record, r.group == GroupLoad || r.group == GroupSave ? 0 : -1);
        EXPECT_EQ(o.Colour, defaultGroupColour(r.group));
    }
    // These three values pin defaultGroupColour for three groups, so the table itself is checked
    // and not just compared with itself.
    EXPECT_EQ(EventOption(GroupAdd, 1).Colour, 8454016);
    EXPECT_EQ(EventOption(GroupNote, 0).Colour, 14671839);
    EXPECT_EQ(EventOption(GroupSurface, 3).Colour, 16777088);
    // Rows past a group's last are never filled.
    EXPECT_EQ(EventOption(GroupBreak, 2).Show, 0);
    // Group 0 is no group and is left unfilled as well.
    EXPECT_EQ(EventOption(0, 0).Show, 0);
}

// Each line here sets a different reading rule; the trailing comments on the lines name the rule
// each one exercises.
TEST(HistoryOptions, SectionsAreReadByKeyAndOneLineServesItsGroup) {
    Settings s;
    s.write("[History_Add]\r\n"
            "Add-Features=False,True,False,255\r\n"      // row 3, out of order
            "Add=true,false,true,1\r\n"                 // the group row, letter case ignored
            "Add-Borehole=0,-1,0,2\r\n"                 // numbers for switches
            "Add-Lines=True,True\r\n"                   // too short: defaults
            "Renamed=False,False,False,3\r\n"           // no row has this key
            "[History_Note]\r\n"
            "anything=False,True,False,77\r\n"          // one line: every row of Note
            "[History_Shift]\r\n"
            "Shift=False,False,False,5\r\n"
            "Shift-Points=True,True,True,6\r\n");
    Load_History_DisplayOptions(s.file());
    // Letter case is ignored for True and False.
    EXPECT_EQ(expect(EventOption(GroupAdd, 0)), "True,False,True,1");
    // Numbers are taken as switches here: 0 reads as False and -1 as True.
    EXPECT_EQ(expect(EventOption(GroupAdd, 1)), "False,True,False,2");
    // A line that comes out of order is still matched to its row by key.
    EXPECT_EQ(expect(EventOption(GroupAdd, 3)), "False,True,False,255");
    // Row 5 ends with the group defaults: all three switches on and the Add colour.
    EXPECT_EQ(expect(EventOption(GroupAdd, 5)), "True,True,True,8454016");
    // Add has several lines, so rows without a line of their own are not served by any other line.
    EXPECT_EQ(expect(EventOption(GroupAdd, 2)), "True,True,True,8454016");  // no line of its own
    // The key "anything" matches no row, yet as the only line in its section it fills every Note
    // row.
    EXPECT_EQ(expect(EventOption(GroupNote, 0)), "False,True,False,77");
    EXPECT_EQ(expect(EventOption(GroupNote, 1)), "False,True,False,77");
    // Shift has two lines: rows without a line of their key get all switches on.
    EXPECT_EQ(expect(EventOption(GroupShift, 0)), "False,False,False,5");
    EXPECT_EQ(expect(EventOption(GroupShift, 1)), "True,True,True,16744703");
    // Load has no section: not recorded.
    EXPECT_EQ(expect(EventOption(GroupLoad, 1)), "True,False,True,8454016");
}

// "maybe" is not a switch, "blue" is not a colour, and "1,1" is too short.
TEST(HistoryOptions, WordsForSwitchesOrColoursAreReportedAndTheRowKeepsItsDefaults) {
    Settings s;
    s.write("[History_Note]\r\nNote=True,maybe,True,5\r\n[History_Save]\r\nSave=True,True,True,blue\r\nSave=1,1\r\n");
    // Each report box is answered Ignore so reading carries on. Four answers are queued because
    // the test only requires that at least two boxes name the reader.
    ui().queueAnswer(kvr::ui::vbIgnore);
    ui().queueAnswer(kvr::ui::vbIgnore);
    ui().queueAnswer(kvr::ui::vbIgnore);
    ui().queueAnswer(kvr::ui::vbIgnore);
    Load_History_DisplayOptions(s.file());
    int reported = 0;
    for (const auto& shown : ui().shown())
        reported += (shown.title + shown.text).find("Load_History_DisplayOptions") != std::string::npos;
    EXPECT_GE(reported, 2);
    // The bad line leaves Note row 0 on its defaults and does not half-apply it.
    EXPECT_EQ(expect(EventOption(GroupNote, 0)), "True,True,True,14671839");
    // Save row 1 has switches all on, Record included, unlike the no-section default. This is
    // because a History_Save section with more than one line exists.
    EXPECT_EQ(expect(EventOption(GroupSave, 1)), "True,True,True,16777215");
    EXPECT_EQ(expect(EventOption(GroupAdd, 1)), "True,True,True,8454016");  // the other groups read on
}

// A non-history section sits in the file first, and the writer must keep it.
TEST(HistoryOptions, TheWriterPutsEveryRowUnderItsKeyAndReadingBackKeepsThem) {
    Settings s;
    s.write("[when last seen]\r\ncontract=site\r\n");
    Load_History_DisplayOptions(s.file());
    std::vector<HistoryEventOption> rows = currentOptionRows();
    ASSERT_EQ(rows.size(), 142u);
    // Change a few rows, one of a shared key among them (Edit type 13 shares "Edit").
    rows[1].Record = 0;
    rows[1].Colour = 123;
    for (size_t k = 0; k < rows.size(); ++k) {
        const auto& r = historyOptionRows()[k];
        // Edit rows 0 and 13 share the key "Edit". Both are switched off, so their single line
        // agrees with both rows.
        if (r.group == GroupEdit && (r.row == 0 || r.row == 13)) rows[k].Show = 0;
        if (r.group == GroupUndo && r.row == 27) rows[k].Archive = 0;
    }
    // Writes every row back into the same file the options were read from.
    ASSERT_TRUE(Save_History_DisplayOptions(rows, s.file()));
    const std::string text = readBytes(s.dir / "kvr.ini");
    // The group row is written first, then its typed rows, with CRLF line ends; the Borehole line
    // carries the changed Record and Colour.
    EXPECT_NE(text.find("[History_Add]\r\nAdd=True,True,True,8454016\r\nAdd-Borehole=True,False,True,123\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("[History_Stations]\r\n"), std::string::npos);
    EXPECT_NE(text.find("[when last seen]\r\ncontract=site\r\n"), std::string::npos);
    // The shared key is written once, in its first place.
    const size_t edit = text.find("[History_Edit]\r\nEdit=False,True,True,16744703\r\n");
    EXPECT_NE(edit, std::string::npos);
    // "[History_Edit]" is 14 characters, so the first "\r\nEdit=" starts at edit+14. Searching
    // from edit+20 skips it and can find only a second Edit line.
    EXPECT_EQ(text.find("\r\nEdit=", edit + 20), std::string::npos);

    // Zeroes every row first, so whatever follows can only have come from the file.
    applyOptionRows(std::vector<HistoryEventOption>(142));
    Load_History_DisplayOptions(s.file());
    const std::vector<HistoryEventOption> first = currentOptionRows();
    for (size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(historyOptionRows()[k].key);
        EXPECT_EQ(expect(first[k]), expect(rows[k]));
    }
    // Read, write, read: every row as it was.
    ASSERT_TRUE(Save_History_DisplayOptions(first, s.file()));
    const std::string again = readBytes(s.dir / "kvr.ini");
    EXPECT_EQ(again, text);
    Load_History_DisplayOptions(s.file());
    const std::vector<HistoryEventOption> second = currentOptionRows();
    for (size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(expect(second[k]), expect(first[k]));
}

// The folder is given with its trailing separator, and the file name is joined straight onto it.
TEST(HistoryOptions, TheProgramFolderHoldsTheOptionsFile) {
    kvr::ProgramFolder = "/tmp/support/";
    EXPECT_EQ(historyOptionsFile(), "/tmp/support/kvr.ini");
}

// Before each run the file is reset to a non-history section plus one Add line, so every save
// starts from the same old bytes.
TEST(HistoryOptionsFaults, TheOptionsFileIsOldOrNew) {
    kvr::test::TempDir dir;
    const std::string file = (dir / "kvr.ini").string();
    const auto prepare = [&] { writeBytes(dir / "kvr.ini", "[when last seen]\r\ncontract=site\r\n[History_Add]\r\nAdd=1,1,1,5\r\n"); };
    // Every row gets the same values, so a half-written file shows up when the file is read back.
    std::vector<HistoryEventOption> rows(142, HistoryEventOption{-1, 0, -1, 42});
    kvr::test::checkSaveUnderFaults({dir.path(), {"kvr.ini"}, true, prepare,
                                     [&] { return Save_History_DisplayOptions(rows, file); }});
}
