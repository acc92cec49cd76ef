// The older print dialogs driven as a caller and a user would.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "ColumnSeparatorState.h"
#include "DialogState.h"
#include "FileOpenDialog.h"
#include "JobSettings.h"
#include "OlderFormsState.h"
#include "PageSettings.h"
#include "PrintDialogue.h"
#include "PrintingWindows.h"
#include "SeparatorChoice.h"
#include "TestSupport.h"
#include "frmPrint2File.h"
#include "WindowWaits.h"

using PrintingOlder::frmPrint2File;
using PrintingOlder::PrintDialogue;

namespace {

// The printing windows' dialogs as a script: the margins dialog sets the
// margins it is given, the fonts dialog answers OK or Cancel.
class ScriptedPrintingWindows final : public PrintingWindows::Services {
public:
    // The margins showMargins copies into the global kvr::PageMargins, in place of the user's
    // entry.
    kvr::PageMarginSet margins;
    // Decides whether showFonts reports OK or Cancel through kvr::DialogOK.
    bool fontsOk = false;
    // Counts of each dialog shown, so a test can confirm that clicking a button really opened its
    // dialog.
    int fontsShown = 0, marginsShown = 0;
    void showFonts() override {
        ++fontsShown;
        kvr::DialogOK = fontsOk ? kvr::vbTrue : kvr::vbFalse;
    }
    void showMargins() override {
        ++marginsShown;
        kvr::PageMargins = margins;
    }
    std::unique_ptr<PrintingWindows::PrintIndicator> loadPrintIndicator() override { return nullptr; }
    void printReportFooter(float) override {}
};

// The file dialog answering with a fixed path (empty: cancelled).
class AnsweringFileDialog final : public kvr::FileOpenDialog {
public:
    // An empty answer makes OK_Pressed false, which the print dialog treats as a cancelled file
    // choice.
    explicit AnsweringFileDialog(std::string answer) : answer_(std::move(answer)) {}
    void setSet_Mode_As_Save_File(bool save) override { save_ = save; }
    bool Set_Mode_As_Save_File() const override { return save_; }
    void setFileTypes(const std::string&) override {}
    void setFileName(const std::string&) override {}
    std::string FileName() const override { return answer_; }
    void setFilePath(const std::string&) override {}
    std::string filePath() const override { return {}; }
    void setCaption(const std::string&) override {}
    std::string Caption() const override { return {}; }
    void setBackgroundCheckVisible(bool) override {}
    void setTxtFileName(const std::string&) override {}
    void showModal() override {}
    bool OK_Pressed() const override { return !answer_.empty(); }

private:
    std::string answer_;
    bool save_ = false;
};

// Shows the dialog and fails the test if it is not exposed within the safety-net time, so later
// keyboard and focus steps reach a real window.
void show(QDialog& d) {
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d, kvr::test::WindowSafetyNetMs));
}

}  // namespace

// For each separator, the form must open with the matching option checked and the other box
// disabled. On OK it must store the separator back into the global, which is overwritten with "x"
// meanwhile to prove the store really happens. The current directory is restored at the end so
// later tests start where they began.
TEST(PrintToFile, TheSeparatorComesInAndGoesBackOut) {
    kvr::test::TempDir dir;
    const QString saved = QDir::currentPath();
    struct Case {
        std::string separator;
        int option;
    };
    // Options 0 to 3 are tab, comma, space and the other box. The semicolon has no option of its
    // own, so it lands on option 3 with ";" in the box.
    const Case cases[] = {{"\t", 0}, {",", 1}, {" ", 2}, {";", 3}};
    for (const auto& k : cases) {
        kvr::ColumnSeparator = k.separator;
        frmPrint2File form;
        form.DirsBox->setPath(dir.str());
        OlderForms::FilePattern = "*.txt";
        show(form);
        EXPECT_TRUE(form.SeparatorFrame->SeparatorOpt[size_t(k.option)]->isChecked()) << k.option;
        EXPECT_FALSE(form.SeparatorFrame->OtherSeparatorBox->isEnabled());
        if (k.option == 3) EXPECT_EQ(form.SeparatorFrame->OtherSeparatorBox->text(), ";");
        EXPECT_FALSE(form.OKButton->isDefault());
        kvr::ColumnSeparator = "x";
        form.FileName->setFocus();
        QTest::keyClicks(form.FileName, "out");
        form.OKButton_Click();
        EXPECT_EQ(kvr::ColumnSeparator, k.separator) << "stored again on OK";
        EXPECT_FALSE(form.isVisible());
        // The typed name "out" comes back as "out.txt", taking its extension from FilePattern.
        EXPECT_EQ(form.File_Name(), "out.txt");
    }
    QDir::setCurrent(saved);
}

