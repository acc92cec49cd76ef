// The printer set-up window over a scripted driver, alone and as the printer
// set-up command drives it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include "DialogState.h"
#include "ModalDriver.h"
#include "NTisShit.h"
#include "PrinterSetup.h"
#include "TestSupport.h"

using kvr::printing::NTisShit;
using kvr::printing::PrinterDriver;

namespace {

// Answers the set-up window's queries from fixed tables. It lists three printers, holds a current
// printer as device, port, orientation, paper code and bin code, and gives different paper and bin
// lists for the "Plotter" device than for the others.
struct ScriptedDriver final : PrinterDriver {
    std::vector<Printer> list{{"Laser", "LPT1:", 1, 9, 7}, {"Laser", "Desk 2", 2, 8, 15}, {"Plotter", "USB", 2, 66, 0}};
    // The current printer matches the second listed entry's device and port, but with its own
    // settings: orientation 1, paper 11, bin 15.
    Printer cur{"Laser", "Desk 2", 1, 11, 15};
    bool failPapers = false;
    std::optional<std::vector<std::string>> paperNames(const std::string& d, const std::string&) const override {
        // Names pair by position with the codes from papers(). The empty name drops its partner
        // code 70, so the Laser list becomes A3/8, A4/9, A5/11 and the Plotter list A2/66, A3/8.
        if (d == "Plotter") return std::vector<std::string>{"A2", "", "A3"};
        return std::vector<std::string>{"A3", "", "A4", "A5"};
    }
    std::optional<std::vector<int32_t>> papers(const std::string& d, const std::string&) const override {
        // failPapers makes the paper-code query report failure, to show that a failed query leaves
        // the window's lists as they were.
        if (failPapers) return std::nullopt;
        if (d == "Plotter") return std::vector<int32_t>{66, 70, 8};
        return std::vector<int32_t>{8, 70, 9, 11};
    }
    std::optional<std::vector<std::string>> binNames(const std::string& d, const std::string&) const override {
        // The Plotter reports no bins at all, so its source list comes out empty.
        if (d == "Plotter") return std::vector<std::string>{};
        return std::vector<std::string>{"Upper", "Manual", "Form"};
    }
    std::optional<std::vector<int32_t>> bins(const std::string& d, const std::string&) const override {
        if (d == "Plotter") return std::vector<int32_t>{};
        return std::vector<int32_t>{1, 4, 15};
    }
    std::vector<Printer> printers() const override { return list; }
    Printer current() const override { return cur; }
};

// texts and codes read a combo box's item texts and integer item data in order, so the lists can
// be compared whole.
std::vector<std::string> texts(const QComboBox* c) {
    std::vector<std::string> out;
    for (int i = 0; i < c->count(); ++i) out.push_back(c->itemText(i).toStdString());
    return out;
}
std::vector<int> codes(const QComboBox* c) {
    std::vector<int> out;
    for (int i = 0; i < c->count(); ++i) out.push_back(c->itemData(i).toInt());
    return out;
}

// Holds whatever the printer set-up command writes, starting from the same printer and settings as
// the driver's current one. binWrites counts setPaperBin calls, so a bin rewritten with its old
// value can be told apart from a bin left alone.
struct FakeAccess final : CM_MENU::PrinterAccess {
    CM_MENU::PrinterIdentity cur{"Laser", "Desk 2"};
    int orient = 1;
    int32_t size = 11, bin = 15;
    int binWrites = 0;
    std::vector<CM_MENU::PrinterIdentity> installedPrinters() const override {
        return {{"Laser", "LPT1:"}, {"Laser", "Desk 2"}, {"Plotter", "USB"}};
    }
    CM_MENU::PrinterIdentity currentPrinter() const override { return cur; }
    void setCurrentPrinter(const CM_MENU::PrinterIdentity& p) override { cur = p; }
    int orientation() const override { return orient; }
    void setOrientation(int o) override { orient = o; }
    int32_t paperSize() const override { return size; }
    void setPaperSize(int32_t s) override { size = s; }
    int32_t paperBin() const override { return bin; }
    void setPaperBin(int32_t b) override { bin = b, ++binWrites; }
    void refreshDrawingMetrics() override {}
};

class PrinterSetupWindow : public ::testing::Test {
protected:
    // Each test gets a new driver, so its changes to cur or failPapers do not carry into other
    // tests.
    std::shared_ptr<ScriptedDriver> driver = std::make_shared<ScriptedDriver>();
};

}  // namespace

