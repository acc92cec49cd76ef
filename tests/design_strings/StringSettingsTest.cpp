// The graphics settings of design strings: their INI keys both ways, the
// fall-back to "Default", the section removed for a string that follows the
// defaults, a failing write reported; and the settings window's logic:
// accepted entries, controls shown and stored, caption, placing, and edits
// kept on copies until they are committed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "KVRStringSettings.h"
#include "RtError.h"
#include "StringSetupLogic.h"
#include "StringTable.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own temporary folder holding strings.ini. The write helper replaces the whole
// file in binary mode so the CRLF line ends stay exact, and text reads it back byte for byte.
struct StringSettingsFile : ::testing::Test {
    kvr::test::TempDir dir;
    std::string file = (dir / "strings.ini").string();
    void write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    std::string text() const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Reads a fresh object's settings by name from the test file, so only what getSettings loads
    // can differ from a new object.
    KVRStringSettings read(const std::string& name) {
        KVRStringSettings s;
        s.Name = name;
        s.getSettings(file);
        return s;
    }
};

// Builds settings with every field differing from a new object. LinesToDraw 0b1010101 is 85,
// stored as "lines=85", and it switches on the 1st, 3rd, 5th and 7th of the seven line controls.
KVRStringSettings full(const std::string& name) {
    KVRStringSettings s;
    s.Name = name;
    s.LinesToDraw = 0b1010101;
    s.ChainageStart = 12.5, s.ChainageEnd = 987.125, s.ChainageInterval = 20;
    s.drawText = s.DrawName = s.KMMText = true;
    s.TextFont = "DejaVu Sans";
    s.TextSize = 1.75, s.TextOffset = -0.5;
    s.DrawSection = s.DrawEdgeMarks = s.DrawTangents = s.DrawOrigins = true;
    s.SectionOffsetLeft = -7.25, s.SectionOffsetRight = 7.25, s.EdgemarkSize = 0.3, s.TangentSize = 2;
    return s;
}

}  // namespace

// Each key must be found at or after the previous match, so the loop checks both that every key is
// present and the order they are written in.
TEST_F(StringSettingsFile, OwnSettingsRoundTripInTheKeyOrder) {
    const KVRStringSettings saved = full("A1");
    ASSERT_TRUE(saved.saveSettings(file));
    KVRStringSettings back = read("A1");
    EXPECT_FALSE(back.isDefault);
    EXPECT_EQ(back, saved);
    const std::string t = text();
    size_t at = 0;
    for (const char* key : {"lines=85", "chainage start=12.5", "chainage end=987.125", "chainage interval=20",
                            "draw text=1", "draw name=1", "font=DejaVu Sans", "text size=1.75", "text offset=-0.5",
                            "draw section=1", "draw edgemarks=1", "offset left=-7.25", "offset right=7.25",
                            "edgemark size=0.3", "draw tangents=1", "tangent size=2", "draw origins=1",
                            "km m text=1"}) {
        const size_t next = t.find(key, at);
        ASSERT_NE(next, std::string::npos) << key << " after position " << at << " in\n" << t;
        at = next;
    }
}

// Saved without an edit, values in other forms keep their text; an edited
// value is written in the program's form and nothing else changes.
TEST_F(StringSettingsFile, ValuesTheFileHoldsKeepTheirText) {
    // Every value is written in a non-canonical form: a leading zero, a trailing zero, an
    // exponent, -1 for true, and a missing leading digit. All of them still read as equal to
    // full("A1").
    const std::string before =
        "[A1]\r\nlines=085\r\nchainage start=12.50\r\nchainage end=987.125\r\nchainage interval=2E1\r\n"
        "draw text=-1\r\ndraw name=1\r\nfont=DejaVu Sans\r\ntext size=1.750\r\ntext offset=-.5\r\n"
        "draw section=-1\r\ndraw edgemarks=1\r\noffset left=-7.25\r\noffset right=7.25\r\nedgemark size=.3\r\n"
        "draw tangents=1\r\ntangent size=2.0\r\ndraw origins=1\r\nkm m text=1\r\n";
    write(before);
    KVRStringSettings s = read("A1");
    ASSERT_EQ(s, full("A1"));
    ASSERT_TRUE(s.saveSettings(file));
    // A save with no edits must reproduce the file byte for byte, keeping each stored spelling.
    EXPECT_EQ(text(), before);
    s.TextSize = 2.5;
    ASSERT_TRUE(s.saveSettings(file));
    std::string expected = before;
    // 15 is the length of "text size=1.750". Only that line is rewritten, in the program's own
    // form 2.5.
    expected.replace(expected.find("text size=1.750"), 15, "text size=2.5");
    EXPECT_EQ(text(), expected);
}

