// The event vocabulary, checked against its tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HistoryEventTypes.h"
#include "HistoryV12Import.h"
#include "RtText.h"

using namespace Lib_History;

TEST(EventGroups, NamesAndLookups) {
    // The 22 group names in group order: group g has its name at index g-1.
    const char* names[] = {"Add",  "Break", "Change", "Delete", "Drag",    "Edit",    "Event", "Export",
                           "Import", "Insert", "Load", "Merge",  "New",     "Note",    "Paste", "Project",
                           "Save", "Send",  "Shift",  "Surface", "Undo", "Stations"};
    // Each group gives its name, and each name leads back to its group.
    for (int g = 1; g <= 22; ++g) {
        EXPECT_EQ(GroupName(int16_t(g)), names[g - 1]);
        EXPECT_EQ(GroupFromName(names[g - 1]), g);
    }
    // Group 0, anything past 22 and anything below 1 have no name.
    EXPECT_EQ(GroupName(0), "");
    EXPECT_EQ(GroupName(23), "");
    EXPECT_EQ(GroupName(-1), "");
    // The lookup ignores case but not a trailing space.
    EXPECT_EQ(GroupFromName("STATIONS"), 22);
    EXPECT_EQ(GroupFromName("stations "), -1);
    EXPECT_EQ(GroupFromName("Nothing"), -1);
}

struct TypeTextCase {
    int group, type;
    // withGroup asks for the text with the group's name in front, joined by a hyphen, as in
    // Export-To.
    bool withGroup;
    const char* text;
};