TEST_F(PrinterSetupWindow, ListsPrintersAndPairsPaperCodesSkippingEmptyNames) {
    NTisShit w(driver);
    EXPECT_EQ(w.windowTitle().toStdString(), "Printer Set-up");
    EXPECT_EQ(texts(w.PrinterList), (std::vector<std::string>{"Laser on LPT1:", "Laser on Desk 2", "Plotter on USB"}));
    // The current printer (exact device and port) gives orientation, size and bin.
    w.PrinterList->setCurrentIndex(1);
    w.PrinterList_Click();
    EXPECT_EQ(texts(w.SizeList), (std::vector<std::string>{"A3", "A4", "A5"}));
    EXPECT_EQ(codes(w.SizeList), (std::vector<int>{8, 9, 11}));
    EXPECT_EQ(w.SizeList->currentData().toInt(), 11);
    EXPECT_EQ(w.SourceList->currentData().toInt(), 15);
    EXPECT_TRUE(w.OrientOpt[1]->isChecked());
    // Another printer preselects its own settings; a bin it does not list gives the first.
    w.PrinterList->setCurrentIndex(0);
    w.PrinterList_Click();
    EXPECT_EQ(w.SizeList->currentData().toInt(), 9);
    EXPECT_EQ(w.SourceList->currentData().toInt(), 1);
    // A printer that reports no sources lists none.
    w.PrinterList->setCurrentIndex(2);
    w.PrinterList_Click();
    EXPECT_EQ(codes(w.SizeList), (std::vector<int>{66, 8}));
    EXPECT_EQ(w.SizeList->currentData().toInt(), 66);
    EXPECT_EQ(w.SourceList->count(), 0);
    EXPECT_TRUE(w.OrientOpt[2]->isChecked());
    // The window is never shown, so visibility is checked relative to it. Only the picture for the
    // chosen orientation is visible.
    EXPECT_FALSE(w.OrientImage[1]->isVisibleTo(&w));
    EXPECT_TRUE(w.OrientImage[2]->isVisibleTo(&w));
}

TEST_F(PrinterSetupWindow, DeviceAndPortMatchExactlyAndFailedQueriesLeaveTheLists) {
    // Because the match is exact, "Laser on Desk 2" keeps the listed entry's own paper 8 and bin
    // 15, not the current printer's 8 and 4.
    driver->cur = {"laser", "desk 2", 2, 8, 4};  // differs only in letter case: not the current printer
    NTisShit w(driver);
    w.PrinterList->setCurrentIndex(1);
    w.PrinterList_Click();
    EXPECT_EQ(w.SizeList->currentData().toInt(), 8);     // the listed printer's own
    EXPECT_EQ(w.SourceList->currentData().toInt(), 15);
    // With the paper query failing, choosing the Plotter keeps the Laser's paper codes 8, 9, 11.
    driver->failPapers = true;
    w.PrinterList->setCurrentIndex(2);
    w.PrinterList_Click();
    EXPECT_EQ(codes(w.SizeList), (std::vector<int>{8, 9, 11}));
    // An entry without " on " touches nothing.
    w.PrinterList->addItem("Loose");
    w.PrinterList->setCurrentIndex(3);
    w.PrinterList_Click();
    EXPECT_EQ(codes(w.SizeList), (std::vector<int>{8, 9, 11}));
}

TEST_F(PrinterSetupWindow, TheCommandAppliesTheChoicesOnOkAndNothingOnCancel) {
    // The command writes through FakeAccess and builds its form over the scripted driver. The
    // first run changes orientation and size and then cancels; the second picks the Plotter and
    // presses OK.
    auto access = std::make_shared<FakeAccess>();
    CM_MENU::setPrinterAccess(access);
    CM_MENU::setPrinterSetupForm([this] { return kvr::printing::loadPrinterSetupForm(driver); });
    kvr::test::onModal<NTisShit>([](NTisShit* d) {
        // The window opens on the access's current printer.
        EXPECT_EQ(d->PrinterList->currentText().toStdString(), "Laser on Desk 2");
        d->OrientOpt[2]->click();
        d->SizeList->setCurrentIndex(0);
        d->CancelButton_Click();
    });
    CM_MENU::showPrinterSetup();
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
    EXPECT_EQ(access->orient, 1);
    EXPECT_EQ(access->size, 11);

    kvr::test::onModal<NTisShit>([](NTisShit* d) {
        d->PrinterList->setCurrentIndex(2);
        d->PrinterList_Click();
        d->OrientOpt[1]->click();
        d->OKButton_Click();
    });
    CM_MENU::showPrinterSetup();
    EXPECT_EQ(kvr::DialogOK, kvr::vbTrue);
    EXPECT_EQ(access->cur.device, "Plotter");
    // Orientation is 1 because OrientOpt[1] is clicked after choosing the Plotter, whose own
    // setting was 2.
    EXPECT_EQ(access->orient, 1);
    EXPECT_EQ(access->size, 66);
    EXPECT_EQ(access->bin, 15);  // no source listed: the bin is left alone
    EXPECT_EQ(access->binWrites, 0);
}
