// "Extend Slope from Nearest Point": the level from the current text on
// showing, on every change and on OK; the Tag cut at its first four commas;
// texts read by their leading number.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "BoundaryTestSupport.h"
#include "ManualSlopeLevel.h"
#include "RtNumber.h"

namespace {

using kvr::test::whenShown;

struct Entry {
    std::string tag, caption, levelTag;
};

// Shows the window in the mode with the Tag, types the text (none: leaves
// the initial text) and presses OK (or Cancel).
Entry enter(const std::string& mode, const std::string& tag, const char* text, bool ok = true) {
    ManualSlopeLevel w;
    w.Label1Tag[0] = mode;
    w.Tag = tag;
    whenShown([&] {
        if (text) w.EntryBox->setText(text);
        (ok ? w.OkButton : w.CancelButton)->click();
    });
    w.exec();
    return {w.Tag, w.CalcLevel->text().toStdString(), w.CalcLevelTag};
}

TEST(ManualSlopeLevel, LevelsFromTheEntry) {
    // The point 10 m east of the nearest model point, whose level is 100.
    const std::string tag = "10,0,0,0,100";
    struct Case {
        const char* name;
        const char* mode;
        const char* tag;
        const char* text;
        std::string caption, levelTag;
    };
    const Case cases[] = {
        {"slope, OK at once: the near level", "SLOPE", tag.c_str(), nullptr, "100", "0"},
        {"level, OK at once: 0", "MANUAL", tag.c_str(), nullptr, "0", "0"},
        {"slope 0", "slope", tag.c_str(), "0", "100", "0"},
        {"a slope of -20 falls", "SLOPE", tag.c_str(), "-20", "99.5", "-20"},
        {"a slope of 20 rises", "SLOPE", tag.c_str(), "20", "100.5", "20"},
        {"2.5m reads 2.5", "MANUAL", tag.c_str(), "2.5m", "2.5", "2.5"},
        {"letters read 0: the near level", "SLOPE", tag.c_str(), "abc", "100", "0"},
        {"letters read 0 as a level", "MANUAL", tag.c_str(), "abc", "0", "0"},
        {"near level -999 stays -999", "SLOPE", "10,0,0,0,-999", "5", "-999", "5"},
        {"the fifth field runs to the end", "SLOPE", "10,0,0,0,100,7", "10", "101", "10"},
        {"a Tag without commas: only the first field", "SLOPE", "12", "4", "3", "4"},
        {"a number too large reads 0", "MANUAL", tag.c_str(), "1E999", "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Entry e = enter(c.mode, c.tag, c.text);
        EXPECT_EQ(e.tag, "OK");
        EXPECT_EQ(e.caption, c.caption);
        EXPECT_EQ(e.levelTag, c.levelTag);
    }
}

TEST(ManualSlopeLevel, CancelAndTheLayoutOfTheTwoModes) {
    EXPECT_EQ(enter("SLOPE", "0,0,0,0,5", "3", false).tag, "Cancel");
    ManualSlopeLevel w;
    EXPECT_EQ(w.windowTitle(), "Extend Slope from Nearest Point");
    w.Label1Tag[0] = "MANUAL";
    bool hiddenLevel = false, levelLabelMoved = false;
    whenShown([&] {
        hiddenLevel = !w.CalcLevel->isVisible() && !w.Label1[0]->isVisible() && w.Label1[1]->isVisible();
        levelLabelMoved = w.Label1[1]->pos() == w.Label1[0]->pos();
        w.EntryBox->setText("12.5");
        w.OkButton->click();
    });
    w.exec();
    EXPECT_TRUE(hiddenLevel);
    EXPECT_TRUE(levelLabelMoved);
    EXPECT_EQ(w.CalcLevel->text(), "12.5");
}

}  // namespace
