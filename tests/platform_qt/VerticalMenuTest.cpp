// The vertical menu of groups: groups and entries counted from 1, one group
// open at a time with its entries below its button, a click on a group's
// button opening it and telling so, a click on an entry telling which.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "KVR_VerticalMenu.h"
#include "WindowWaits.h"

using kvr::ui::KVR_VerticalMenu;

TEST(VerticalMenu, GroupsEntriesAndClicks) {
    KVR_VerticalMenu menu;
    menu.resize(200, 400);
    EXPECT_EQ(menu.CurrentGroup(), 0);
    for (const char* g : {"Windows", "KVR", "Recent Folders", "Custom"}) menu.AddGroup(g);
    EXPECT_EQ(menu.GroupCount(), 4);
    EXPECT_EQ(menu.GroupCaption(3), "Recent Folders");
    EXPECT_EQ(menu.CurrentGroup(), 1);
    menu.setEntryCount(2, 3);
    menu.setEntryCaption(2, 2, "Coordinates");
    EXPECT_EQ(menu.EntryCount(2), 3);
    EXPECT_EQ(menu.EntryCaption(2, 2), "Coordinates");
    EXPECT_EQ(menu.EntryCaption(2, 4), "");
    menu.setEntryCount(2, 1);
    EXPECT_EQ(menu.EntryCount(2), 1);

    QSignalSpy groups(&menu, &KVR_VerticalMenu::groupClicked);
    menu.setCurrentGroup(2);  // from code: no signal
    EXPECT_EQ(menu.CurrentGroup(), 2);
    EXPECT_EQ(groups.count(), 0);
    menu.setCurrentGroup(9);  // no such group: nothing changes
    EXPECT_EQ(menu.CurrentGroup(), 2);
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu, kvr::test::WindowSafetyNetMs));
    QTest::mouseClick(menu.groupButton(4), Qt::LeftButton);
    EXPECT_EQ(menu.CurrentGroup(), 4);
    ASSERT_EQ(groups.count(), 1);
    EXPECT_EQ(groups[0][0].toInt(), 4);
    // The open group's entries lie between its button and the buttons after it.
    QCoreApplication::processEvents();
    EXPECT_GT(menu.groupList(4)->parentWidget()->geometry().top(), menu.groupButton(4)->geometry().bottom());
    menu.setCurrentGroup(2);
    QCoreApplication::processEvents();
    EXPECT_LT(menu.groupList(2)->parentWidget()->geometry().bottom(), menu.groupButton(3)->geometry().top());

    QSignalSpy entries(&menu, &KVR_VerticalMenu::entryClicked);
    QListWidget* list = menu.groupList(2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    ASSERT_EQ(entries.count(), 1);
    EXPECT_EQ(entries[0][0].toInt(), 2);
    EXPECT_EQ(entries[0][1].toInt(), 1);
}
