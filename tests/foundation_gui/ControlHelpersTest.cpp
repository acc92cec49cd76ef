#include <gtest/gtest.h>

#include <QComboBox>
#include <QRegularExpressionValidator>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QStringListModel>
#include <QTest>

#include "CList.h"
#include "CollectionHelper.h"
#include "Editobservations.h"
#include "Lib_Balloon.h"
#include "WindowWaits.h"

TEST(Lib_Balloon, PrefixSearchesIgnoreCase) {
    QComboBox combo;
    combo.addItems({"Apple", "apricot", "Banana"});
    QListWidget list;
    list.addItems({"Apple", "apricot", "Banana"});
    struct Case {
        const char* text;
        int16_t index;
    } cases[] = {{"AP", 0}, {"apr", 1}, {"b", 2}, {"x", -1}, {"", 0}, {"Apples", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(Lib_Balloon::findComboString(&combo, c.text), c.index) << c.text;
        EXPECT_EQ(Lib_Balloon::findListString(&list, c.text), c.index) << c.text;
    }

    QStringListModel model({"Alpha", "beta", "alphabet", "Gamma"});
    QListView view;
    view.setModel(&model);
    EXPECT_EQ(Lib_Balloon::searchListControl(&view, "alp", 0), 0);
    EXPECT_EQ(Lib_Balloon::searchListControl(&view, "alp", 1), 2);
    EXPECT_EQ(Lib_Balloon::searchListControl(&view, "gam", 0), 3);
    EXPECT_EQ(Lib_Balloon::searchListControl(&view, "alp", 3), -1);
}

TEST(Lib_Balloon, NumericOnlyComesAndGoesLeavingTheRest) {
    QLineEdit box;
    box.setMaxLength(4);
    box.setAlignment(Qt::AlignRight);
    QRegularExpressionValidator range(QRegularExpression("[0-5]*"));
    box.setValidator(&range);

    Lib_Balloon::setNumericOnly(&box, true);
    Lib_Balloon::setNumericOnly(&box, true);  // twice is the same as once
    QTest::keyClicks(&box, "1a2-3.x0");
    EXPECT_EQ(box.text(), "1230");
    box.clear();
    QTest::keyClicks(&box, "1a5x27");  // the box's own rule still applies: no 7
    EXPECT_EQ(box.text(), "152");

    Lib_Balloon::setNumericOnly(&box, false);
    EXPECT_EQ(box.validator(), &range);
    EXPECT_EQ(box.maxLength(), 4);
    EXPECT_EQ(box.alignment(), Qt::AlignRight);
    box.setValidator(nullptr);
    Lib_Balloon::setNumericOnly(&box, false);  // nothing to lift
    box.clear();
    QTest::keyClicks(&box, "a1b2");
    EXPECT_EQ(box.text(), "a1b2");
}

TEST(Editobservations, LoadsHiddenWithItsControlsAndHooksDoNothing) {
    EXPECT_FALSE(editobservationsLoaded());
    Editobservations& form = editobservations();
    EXPECT_TRUE(editobservationsLoaded());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), "Form1");
    EXPECT_EQ(form.size(), QSize(315, 226));  // 4725 by 3390 twips at 15 twips per pixel
    EXPECT_EQ(form.kvrRBList->currentText(), "ImageCombo1");
    EXPECT_EQ(form.MaterialList->currentText(), "Combo1");
    EXPECT_EQ(form.StringList->currentText(), "Combo1");
    EXPECT_EQ(form.UpdateAllInformation->text(), "Command1");
    EXPECT_NE(form.winId(), 0u);

    // The material list keeps names with a 32-bit value each.
    form.MaterialList->addItem("Clay", -1);
    form.MaterialList->addItem("Sand", 7);
    EXPECT_EQ(form.MaterialList->count(), 2);
    EXPECT_EQ(form.MaterialList->itemData(1).toInt(), 7);

    form.StatusBar.setSimpleText("processed 100 of 250 objects");
    EXPECT_EQ(form.StatusBar.bar()->currentMessage(), "processed 100 of 250 objects");

    int32_t op = 3;
    form.RBPopup(op);
    form.showPoint(2);
    form.file_save(-1);
    kvr::rt::Variant handle = 12;
    CollectionHelper::writeDxfLine(1, 0, 0, 0, 1, 1, 0, 7, "", "LEGEND", handle, "AC1009", true, 1.0, 0);
    EXPECT_EQ(op, 3);
    EXPECT_EQ(handle.toNumber(), 12);
    EXPECT_EQ(form.MaterialList->count(), 2);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.existingGround);

    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form, kvr::test::WindowSafetyNetMs));
}

TEST(CList, ToControlAddsTheItemsTexts) {
    CList list;
    list.Init("a", 2.5, kvr::Value::array({1, 2}));
    QComboBox combo;
    list.toControl(combo);
    QListWidget box;
    list.toControl(box);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(1), "2.5");
    EXPECT_EQ(combo.itemText(2), "[1, 2]");
    EXPECT_EQ(box.count(), 3);
}
