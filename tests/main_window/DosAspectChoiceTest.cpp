// The choice of DOS string aspects goes to the multi-select dialog once the
// main window has registered its subsystems.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "AspectChooser.h"
#include "ModalDriver.h"
#include "Multiselector.h"
#include "SubsystemRegistry.h"

using kvr::test::onModal;

// Before registerSubsystems, chooseAspects returns no value, the same as Cancel. onModal is queued
// before the call that shows the dialog. Every entry starts selected; clicking entry 1 clears it,
// giving {true, false, true}.
TEST(DosAspectChoice, MultiSelectDialogWithEveryEntrySelected) {
    EXPECT_FALSE(NEWSTRNG::chooseAspects("c", "p", {"a"}).has_value());  // nothing installed: cancelled
    SubsystemRegistry::registerSubsystems();
    const std::vector<std::string> entries{"Horizontal Alignment", "Alignment Offset", "Centre verge"};
    onModal<Multiselector>([](Multiselector* f) {
        EXPECT_EQ(f->windowTitle(), "Convert DOS string");
        EXPECT_EQ(f->Prompt->text(), "Which aspects of R1 do you want to convert from the DOS version.");
        EXPECT_EQ(f->selection(), (std::vector<bool>{true, true, true}));
        QTest::mouseClick(f->ItemList->viewport(), Qt::LeftButton, {},
                          f->ItemList->visualItemRect(f->ItemList->item(1)).center());
        QTest::mouseClick(f->OKButton, Qt::LeftButton);
    });
    const auto chosen = NEWSTRNG::chooseAspects(
        "Convert DOS string", "Which aspects of R1 do you want to convert from the DOS version.", entries);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, (std::vector<bool>{true, false, true}));

    // Cancel gives no value at all, not a selection of all false.
    onModal<Multiselector>([](Multiselector* f) { QTest::mouseClick(f->CancelButton, Qt::LeftButton); });
    EXPECT_FALSE(NEWSTRNG::chooseAspects("Convert DOS string", "p", entries).has_value());
}