// Escape is swallowed: only the Cancel button closes the form, and a cancelled form reports an
// empty file name.
TEST(PrintToFile, EscapeDoesNotCancel) {
    frmPrint2File form;
    show(form);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    form.CancelButton_Click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.File_Name(), "");
}

// The copies field is validated on losing focus. Values below 1, empty text and non-numbers are
// refused with a message box, and Collate stays enabled in every case except exactly one accepted
// copy.
TEST(PrintDialogue, CopiesAreChecked) {
    struct Case {
        const char* text;
        bool accepted;
        const char* message;  // empty: none
        bool collate;
    };
    const Case cases[] = {
        {"1", true, "", false},
        {"2", true, "", true},
        {"0", false, "Copies must be positive.", true},
        {"-3", false, "Copies must be positive.", true},
        {"", false, "Copies must be positive.", true},
        {"abc", false, "abc is not a valid number.", true},
    };
    for (const auto& k : cases) {
        PrintDialogue dialog;
        show(dialog);
        dialog.Copies->setText(k.text);
        // The answer is queued before the call so the modal message box returns at once instead of
        // waiting for a user.
        if (*k.message) kvr::test::ui().queueAnswer(kvr::ui::vbOK);
        EXPECT_EQ(dialog.Copies_LostFocus(), k.accepted) << k.text;
        if (*k.message) {
            ASSERT_EQ(kvr::test::ui().shown().size(), 1u) << k.text;
            EXPECT_EQ(kvr::test::ui().shown()[0].text, k.message) << k.text;
            // Only the positive-copies message has its title checked as Print Setup.
            if (std::string(k.message) == "Copies must be positive.")
                EXPECT_EQ(kvr::test::ui().shown()[0].title, "Print Setup");
        }
        EXPECT_EQ(dialog.Collate->isEnabled(), k.collate) << k.text;
        // The recorder is reset so each case sees only its own message.
        kvr::test::ui().reset();
    }
}

// Runs three passes. With File unchecked the separator frame is never shown and ";" is kept. Once
// the frame is shown, a Tab separator is stored as the tab character. Emptying the other box
// stores a single blank.
TEST(PrintDialogue, TheSeparatorIsStoredOnlyWhenShownAndTabIsTheTabCharacter) {
    kvr::ColumnSeparator = ";";
    {
        PrintDialogue dialog;
        show(dialog);
        // The dialog opens narrow and widens to WideWidth only when the separator frame is shown.
        EXPECT_EQ(dialog.width(), PrintDialogue::NarrowWidth);
        EXPECT_FALSE(dialog.SeparatorButton->isEnabled());
        // The separator button follows the File check box and is enabled only while printing to a
        // file.
        dialog.FileCheck->click();
        EXPECT_TRUE(dialog.SeparatorButton->isEnabled());
        EXPECT_TRUE(dialog.SeparatorFrame->isEnabled());
        dialog.FileCheck->click();
        EXPECT_FALSE(dialog.SeparatorButton->isEnabled());
        dialog.OKButton_Click();
        EXPECT_EQ(kvr::DialogOK, kvr::vbTrue);
        EXPECT_EQ(kvr::ColumnSeparator, ";") << "not shown: kept";
        EXPECT_EQ(dialog.FileName->text(), "") << "the printer";
    }
    {
        // No model's features loaded: TabChar is empty, the Tab is still a Tab.
        kvr::ColumnSeparator = "\t";
        PrintDialogue dialog;
        show(dialog);
        dialog.FileCheck->click();
        dialog.SeparatorButton->click();
        EXPECT_EQ(dialog.width(), PrintDialogue::WideWidth);
        EXPECT_TRUE(dialog.SeparatorFrame->isVisible());
        EXPECT_TRUE(dialog.SeparatorFrame->SeparatorOpt[0]->isChecked());
        dialog.SeparatorFrame->SeparatorOpt[3]->click();
        EXPECT_TRUE(dialog.SeparatorFrame->OtherSeparatorBox->isEnabled());
        dialog.SeparatorFrame->SeparatorOpt[0]->click();
        EXPECT_FALSE(dialog.SeparatorFrame->OtherSeparatorBox->isEnabled());
        // The separator is still stored because the frame was shown, even though output went back
        // to the printer.
        dialog.FileCheck->click();  // back to the printer
        dialog.OKButton_Click();
        EXPECT_EQ(kvr::ColumnSeparator, "\t");
    }
    {
        kvr::ColumnSeparator = "|";
        PrintDialogue dialog;
        show(dialog);
        dialog.FileCheck->click();
        dialog.SeparatorButton->click();
        // A separator outside the fixed options opens on option 3 with itself in the other box.
        EXPECT_TRUE(dialog.SeparatorFrame->SeparatorOpt[3]->isChecked());
        EXPECT_EQ(dialog.SeparatorFrame->OtherSeparatorBox->text(), "|");
        dialog.SeparatorFrame->OtherSeparatorBox->clear();
        dialog.FileCheck->click();
        dialog.OKButton_Click();
        EXPECT_EQ(kvr::ColumnSeparator, " ") << "an empty other box gives a blank";
    }
}

