// Where windows open: centred over their owner the first time, and always
// inside the screen's available area, frame included; and a real dialog
// opened at the screen's corner comes up over its owner.
#include <gtest/gtest.h>

#include <QDialog>
#include <QScreen>
#include <QTest>

#include "WindowPlacement.h"
#include "WindowWaits.h"

// Each case runs placed on the 1280x1024 area, with centre true for a first showing. Traced: the
// first centres over the owner's centre (500, 400) to (400, 350). The second centres to (50,
// -350), and the top moves to 0. The third centres to x 1050, and its right edge of 1450 pulls it
// back to 1280 - 400 = 880. The fifth moves to x 1080 and y 0. The sixth keeps its top-left corner
// at 0, 0.
TEST(WindowPlacement, CentredOverTheOwnerAndKeptOnTheScreen) {
    const QRect screen(0, 0, 1280, 1024);
    const struct {
        const char* name;
        QRect frame, owner;
        bool centre;
        QRect expected;
    } cases[] = {
        {"at the corner, over the menus: centred over the owner", {0, 0, 200, 100}, {100, 100, 800, 600}, true,
         {400, 350, 200, 100}},
        {"taller than room above: title bar kept on the screen", {0, 0, 300, 900}, {0, 0, 400, 200}, true,
         {50, 0, 300, 900}},
        {"owner at the right edge: kept inside", {0, 0, 400, 300}, {1100, 500, 300, 300}, true, {880, 500, 400, 300}},
        {"shown again where the user left it", {700, 40, 200, 100}, {0, 0, 800, 600}, false, {700, 40, 200, 100}},
        {"shown again partly off the screen", {1200, -30, 200, 100}, {0, 0, 800, 600}, false, {1080, 0, 200, 100}},
        {"larger than the screen: its corner on the screen", {-50, -50, 1400, 1100}, {0, 0, 800, 600}, false,
         {0, 0, 1400, 1100}},
    };
    // The case's name goes into the failure message, so a failure points at its row.
    for (const auto& c : cases)
        EXPECT_EQ(kvr::windows::placed(c.frame, c.owner, screen, c.centre), c.expected) << c.name;
}

// The real dialog is placed by the window system and Qt, so the check allows a few pixels of error
// rather than comparing exact positions.
TEST(WindowPlacement, ADialogPlacedAtTheCornerOpensOverItsOwner) {
    QWidget owner;
    // install is given the owner here and nullptr at the end, so nothing installed still points at
    // this local widget once the test ends.
    kvr::windows::install(&owner);
    owner.setGeometry(300, 250, 600, 400);
    owner.show();
    // The owner's frame must be settled before the dialog is centred over it; the test stops here
    // if the window never shows within the wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner, kvr::test::WindowSafetyNetMs));
    QDialog dialog(&owner);
    dialog.resize(200, 120);
    // Moving to the screen's corner checks that an explicit corner position still ends up over the
    // owner.
    dialog.move(0, 0);
    dialog.show();
    // A Manhattan distance of at most 4 between the two frame centres allows for rounding and
    // frame-size differences.
    EXPECT_LE((dialog.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 4);
    EXPECT_TRUE(owner.screen()->availableGeometry().contains(dialog.frameGeometry()));
    // The dialog is hidden before install(nullptr), while the owner still exists.
    dialog.hide();
    kvr::windows::install(nullptr);
}
