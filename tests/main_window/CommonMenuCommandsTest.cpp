// The menu commands several windows share: printer set-up, About, help and
// the save-settings switch.
#include <gtest/gtest.h>

#include <QApplication>

#include <QPrinter>

#include "CM_MENU.h"
#include "DialogState.h"
#include "PlanDrawContext.h"
#include "PrinterObject.h"
#include "PrinterSetup.h"
#include "ProgramSettings.h"
#include "TestSupport.h"

using namespace CM_MENU;

namespace {

// Stands in for the printer set-up dialog: its fields hold what the form offers and what is
// chosen, and showModal runs `user` so the test acts as the user while the form is up. Its indexes
// are 0-based: printer 2 is "Laser on Desk 2", size 1 is item data 9.
struct FakeForm final : PrinterSetupForm {
    std::vector<std::string> entries{"Plotter", "Laser on LPT1:", "Laser on Desk 2", "PDF on file"};
    int printer = -1;
    int orient = 1;
    std::vector<int32_t> sizes{8, 9, 11};
    int size = 0;
    std::vector<int32_t> bins{1, 7, 15};
    int bin = 0;
    std::function<void(FakeForm&)> user;  // what the user does while it shows
    bool shown = false;

    std::vector<std::string> printerEntries() const override { return entries; }
    int selectedPrinter() const override { return printer; }
    void selectPrinter(int i) override { printer = i; }
    int orientation() const override { return orient; }
    void selectOrientation(int o) override { orient = o; }
    std::vector<int32_t> sizeItemData() const override { return sizes; }
    int selectedSize() const override { return size; }
    void selectSize(int i) override { size = i; }
    std::vector<int32_t> sourceItemData() const override { return bins; }
    int selectedSource() const override { return bin; }
    void selectSource(int i) override { bin = i; }
    void showModal() override {
        shown = true;
        if (user) user(*this);
    }
};

// Stands in for the printer: the current printer is stored lower-case ("laser", "desk 2"), so a
// match against the form's entries must ignore letter case; `refreshes` counts the calls to
// refreshDrawingMetrics.
struct FakePrinter final : PrinterAccess {
    std::vector<PrinterIdentity> installed{{"PDF", "file"}, {"Laser", "LPT1:"}, {"Laser", "Desk 2"}};
    PrinterIdentity current{"laser", "desk 2"};
    int orient = 2;
    int32_t size = 9;
    int32_t bin = 15;
    int refreshes = 0;

    std::vector<PrinterIdentity> installedPrinters() const override { return installed; }
    PrinterIdentity currentPrinter() const override { return current; }
    void setCurrentPrinter(const PrinterIdentity& p) override { current = p; }
    int orientation() const override { return orient; }
    void setOrientation(int o) override { orient = o; }
    int32_t paperSize() const override { return size; }
    void setPaperSize(int32_t s) override { size = s; }
    int32_t paperBin() const override { return bin; }
    void setPaperBin(int32_t b) override { bin = b; }
    void refreshDrawingMetrics() override { ++refreshes; }
};

class PrinterSetupCommand : public ::testing::Test {
protected:
    // The form factory copies `user` when the form is made, so a test sets `user` before calling
    // showPrinterSetup; `form` keeps the last form made and stays null while none is.
    void SetUp() override {
        setPrinterAccess(printer);
        setPrinterSetupForm([this] {
            auto f = std::make_unique<FakeForm>();
            f->user = user;
            form = f.get();
            return f;
        });
    }
    std::shared_ptr<FakePrinter> printer = std::make_shared<FakePrinter>();
    std::function<void(FakeForm&)> user;
    FakeForm* form = nullptr;
};

}  // namespace

// Traced: size 9 is at index 1 of {8, 9, 11} and bin 15 at index 2 of {1, 7, 15}; setting DialogOK
// to vbFalse inside the form is the cancel.
TEST_F(PrinterSetupCommand, TheFormOpensOnTheCurrentPrinterAndItsSettings) {
    user = [](FakeForm& f) {
        EXPECT_EQ(f.printer, 2);  // "Laser on Desk 2", letter case aside
        EXPECT_EQ(f.orient, 2);
        EXPECT_EQ(f.size, 1);     // item data 9
        EXPECT_EQ(f.bin, 2);      // item data 15
        kvr::DialogOK = kvr::vbFalse;
    };
    showPrinterSetup();
    // Cancelled: nothing changes and the drawing metrics stay.
    EXPECT_EQ(printer->current.device, "laser");
    EXPECT_EQ(printer->orient, 2);
    EXPECT_EQ(printer->refreshes, 0);
}

// Traced on OK: entry 1 "Laser on LPT1:" gives device "Laser" and port "LPT1:", size index 2 gives
// 11, bin index 1 gives 7, and the metrics are refreshed once.
TEST_F(PrinterSetupCommand, OkMakesTheChoicesThePrinters) {
    user = [](FakeForm& f) {
        f.printer = 1;
        f.orient = 1;
        f.size = 2;
        f.bin = 1;
        kvr::DialogOK = kvr::vbTrue;
    };
    showPrinterSetup();
    EXPECT_EQ(printer->current.device, "Laser");
    EXPECT_EQ(printer->current.port, "LPT1:");
    EXPECT_EQ(printer->orient, 1);
    EXPECT_EQ(printer->size, 11);
    EXPECT_EQ(printer->bin, 7);
    EXPECT_EQ(printer->refreshes, 1);
}