TEST_F(StringSettingsFile, ReadsItsOwnSectionElseTheDefaults) {
    write("[Default]\r\nlines=3\r\nchainage end=500\r\ndraw text=-1\r\nfont=\r\ntext size=\r\n"
          "[OWN]\r\nlines=5.5\r\ndraw text=no\r\ndraw name=1\r\n"
          "[HALF]\r\nlines=4.5\r\ndraw section=0\r\ndraw edgemarks=\r\nfont=Serif\r\ntext size=abc\r\n"
          "[NOLINES]\r\nchainage end=77\r\n");
    const struct {
        const char* name;
        int16_t lines;
        bool isDefault;
        double chainageEnd;
        bool drawText, drawName, drawSection, drawEdgeMarks;
        const char* font;
        double textSize;
    } cases[] = {
        {"OWN", 6, false, 0, false, true, false, false, "Arial", 0.2},  // a missing key is not taken from Default
        {"HALF", 4, false, 0, false, false, false, false, "Serif", 0},
        {"NOLINES", 3, true, 500, true, false, false, false, "Arial", 0.2},
        {"UNKNOWN", 3, true, 500, true, false, false, false, "Arial", 0.2},
        {"Default", 3, true, 500, true, false, false, false, "Arial", 0.2},
    };
    for (const auto& c : cases) {
        const KVRStringSettings s = read(c.name);
        EXPECT_EQ(s.Name, c.name);
        EXPECT_EQ(s.LinesToDraw, c.lines) << c.name;
        EXPECT_EQ(s.isDefault, c.isDefault) << c.name;
        EXPECT_EQ(s.ChainageEnd, c.chainageEnd) << c.name;
        EXPECT_EQ(s.drawText, c.drawText) << c.name;
        EXPECT_EQ(s.DrawName, c.drawName) << c.name;
        EXPECT_EQ(s.DrawSection, c.drawSection) << c.name;
        EXPECT_EQ(s.DrawEdgeMarks, c.drawEdgeMarks) << c.name;
        EXPECT_EQ(s.TextFont, c.font) << c.name;
        EXPECT_DOUBLE_EQ(s.TextSize, c.textSize) << c.name;
    }
    // 40000 is past the 16-bit limit of 32767, so the read must throw error 6 instead of
    // returning.
    write("[BIG]\r\nlines=40000\r\n");
    try {
        read("BIG");
        ADD_FAILURE() << "a lines value beyond 16 bits";
    } catch (const kvr::rt::Error& e) {
        EXPECT_EQ(e.number(), 6);
    }
}

TEST_F(StringSettingsFile, SavingAStringThatFollowsTheDefaultsRemovesItsSection) {
    // A1 has its own section between Default and B2, so the test can check that removing it leaves
    // the neighbouring sections intact.
    write("[Default]\r\nlines=1\r\n[A1]\r\nlines=2\r\nfont=Serif\r\n[B2]\r\nlines=4\r\n");
    KVRStringSettings a = read("A1");
    // Marking the object as following the defaults makes the save delete its section, including
    // the font key, and reading it back then reports isDefault.
    a.isDefault = true;
    ASSERT_TRUE(a.saveSettings(file));
    EXPECT_EQ(text().find("[A1]"), std::string::npos);
    EXPECT_EQ(text().find("Serif"), std::string::npos);
    EXPECT_NE(text().find("[B2]\r\nlines=4"), std::string::npos) << "other sections stay";
    EXPECT_TRUE(read("A1").isDefault);

    const std::string before = text();
    // C3 has no section, so it reads as default, and saving it must leave the file unchanged.
    KVRStringSettings none = read("C3");
    ASSERT_TRUE(none.isDefault);
    ASSERT_TRUE(none.saveSettings(file));
    EXPECT_EQ(text(), before) << "no section, nothing changes";

    KVRStringSettings defaults = full("Default");
    defaults.isDefault = true;
    ASSERT_TRUE(defaults.saveSettings(file));
    EXPECT_EQ(read("C3").LinesToDraw, 85) << "the Default object is written whatever isDefault holds";
}

