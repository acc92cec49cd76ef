// The box helpers on real controls: a refused number puts the last accepted
// text back with the caret one place left, an accepted one is remembered.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <memory>

#include "LIB_CTRLControls.h"
#include "TestSupport.h"

using kvr::test::ui;

// One box and one remembered text run through every step, so each refusal restores the text
// accepted by the step before it. The limits are 0 to 360 with negatives refused: 361 goes quietly
// back to 36, "3x6.5" and a lone minus raise a message, and an empty box is accepted without one.
TEST(LibCtrlControls, ARefusedNumberRestoresTheLastAcceptedText) {
    QLineEdit box;
    std::string last = "36";
    std::string name;
    struct Step {
        const char* typed;
        int caret;
        bool show;
        const char* textAfter;
        int caretAfter;
        const char* message;  // "" for none
    } steps[] = {
        {"361", 3, false, "36", 2, ""},
        {"36.5", 4, false, "36.5", 4, ""},
        {"3x6.5", 2, true, "36.5", 1, "Value can only contain numeric entries."},
        {"", 0, true, "", 0, ""},
        {"-", 1, true, "", 0, "Value can't be negative."},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        ui().reset();
        // Each message waits for an answer, so one OK is queued before any step that shows one.
        if (*s.message) ui().queueAnswer(kvr::ui::vbOK);
        box.setText(s.typed);
        box.setCursorPosition(s.caret);
        LIB_CTRL::validateNumericInput(box, name, last, "0", true, "360", true, s.show, "0.000");
        EXPECT_EQ(box.text().toStdString(), s.textAfter);
        EXPECT_EQ(box.cursorPosition(), s.caretAfter);
        // Whether accepted or refused, the remembered text ends equal to the box's text.
        EXPECT_EQ(last, s.textAfter);
        if (*s.message) {
            ASSERT_EQ(ui().shown().size(), 1u);
            EXPECT_EQ(ui().shown()[0].text, s.message);
            EXPECT_EQ(ui().shown()[0].title, "Non Valid Input");
        } else {
            EXPECT_TRUE(ui().shown().empty());
        }
    }
    // The routine fills in the name it used in its messages.
    EXPECT_EQ(name, "Value");
}

// "ROAD" is expected at index 1, the " road " entry, rather than the exact-case "Road" at 2, while
// " Road" with its leading space finds nothing.
TEST(LibCtrlControls, ListItemsAndSelection) {
    QComboBox list;
    list.addItems({"Verge", " road ", "Road"});
    EXPECT_EQ(LIB_CTRL::findListItem(list, "ROAD"), 1);
    EXPECT_EQ(LIB_CTRL::findListItem(list, " Road"), -1);
    QLineEdit box("12.5");
    LIB_CTRL::selectAllText(box);
    EXPECT_EQ(box.selectedText(), "12.5");
}

// Headings are split at tabs. The widths that are set may differ from the returned total by up to
// 6, and together they cover the viewport to within a pixel.
TEST(LibCtrlControls, GridHeadingsAreSetAndTheColumnsFillTheGrid) {
    QTableWidget grid(3, 3);
    grid.resize(600, 200);
    grid.show();
    const int total = LIB_CTRL::setGridColumnWidths("Point\tEasting of the point\tLevel", grid);
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), "Easting of the point");
    int sum = 0;
    for (int c = 0; c < 3; ++c) sum += grid.columnWidth(c);
    EXPECT_NEAR(sum, total, 6);
    EXPECT_GE(total, grid.viewport()->width() - 1);
    // Each column in proportion to its heading.
    EXPECT_GT(grid.columnWidth(1), grid.columnWidth(0));
    EXPECT_GT(grid.columnWidth(1), grid.columnWidth(2));
    // A grid narrower than its headings is widened to them.
    QTableWidget narrow(1, 2);
    narrow.resize(40, 100);
    narrow.show();
    const int wide = LIB_CTRL::setGridColumnWidths("A long first heading\tAnother long heading", narrow);
    EXPECT_GT(wide, narrow.viewport()->width());
    // A grid with no columns gives 0; the temporary grid lives until the end of the statement.
    EXPECT_EQ(LIB_CTRL::setGridColumnWidths("x", *std::make_unique<QTableWidget>(1, 0)), 0);
}