// Even when the printer and the bin are kept, an OK still refreshes the drawing metrics once.
TEST_F(PrinterSetupCommand, AnEntryNoPrinterAnswersKeepsThePrinterAndNoBinsKeepTheBin) {
    user = [](FakeForm& f) {
        f.printer = 0;  // "Plotter": no " on ", no such printer
        f.bins.clear();
        kvr::DialogOK = kvr::vbTrue;
    };
    showPrinterSetup();
    EXPECT_EQ(printer->current.device, "laser");
    EXPECT_EQ(printer->bin, 15);
    EXPECT_EQ(printer->refreshes, 1);
}

// The split at " on " ignores case, so "ON" is the first match; without one, `found` is false and
// the whole entry is the device. Each listed bin survives the round trip through a paper source
// and back.
TEST(PrinterSetupParts, EntriesSplitAtTheFirstOn) {
    bool found = false;
    auto p = splitPrinterEntry("HP Laser ON Station on Desk", &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(p.device, "HP Laser");
    EXPECT_EQ(p.port, "Station on Desk");
    p = splitPrinterEntry("Plotter", &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(p.device, "Plotter");
    for (int32_t bin : {1, 2, 7, 11, 14, 15}) EXPECT_EQ(paperBinOfSource(paperSourceOfBin(bin)), bin);
}

// With no factory, no form is made, DialogOK keeps the value set before, and no top-level widget
// appears.
TEST_F(PrinterSetupCommand, WithoutAFormNothingShowsAndNothingChanges) {
    setPrinterSetupForm(nullptr);
    kvr::DialogOK = kvr::vbTrue;
    const int before = int(QApplication::topLevelWidgets().size());
    showPrinterSetup();
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(kvr::DialogOK, kvr::vbTrue);  // no form cleared it
    EXPECT_EQ(printer->current.device, "laser");
    EXPECT_EQ(printer->orient, 2);
    EXPECT_EQ(printer->refreshes, 0);
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), before);
}

// Uses the program's own printer: twips per pixel is 1440 over its horizontal DPI, and 210 mm of
// printable width is 210 / 25.4 × 1440 ≈ 11906 twips, allowed 10 pixels either way; no print job
// may be open afterwards.
TEST(PrinterSetupParts, TheProgramPrinterTakesTheChoicesWithoutStartingAJob) {
    auto access = programPrinterAccess();
    access->setPaperSize(9);  // A4
    access->setOrientation(2);
    EXPECT_EQ(access->paperSize(), 9);
    EXPECT_EQ(access->orientation(), 2);
    access->setOrientation(1);
    access->setPaperBin(7);
    EXPECT_EQ(access->paperBin(), 7);
    access->refreshDrawingMetrics();
    const double tpp = 1440.0 / kvr::ui::Printer().qprinter().logicalDpiX();
    EXPECT_FLOAT_EQ(PlanDrawContext.twipsPerPixelX, static_cast<float>(tpp));
    EXPECT_NEAR(PlanDrawContext.printableWidth, 210 / 25.4 * 1440, 10 * tpp);
    EXPECT_FALSE(kvr::ui::Printer().documentOpen());
}

// Each call flips kvr::SaveSettings and returns -1 when it turns saving on and 0 when it turns it
// off, so two calls restore the switch.
TEST(CommonMenu, SaveSettingsOnExitFlipsAndFlipsBack) {
    const bool before = kvr::SaveSettings;
    const int16_t first = toggleSaveSettingsOnExit();
    EXPECT_EQ(first, before ? 0 : -1);
    EXPECT_EQ(toggleSaveSettingsOnExit(), before ? -1 : 0);
    EXPECT_EQ(kvr::SaveSettings, before);
}

// Before any registration, the call shows nothing; afterwards the registered callback runs once
// per call.
TEST(CommonMenu, AboutShowsTheRegisteredWindow) {
    showAboutBox();  // nothing registered: nothing shown
    int shown = 0;
    setAboutBox([&] { ++shown; });
    showAboutBox();
    EXPECT_EQ(shown, 1);
}

// With no help file, the user gets the message "Help" instead of the opener being called. The file
// is written as "kvr.html" but named "KVR.HTML", and the opener receives the name on disk, so the
// lookup ignores case. showHelpUsing and searchHelp each open it once; a missing file adds a
// second message and no opening.
TEST(CommonMenu, HelpOpensTheHelpFileOrSaysThereIsNone) {
    std::vector<std::string> opened;
    setHelpOpener([&](const std::string& f) {
        opened.push_back(f);
        return true;
    });
    showHelpContents();
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].text, "No help file is installed.");
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Help");

    kvr::test::TempDir dir;
    kvr::test::writeBytes(dir / "kvr.html", "<html></html>");
    HelpFileName = (dir / "KVR.HTML").string();
    showHelpUsing();
    searchHelp();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], (dir / "kvr.html").string());

    HelpFileName = (dir / "missing.html").string();
    showHelpContents();
    EXPECT_EQ(kvr::test::ui().shown().size(), 2u);
    EXPECT_EQ(opened.size(), 2u);
}