TEST(EventTypes, TextsWithAndWithoutTheGroup) {
    // The rows show several rules. A type without its own text comes back as the group's name
    // (21/30 gives Undo). Group 7 type 3 is the exception and reads Unknown. The Undo group's bare
    // texts are lower case. Groups outside 1 to 22 give an empty text.
    const TypeTextCase cases[] = {
        {14, 0, true, "Note"},
        {8, 2, true, "Export-To"},
        {8, 1, false, "Pack file"},
        {8, 1, true, "Export-Pack file"},
        {2, 0, false, "Line"},
        {2, 7, true, "Break-Line"},
        {7, 3, false, "Unknown"},
        {10, 0, true, "Insert-Grid"},
        {18, 5, false, "To"},
        {21, 25, true, "Undo"},
        {21, 29, true, "Undo-Change Drawing Unit"},
        {21, 1, false, "add line"},
        {21, 30, false, "Undo"},
        {13, 4, true, "New"},
        {0, 0, true, ""},
        {23, 1, true, ""},
        {4, 11, true, "Delete-Selected Points"},
        {4, 13, false, "clear grid text"},
        {6, 13, false, "Edit"},
        {6, 12, true, "Edit-Add Layer"},
        {1, 0, true, "Add"},
        {1, 8, true, "Add-Points"},
        {5, 2, true, "Drag/Rotate Free Text"},  // begins with the group's name
        {9, 6, false, "From Data Logger"},
        {9, 3, true, "Import-File"},
        {16, 2, true, "Project-Change Settings"},
        {16, 4, true, "Project"},
        {19, 14, false, "Least squares transformation"},
        {20, 5, false, "Change Surface"},
        {20, 8, true, "Surface-Change Surface by Chainage and Offset"},
        {22, 4, true, "Stations-Recompute Resection"},
        {3, 4, true, "Change-Drawing Units"},
        {11, 1, true, "Load"},
        {17, 0, false, "Save"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EventTypeText(int16_t(c.group), int16_t(c.type), c.withGroup), c.text)
            << c.group << " " << c.type << " " << c.withGroup;
}

TEST(EventTypes, TypeCountsCoverEveryTypeText) {
    // InitEventTypeCounts fills HistoryEventTypeCounts, which the loop reads below; both tables
    // are indexed by group, and slot 0 is unused.
    InitEventTypeCounts();
    const int16_t counts[23] = {0, 9, 2, 5, 14, 5, 14, 1, 3, 9, 1, 1, 1, 1, 1, 1, 4, 1, 1, 15, 9, 30, 5};
    for (int g = 1; g <= 22; ++g) {
        EXPECT_EQ(HistoryEventTypeCounts[size_t(g)], counts[g]) << g;
        // No group names a type past its slots (Delete and Edit keep a spare one).
        for (int t = counts[g]; t <= 35; ++t) {
            const std::string text = EventTypeText(int16_t(g), int16_t(t), false);
            const bool fixed = g == 2 || g == 7 || g == 10 || g == 18;
            if (!fixed) EXPECT_EQ(text, GroupName(int16_t(g))) << g << " " << t;
        }
    }
}

TEST(EventOptions, ElementNumbersAndDefaults) {
    // 828 elements are 23 groups times 36 types, numbered 0 to 35.
    EXPECT_EQ(HistoryEventOptions.size(), 828u);
    // The element for group g and type t is g + 23*t: 22/35 is 22 + 805 = 827, 14/0 is 14, and 1/2
    // is 1 + 46 = 47.
    EXPECT_EQ(&EventOption(22, 35), &HistoryEventOptions[827]);
    EXPECT_EQ(&EventOption(14, 0), &HistoryEventOptions[14]);
    EXPECT_EQ(&EventOption(1, 2), &HistoryEventOptions[47]);
    // The test expects every option's four switches to start at 0.
    for (const auto& o : HistoryEventOptions) {
        EXPECT_EQ(o.Record, 0);
        EXPECT_EQ(o.Show, 0);
        EXPECT_EQ(o.Archive, 0);
        EXPECT_EQ(o.Colour, 0);
    }
}

TEST(TrackingCodes, NamesAndTheirTexts) {
    // Codes 1 to 110 have names; 0 and 111 give an empty name.
    EXPECT_EQ(TrackingEventName(1), "Load File");
    EXPECT_EQ(TrackingEventName(59), "change triangles by line");
    EXPECT_EQ(TrackingEventName(110), "explode block");
    EXPECT_EQ(TrackingEventName(0), "");
    EXPECT_EQ(TrackingEventName(111), "");
    // Every code's own name leads back to it, except 59's, which 58 takes.
    for (int16_t c = 1; c <= 110; ++c) {
        const int16_t expected = c == 59 ? 58 : c;
        EXPECT_EQ(TrackingEventFromText(TrackingEventName(c)), expected) << c;
        // The lookup ignores case, so the upper-case name gives the same code.
        EXPECT_EQ(TrackingEventFromText(kvr::rt::UCase(TrackingEventName(c))), expected) << c;
    }
    // These rows are not program names. Misspellings and variants still lead to a code. 'load'
    // alone, a leading space and the empty text give 0. 'undo delete point' and 'undo delete
    // selected points' share 93.
    const std::pair<const char*, int> texts[] = {
        {"CHANGE TRIANGLES BY LINE", 58}, {"change suface by line", 59}, {"explode block", 110}, {"load", 0},
        {"area", 10}, {"level", 12}, {"project", 13}, {"background", 15}, {"swap surfaces", 20},
        {"delete points", 64}, {"change triangle by line", 58}, {"change triangles within lasso region", 60},
        {"change triangles attached to line", 61}, {"undo add lines", 83}, {"undo add points", 84},
        {"undo changing code of selection", 87}, {"undo change triangles attached to line", 88},
        {"undo change triangle by line", 89}, {"undo change triangles chainage and offset", 90},
        {"undo change triangles in lasso", 91}, {"undo delete selected points", 93}, {"undo delete point", 93},
        {"undo paste in grid", 97}, {"undo swap surface", 105}, {"Tilt", 8}, {" tilt", 0}, {"", 0}};
    for (const auto& [text, code] : texts) EXPECT_EQ(TrackingEventFromText(text), code) << text;
}

// A phrase, an optional second phrase, and the group and type they should parse to.
struct PhraseCase {
    const char* text;
    const char* second;
    int group, type;
};

TEST(EventPhrases, Table) {
    // A result of -1 and 0 is an unknown phrase, while -1 and -1 marks a separate set of phrases.
    // The second phrase picks among the variants of 'change tris' and 'consecutive starts'. 'add
    // points ' with a trailing space is not matched.
    const PhraseCase cases[] = {
        {"Undo", "", 21, 0},
        {"change tris", "", 20, 4},
        {"change tris", "Change Triangles Within Breaklines", 20, 6},
        {"change tris", "change triangle surface", 20, 5},
        {"change tris", "change triangles chainage and offset", 20, 8},
        {"consecutive starts", "", -1, 0},
        {"consecutive starts", "Generate Consequential Points", 1, 2},
        {"consecutive starts", "removing consecutive starts", 4, 1},
        {"add points ", "", -1, 0},
        {"add points", "", 1, 8},
        {"ADD BORE", "", 1, 1},
        {"Load File", "", 11, 0},
        {"Volume", "", -1, 0},
        {"Area Volume", "", -1, -1},
        {"Level Sheet", "", -1, -1},
        {"change surface", "", -1, -1},
        {"change triangle surface", "", -1, -1},
        {"area", "", -1, -1},
        {"level", "", -1, -1},
        {"Tilt", "", 19, 10},
        {"undo add line", "", 21, 1},
        {"undo change triangle surface", "", 21, 25},
        {"from data logger", "", 9, 6},
        {"import file", "", 9, 0},
        {"explode block", "", 6, 13},
        {"recompute resection", "", 22, 4},
        {"ls trans", "", 19, 14},
        {"note added", "", 14, 0},
        {"tracking", "", 14, 0},
        {"project updated", "", 16, 2},
        {"change triangles by line", "", 20, 2},
        {"swap tris", "", 6, 7},
        {"", "", -1, 0},
        {"Drag/Rotate Free Text", "", -1, 0},
    };
    for (const auto& c : cases) {
        // Both outputs start at 99, so a parse that leaves either of them unset fails the check.
        int16_t g = 99, t = 99;
        ParseEventPhrase(c.text, c.second, g, t);
        EXPECT_EQ(g, c.group) << c.text << " / " << c.second;
        EXPECT_EQ(t, c.type) << c.text << " / " << c.second;
    }
}

TEST(EventPhrases, EveryTypeTextOfTheUndoGroupHasItsPhrase) {
    // The Undo group's lower-case texts read back as their own type.
    for (int16_t t = 1; t <= 24; ++t) {
        int16_t g = 0, type = 0;
        // For each of types 1 to 24, 'undo ' is placed in front of UndoTypeText's text before
        // parsing.
        ParseEventPhrase("undo " + UndoTypeText(t), "", g, type);
        EXPECT_EQ(g, 21) << t;
        EXPECT_EQ(type, t) << t;
    }
}