TEST_F(StringSettingsFile, AFailingWriteIsReported) {
    // A folder is created at the file's path, so opening it as a file fails. The second save
    // targets a folder that does not exist. Both saves must return false.
    fs::create_directories(dir / "taken.ini");  // a folder where the file should be
    const std::string blocked = (dir / "taken.ini").string();
    EXPECT_FALSE(full("A1").saveSettings(blocked));
    EXPECT_FALSE(full("Default").saveSettings((dir / "no such folder" / "x.ini").string()));
}

TEST(StringSetupLogic, NumberBoxesAcceptNumbersEmptyAndSometimesALoneMinus) {
    using StringSetup::Box;
    // Whitespace-only and empty text is accepted everywhere. A lone minus, even with spaces around
    // it, is accepted only by the signed boxes. Text with anything after the number is refused by
    // both kinds.
    const struct {
        const char* text;
        bool signedBox, unsignedBox;
    } cases[] = {
        {"", true, true},      {"  ", true, true},  {"-", true, false}, {" - ", true, false},
        {"12.5", true, true},  {"-3", true, true},  {"1e3", true, true}, {"12a", false, false},
        {"--", false, false},  {"abc", false, false},
    };
    for (const auto& c : cases) {
        for (Box b : {Box::ChStart, Box::ChEnd, Box::OffsetLeft, Box::OffsetRight, Box::TriangleHeight, Box::TextOffset})
            EXPECT_EQ(StringSetup::accepts(b, c.text), c.signedBox) << "'" << c.text << "' box " << int(b);
        for (Box b : {Box::Interval, Box::TPSize})
            EXPECT_EQ(StringSetup::accepts(b, c.text), c.unsignedBox) << "'" << c.text << "' box " << int(b);
    }
    // Each refusal title names the box's field, for example the start chainage and the tangent
    // point size.
    EXPECT_STREQ(StringSetup::refusalTitle(Box::ChStart), "Invalid Entry for Start Chainage.");
    EXPECT_STREQ(StringSetup::refusalTitle(Box::TPSize), "Invalid Entry for Tangent Point Size.");
}

TEST(StringSetupLogic, ControlsShowAndStoreEveryEditedField) {
    const KVRStringSettings s = full("A1");
    // The seven line checkboxes follow the bits of 85 from the lowest, and the numbers are shown
    // in their shortest text, such as 987.125 and -7.25.
    const StringSetup::Controls c = StringSetup::show(s);
    EXPECT_EQ(c.lines, (std::array<bool, 7>{true, false, true, false, true, false, true}));
    EXPECT_EQ(c.chEnd, "987.125");
    EXPECT_EQ(c.offsetLeft, "-7.25");
    KVRStringSettings back;
    back.isDefault = true;
    // Storing always clears isDefault, because an edited string holds its own values. The three
    // flags set on the next lines are not edited by any control, so they are copied from s before
    // comparing.
    StringSetup::store(c, back);
    EXPECT_FALSE(back.isDefault);
    back.Name = s.Name;
    back.DrawName = back.KMMText = back.DrawOrigins = true;  // no control edits these
    EXPECT_EQ(back, s);

    // An empty font is stored as Arial, and a lone minus or unreadable text is stored as 0.
    StringSetup::Controls odd = c;
    odd.font.clear();
    odd.chStart = "-";
    odd.interval = "x5";
    StringSetup::store(odd, back);
    EXPECT_EQ(back.TextFont, "Arial");
    EXPECT_EQ(back.ChainageStart, 0);
    EXPECT_EQ(back.ChainageInterval, 0);
}