// With File checked, OK asks for a text file through the dialog maker. An empty answer counts as
// cancel, keeping the dialog open with DialogOK false, while a chosen path closes it and fills
// FileName. Showing the dialog again resets DialogOK, and Cancel leaves it false.
TEST(PrintDialogue, ACancelledTextFileChoiceKeepsTheDialogOpen) {
    kvr::test::TempDir dir;
    kvr::JobFolder = dir.str();
    PrintDialogue dialog;
    show(dialog);
    dialog.FileCheck->click();
    // Each OK asks the maker for a fresh file dialog, so replacing the maker changes the next
    // answer.
    kvr::setFileOpenDialogMaker([] { return std::make_unique<AnsweringFileDialog>(""); });
    dialog.OKButton_Click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
    EXPECT_EQ(dialog.FileName->text(), "");

    const std::string chosen = (dir.path() / "report.txt").string();
    kvr::setFileOpenDialogMaker([chosen] { return std::make_unique<AnsweringFileDialog>(chosen); });
    dialog.OKButton_Click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(kvr::DialogOK, kvr::vbTrue);
    EXPECT_EQ(dialog.FileName->text().toStdString(), chosen);

    dialog.show();
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse) << "every showing starts unconfirmed";
    dialog.CancelButton_Click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
}

// Margins and Fonts depend on registered printing-window services; without them both buttons are
// disabled and carry a status tip. Reformat is ticked only when a margin actually changes, even by
// 0.5, or when the fonts dialog answers OK.
TEST(PrintDialogue, ReformatAfterAChangedMarginOrFont) {
    {
        PrintDialogue dialog;
        EXPECT_FALSE(dialog.MarginsButton->isEnabled()) << "no printing windows registered";
        EXPECT_FALSE(dialog.FontButton->isEnabled());
        EXPECT_FALSE(dialog.MarginsButton->statusTip().isEmpty());
    }
    auto windows = std::make_shared<ScriptedPrintingWindows>();
    PrintingWindows::setServices(windows);
    kvr::PageMargins = {567, 567, 850, 850};
    PrintDialogue dialog;
    show(dialog);
    EXPECT_TRUE(dialog.MarginsButton->isEnabled());
    windows->margins = kvr::PageMargins;
    dialog.MarginsButton->click();
    EXPECT_EQ(windows->marginsShown, 1);
    EXPECT_FALSE(dialog.Reformat->isChecked()) << "the same margins again";
    windows->margins.bottom += 0.5f;
    dialog.MarginsButton->click();
    EXPECT_TRUE(dialog.Reformat->isChecked()) << "one margin changed a little";

    // A second dialog starts with Reformat clear, so the font case is tested apart from the margin
    // change above.
    PrintDialogue fonts;
    show(fonts);
    windows->fontsOk = false;
    fonts.FontButton->click();
    EXPECT_FALSE(fonts.Reformat->isChecked()) << "the fonts dialog cancelled";
    windows->fontsOk = true;
    fonts.FontButton->click();
    // Both clicks opened the fonts dialog, the cancelled one included.
    EXPECT_EQ(windows->fontsShown, 2);
    EXPECT_TRUE(fonts.Reformat->isChecked());
    EXPECT_EQ(fonts.FontNameLabel->text(), "Courier New") << "the report style has no font: the default";
    EXPECT_EQ(fonts.FontSizeLabel->text(), "10");
}
