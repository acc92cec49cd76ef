// The export form: which strings it lists, its checks on OK, and what the
// export converts.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "ModalDriver.h"
#include "MossTableBuilder.h"
#include "RoadLine.h"
#include "StringTable.h"
#include "TestSupport.h"

namespace {

using kvr::test::addMossString;
using kvr::test::onModal;

// Texts of the form's list rows, top to bottom.
std::vector<std::string> listed(const RoadLine* f) {
    std::vector<std::string> out;
    for (int i = 0; i < f->MOSSstringList->count(); ++i) out.push_back(f->MOSSstringList->item(i)->text().toStdString());
    return out;
}

// Counts the design-string slots marked in use, to show whether an export wrote anything.
int slotsInUse() {
    int n = 0;
    for (bool b : DesignStrings::table().stringInUse) n += b;
    return n;
}

TEST(RoadLine, ListsGStringsFirstAndConvertsTheChosenOne) {
    addMossString("C001", 3, {{0, 0, 1}, {10, 0, 1}});
    addMossString("G001", 12, {{0, 0, 1, 0, 1.5, 0, 0, "P   "}, {10, 0, 1, 10, 1.5, 0, 0, "C   "}});
    addMossString("G002", 12, {{5, 5, 1, 0, 1.5, 0, 0, "P   "}, {15, 5, 1, 10, 1.5, 0, 0, "C   "}});
    onModal<RoadLine>([](RoadLine* f) {
        EXPECT_EQ(f->windowTitle().toStdString(), "Export Moss to KVR");
        EXPECT_FALSE(f->Frame1->isVisible());
        // The output to an instrument is not offered: its frame stays hidden,
        // its settings button off, saying so.
        EXPECT_FALSE(f->GeodFrame->isVisible());
        EXPECT_FALSE(f->GeodSettingsButton->isEnabled());
        EXPECT_TRUE(f->GeodSettingsButton->statusTip().endsWith(" is not offered"))
            << f->GeodSettingsButton->statusTip().toStdString();
        // By default only the two 12-dimension strings are listed; choosing the third option lists
        // every string.
        EXPECT_EQ(listed(f), (std::vector<std::string>{"G001", "G002"}));
        EXPECT_TRUE(f->selectOpt[1]->isEnabled());
        f->selectOpt[2]->setChecked(true);
        EXPECT_EQ(listed(f), (std::vector<std::string>{"C001", "G001", "G002"})) << "in the order of the file";
        // Row 2 of the full list is G002, the string that is converted.
        f->MOSSstringList->setCurrentRow(2);
        QTest::mouseClick(f->OkButton, Qt::LeftButton);
    });
    // exportMoss returns the design-string slot it filled; G002's two points give two horizontal
    // elements.
    const int slot = ThreeDRend::exportMoss();
    ASSERT_GE(slot, 0);
    EXPECT_EQ(DesignStrings::table().stringName[size_t(slot)], "G002");
    EXPECT_EQ(DesignStrings::table().horizontalElementCount[size_t(slot)], 2);
}

TEST(RoadLine, CancelConvertsNothing) {
    addMossString("G001", 12, {{0, 0, 1, 0, 1.5, 0, 0, "P   "}});
    onModal<RoadLine>([](RoadLine* f) { QTest::mouseClick(f->CancelButton, Qt::LeftButton); });
    EXPECT_EQ(ThreeDRend::exportMoss(), -1);
    EXPECT_EQ(slotsInUse(), 0);
    // Without strings there is no form and nothing converted either.
    ThreeDRend::resetMossTables();
    EXPECT_EQ(ThreeDRend::exportMoss(), -1);
    EXPECT_EQ(slotsInUse(), 0);
}

TEST(RoadLine, CoordinateStringsOnlyAndOkWithoutASelection) {
    addMossString("C001", 3, {{0, 0, 1}, {10, 0, 1}});
    onModal<RoadLine>([](RoadLine* f) {
        // With no 12-dimension string the first two options are off and the third is already
        // chosen.
        EXPECT_FALSE(f->selectOpt[0]->isEnabled());
        EXPECT_FALSE(f->selectOpt[1]->isEnabled());
        EXPECT_TRUE(f->selectOpt[2]->isChecked());
        EXPECT_EQ(listed(f), (std::vector<std::string>{"C001"}));
        f->MOSSstringList->setCurrentRow(-1);
        kvr::test::ui().queueAnswer(kvr::ui::vbOK);
        QTest::mouseClick(f->OkButton, Qt::LeftButton);
        // OK without a row keeps the form open after the message, so Cancel is still needed to
        // close it.
        EXPECT_TRUE(f->isVisible());
        ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
        EXPECT_EQ(kvr::test::ui().shown()[0].text, "No String Selected.");
        QTest::mouseClick(f->CancelButton, Qt::LeftButton);
    });
    EXPECT_EQ(ThreeDRend::exportMoss(), -1);
}

TEST(RoadLine, JobNameIsCutToEightWithGsi8) {
    RoadLine f;
    f.fullStringList = {{"G001", 12}};
    f.selectOpt[0]->setChecked(true);
    f.MOSSstringList->setCurrentRow(0);
    f.RoadLineOpt[0]->setChecked(true);
    // The line edit allows 16 characters, so the cut to "ABCDEFGH" comes from okClicked, not from
    // the edit's own limit.
    f.jOBnAMEbOX->setMaxLength(16);
    f.jOBnAMEbOX->setText("ABCDEFGHIJ");
    f.okClicked();
    EXPECT_TRUE(f.confirmed());
    EXPECT_EQ(f.jOBnAMEbOX->text().toStdString(), "ABCDEFGH");
}

}  // namespace