TEST(StringSetupLogic, CaptionNamesTheTagsSlotAndLayoutFollowsTheMode) {
    auto& t = DesignStrings::table();
    // Slot 0 is named MAIN and slot 2 is named A1. A tag that is empty or not a number uses slot
    // 0. Tags 3 and -1 give the alignment caption, not a slot name.
    t.stringName[0] = "MAIN";
    t.stringName[2] = "A1";
    const std::pair<const char*, const char*> cases[] = {
        {"2", "String Graphics Settings - A1"}, {"", "String Graphics Settings - MAIN"},
        {"x", "String Graphics Settings - MAIN"}, {"3", "Alignment String Settings"},
        {"-1", "Alignment String Settings"},
    };
    for (const auto& [tag, caption] : cases) EXPECT_EQ(StringSetup::caption(tag), caption) << tag;

    // With the line controls shown, the form is 11370 wide. okLeft 4297.5 = 11370 / 2 - 1387.5,
    // and cancel sits 1440 to its right at 5737.5.
    const auto on = StringSetup::layoutFor(true);
    EXPECT_DOUBLE_EQ(on.markerLeft, 6315);
    EXPECT_DOUBLE_EQ(on.formWidth, 11370);
    EXPECT_DOUBLE_EQ(on.okLeft, 4297.5);
    EXPECT_DOUBLE_EQ(on.cancelLeft, 5737.5);
    const auto off = StringSetup::layoutFor(false);
    EXPECT_DOUBLE_EQ(off.formWidth, 8085);
    EXPECT_FALSE(off.linesShown);
    // Without the line controls, the form narrows to 8085 and OK is centred the same way, at 8085
    // / 2 - 1387.5 = 2655.
    EXPECT_DOUBLE_EQ(off.okLeft, 8085 / 2.0 - 1387.5);
}

TEST(StringSetupLogic, EditsStayOnCopiesUntilCommitted) {
    // The collection holds a Default entry, FOLLOWS marked as following the defaults, and OWN with
    // its own chainage end 1. The original copy checks that nothing changes before commit.
    StringSettingsCollection source;
    KVRStringSettings d = full("Default");
    d.isDefault = true;
    source["Default"] = d;
    KVRStringSettings follows;
    follows.Name = "FOLLOWS";
    follows.isDefault = true;
    source["FOLLOWS"] = follows;
    source["OWN"] = full("OWN");
    source["OWN"].ChainageEnd = 1;
    const StringSettingsCollection original = source;

    StringSetup::Edits edits(source);
    // A string that follows the defaults, or has no object at all, shows the Default object.
    EXPECT_EQ(edits.shown("FOLLOWS").Name, "Default") << "a string that follows the defaults shows them";
    EXPECT_EQ(edits.shown("NOOBJECT").Name, "Default");
    EXPECT_EQ(edits.shown("OWN").ChainageEnd, 1);

    StringSetup::Controls c = StringSetup::show(edits.shown("FOLLOWS"));
    c.chEnd = "250";
    edits.store("FOLLOWS", c);
    c.chEnd = "300";
    edits.store("NOOBJECT", c);
    c.chEnd = "350";
    // Passing false stores nothing, so ROW ZERO gets no copy.
    edits.store("ROW ZERO", c, false);
    EXPECT_EQ(source, original) << "nothing reaches the collection before commit";

    const auto& e = edits.copies();
    // The stored copy of FOLLOWS starts from the defaults' values, including DrawOrigins. It takes
    // the edited chainage end and stops following the defaults.
    EXPECT_FALSE(e.at("FOLLOWS").isDefault);
    EXPECT_EQ(e.at("FOLLOWS").ChainageEnd, 250);
    EXPECT_TRUE(e.at("FOLLOWS").DrawOrigins) << "the defaults' other values become its own";
    EXPECT_EQ(e.at("NOOBJECT").ChainageEnd, 300) << "a string without an object gets one";
    EXPECT_EQ(e.count("ROW ZERO"), 0u);
    EXPECT_EQ(e.at("Default").ChainageEnd, d.ChainageEnd) << "the defaults stay as they were";

    // Commit writes the copies into the collection, and NOOBJECT gains an object under its own
    // name.
    edits.commit(source);
    EXPECT_EQ(source.at("FOLLOWS").ChainageEnd, 250);
    EXPECT_EQ(source.at("NOOBJECT").Name, "NOOBJECT");
}
