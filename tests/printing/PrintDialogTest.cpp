// The print and export dialog on small hand-made reports: its set-up, its
// handlers, printing to PDF through the grid print entry, and the exports.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <pugixml.hpp>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>

#include "DialogState.h"
#include "FileOps.h"
#include "GridExport.h"
#include "GridPagePreview.h"
#include "GridPrintEntry.h"
#include "LIB_API.h"
#include "LIB_PRN.h"
#include "PageSettings.h"
#include "PdfCheck.h"
#include "PrintLayout.h"
#include "PrinterObject.h"
#include "ProgramSettings.h"
#include "SpreadGrid.h"
#include "SpreadModel.h"
#include "lib_GraphicLoad.h"
#include "SaveFaults.h"
#include "TestSupport.h"
#include "fPrintDialog.h"

namespace fs = std::filesystem;
using namespace kvr::test;
using kvr::printing::fPrintDialog;
using kvr::printing::PrintColumn;
using kvr::printing::PrintJob;

namespace {

// Integer as decimal text, used for keys, page numbers and tool arguments.
std::string num(int n) { return QString::number(n).toStdString(); }

// One column per name. Keys run "0", "1" and so on, with one heading row equal to the name and a
// width of 1000 twips. Data run "Name-1" to "Name-rows", and setNoData(rows) allows indexes 0 to
// rows, so the last slot stays empty.
std::shared_ptr<PrintJob> makeJob(const std::vector<std::string>& names, int rows) {
    auto job = std::make_shared<PrintJob>();
    for (size_t c = 0; c < names.size(); ++c) {
        auto col = std::make_shared<PrintColumn>();
        col->Name = names[c];
        col->setNoColRows(1);
        col->setDisplayName(0, names[c]);
        col->IndexKey = num(static_cast<int>(c));
        col->Width = 1000;
        col->setNoData(rows);
        for (int r = 0; r < rows; ++r) col->setData(r, names[c] + "-" + num(r + 1));
        job->Add(col->IndexKey, col);
    }
    return job;
}

// Runs a shell command and returns its standard output, or an empty string when popen fails.
std::string runTool(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Wraps a path in single quotes for the shell.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

// The parts of a workbook (a zip), each by name.
std::map<std::string, std::string> workbookParts(const fs::path& xlsx) {
    std::map<std::string, std::string> parts;
    // unzip -Z1 lists one entry name per line.
    const QStringList names = QString::fromStdString(runTool("unzip -Z1 " + quoted(xlsx.string()) + " 2>/dev/null"))
                                  .split('\n', Qt::SkipEmptyParts);
    for (const QString& n : names)
        parts[n.toStdString()] = runTool("unzip -p " + quoted(xlsx.string()) + " " +
                                         quoted(QString(n).replace("[", "\\[").replace("]", "\\]").toStdString()));
    return parts;
}

// A workbook's content as two exports of the same cells share it: its parts
// with the time it was made left out (the document's created and modified
// times and the zip's own entry times, which tick between two exports). A
// file that is no workbook stays as it is.
std::string workbookContent(const std::string& bytes) {
    // A zip begins with PK; anything else is compared byte for byte.
    if (bytes.rfind("PK", 0) != 0) return bytes;
    TempDir scratch;
    const fs::path file = scratch / "w.xlsx";
    writeBytes(file, bytes);
    // Only names and texts are kept, so the zip's entry times drop out. The created and modified
    // elements keep their attributes but lose their text.
    static const std::regex stamp("<dcterms:(created|modified)([^>]*)>[^<]*</dcterms:");
    std::string out;
    for (const auto& [name, text] : workbookParts(file))
        out += name + "\n" + std::regex_replace(text, stamp, "<dcterms:$1$2></dcterms:") + "\n";
    // When unzip yields nothing, the raw bytes are compared instead.
    return out.empty() ? bytes : out;
}

// Every page of a PDF as a picture.
std::vector<QImage> pdfPages(const fs::path& pdf, int dpi) {
    std::vector<QImage> pages;
    // Renders page p alone; past the last page pdftoppm makes no picture, and the null image ends
    // the loop.
    for (int p = 1;; ++p) {
        const std::string root = pdf.string() + ".p" + num(p);
        // Anti-aliasing is off so that colours stay pure and blue or black pixels can be counted.
        runTool("pdftoppm -png -aa no -aaVector no -r " + num(dpi) + " -f " + num(p) + " -l " + num(p) +
                " -singlefile " + quoted(pdf.string()) + " " + quoted(root) + " 2>/dev/null");
        QImage img(QString::fromStdString(root + ".png"));
        if (img.isNull()) break;
        pages.push_back(img.convertToFormat(QImage::Format_RGB32));
    }
    return pages;
}

class PrintDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The program folder is the temporary folder, so kvr.ini, saved layouts and the default
        // background are written there.
        kvr::ProgramFolder = dir.str() + "/";
        QPrinter& q = kvr::ui::Printer().qprinter();
        q.setOutputFormat(QPrinter::PdfFormat);
        q.setOutputFileName(QString::fromStdString(pdf.string()));
        // Half an inch, 720 twips, on every side.
        kvr::PageMargins = {720, 720, 720, 720};
        // Styles 0 to 4 start as DejaVu Sans 10 pt, then the title style 0 becomes 14 pt bold.
        for (int i = 0; i < 5; ++i) kvr::PrintFontNames[static_cast<size_t>(i)] = "DejaVu Sans", kvr::PrintFontSizes[static_cast<size_t>(i)] = 10;
        kvr::PrintFontSizes[0] = 14;
        kvr::PrintFontBold[0] = 1;
        // "Fit Width" off, so that the columns keep their own widths.
        writeBytes(dir / "kvr.ini", "[Printing]\r\nFit to Page=0\r\n");
    }
    std::unique_ptr<fPrintDialog> open(std::shared_ptr<PrintJob> job, int rows, int kind = 46,
                                       const std::string& title = "Volumes") {
        auto d = std::make_unique<fPrintDialog>();
        // Sets the dialog up from job; kind defaults to 46, the value the layout tests pass to
        // getPrintLayoutKey.
        d->Init_ColHeaders_Using_Dictionary(job, title, "Project X", "Sub line", true, true, true, job->Count(), rows,
                                            {{""}}, 1, 0, 0, 0, nullptr, true, kind);
        return d;
    }
    // Reads heading row 0 of the dialog's preview grid, column by column.
    std::vector<std::string> headings(fPrintDialog& d) {
        std::vector<std::string> out;
        auto& g = d.volGrid->sheetModel();
        for (int c = 1; c <= g.MaxCols(); ++c) out.push_back(g.Text(c, 0).toStdString());
        return out;
    }
    TempDir dir;
    fs::path pdf = dir / "out.pdf";
};

}  // namespace

TEST(PrintDialogTexts, CaptionFromTheTitle) {
    const struct {
        const char* title;
        const char* caption;
    } cases[] = {
        {"", "Printing"},
        {"   ", "Printing"},
        {"Volumes", "Printing - Volumes"},
        {"\r\nVolumes\r\nCut and fill", "Printing - Volumes"},
        {"Volumes\r\nCut and fill", "Printing - Volumes\r\nCut and fill"},
        {"Vol\tumes\r\n\tx", "Printing - Volumesx"},
    };
    // A blank title gives "Printing" alone; other titles follow " - ", with tabs removed and line
    // breaks treated as each case shows.
    for (const auto& c : cases) EXPECT_EQ(kvr::printing::captionFromTitle(c.title), c.caption) << c.title;
}

TEST(PrintDialogTexts, HeaderPartsAndFooter) {
    using kvr::printing::PrintHeaderText;
    // An empty text gives an empty result, whatever the specification.
    EXPECT_EQ(PrintHeaderText("", "/spec"), "");
    // The specification comes first. A line break becomes /n and a tab right after it becomes /l,
    // while a tab elsewhere is dropped, as "A\tB" shows.
    EXPECT_EQ(PrintHeaderText("A\r\n\tB", "S"), "SA/n/lB");
    EXPECT_EQ(PrintHeaderText("\r\n", "S"), "S/n");
    EXPECT_EQ(PrintHeaderText("A\tB", "S"), "SAB");
    kvr::PrintFontNames[0] = "Serif";
    kvr::PrintFontSizes[0] = 12.5f;
    kvr::PrintFontBold[0] = 1;
    kvr::PrintFontItalic[0] = 0;
    // Style 0 as codes: name, size, bold 1 and italic 0, then the /fu, /fk and /fs codes.
    EXPECT_EQ(kvr::printing::fontSpecification(0, false), "/fn\"Serif\"/fz\"12.5\"/fb1/fi0/fu0/fk0/fs1");
    // With all three switches off there is no header at all.
    EXPECT_EQ(kvr::printing::printHeader("T", "P", "S", false, false, false), "");
    kvr::FooterChoice = 1;
    // Choice 1 gives only the right-hand page count after the footer style's specification.
    EXPECT_EQ(kvr::printing::printFooter().substr(kvr::printing::fontSpecification(4, false).size()), "/r/p of /pc");
    kvr::FooterChoice = 0;
    // Choice 0 puts the program's own text on the left; choice 2 puts FooterText there.
    EXPECT_NE(kvr::printing::printFooter().find("/lPrinted with KVR/r/p of /pc"), std::string::npos);
    kvr::FooterChoice = 2;
    kvr::FooterText = "Site 4";
    EXPECT_NE(kvr::printing::printFooter().find("/lSite 4/r/p of /pc"), std::string::npos);
}

TEST(PrintDialogTexts, WidthsInMillimetresAndTheLogName) {
    // 1000 twips is 17.64 mm, shown to one decimal.
    EXPECT_EQ(kvr::printing::WidthToText(1000), "17.6");
    // 17.6 mm back is 997.8 twips, which rounds to 998.
    EXPECT_EQ(static_cast<int>(std::nearbyint(kvr::printing::TextToWidth(17.6))), 998);
    const struct {
        const char* path;
        const char* log;
    } cases[] = {{"/d/Report.CSV", "/d/Report.log"}, {"/d/report.csv.log", "/d/report.csv.log.log"},
                 {"/d/Out/a.xlsx", "/d/Out/a.log"}, {"/d/noext", "/d/noext.log"}};
    for (const auto& c : cases) EXPECT_EQ(kvr::printing::exportLogPath(c.path), c.log);
}

TEST(PrintDialogTexts, PageMetricsFromThePageLayout) {
    // A4 portrait, 10 mm margins, at 600 dpi and with the millimetre fallback.
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                             QPageLayout::Millimeter);
    // 1440 twips an inch over 600 dpi gives 2.4 twips a pixel, and each metric is a pixel
    // rectangle times that factor.
    const auto m = kvr::printing::getPrinterPageMetrics(layout, 600, 600);
    EXPECT_FLOAT_EQ(m.twipsPerPixelX, 2.4f);
    const QRect paint = layout.paintRectPixels(600), full = layout.fullRectPixels(600);
    EXPECT_FLOAT_EQ(m.printableWidth, 2.4f * paint.width());
    EXPECT_FLOAT_EQ(m.physicalHeight, 2.4f * full.height());
    EXPECT_FLOAT_EQ(m.leftOffset, 2.4f * paint.left());
    EXPECT_NEAR(m.rightMargin, m.physicalWidth - m.printableWidth - m.leftOffset, 1e-3);
    // At zero resolution the metrics come from the layout in millimetres: 210 − 2 × 10 = 190 mm at
    // 56.693 twips a millimetre, and no pixel factor.
    const auto f = kvr::printing::getPrinterPageMetrics(layout, 0, 0);
    EXPECT_FLOAT_EQ(f.printableWidth, 190 * 56.693f);
    EXPECT_FLOAT_EQ(f.twipsPerPixelX, 0);
}

TEST_F(PrintDialog, SetUpCaptionListAndWidthRoundTrip) {
    auto job = makeJob({"Point", "East", "North"}, 3);
    auto d = open(job, 3);
    EXPECT_EQ(d->windowTitle().toStdString(), "Printing - Volumes");
    ASSERT_EQ(d->VarsToPrintList->count(), 3);
    EXPECT_EQ(d->VarsToPrintList->currentRow(), 0);
    EXPECT_EQ(d->TitleText->text().toStdString(), "Point");
    // The width box shows 0.1 mm, and the column keeps the displayed width.
    EXPECT_EQ(d->ColWidthText->text().toStdString(), "17.6");
    // The box's 17.6 is read back, so 1000 becomes 998.
    EXPECT_EQ(job->Item("0")->Width, 998);
    EXPECT_EQ(d->EndRow->text().toStdString(), "3");
    EXPECT_TRUE(d->chkTitle->isChecked());
    EXPECT_NE(d->printHeaderText().find("Volumes"), std::string::npos);
    EXPECT_NE(d->printFooterText().find("/r/p of /pc"), std::string::npos);
    // Opening the dialog writes a default background into the program folder.
    EXPECT_TRUE(fs::exists(dir / "kvrbgrnd.gif"));
    {
        // The default background is a picture of the kind its name says:
        // the program's loader, which goes by the extension, reads it.
        std::string refusal;
        const auto background = lib_GraphicLoad::pictureFromFile((dir / "kvrbgrnd.gif").string(), &refusal);
        ASSERT_TRUE(background.has_value()) << refusal;
        EXPECT_EQ(background->size(), QSize(64, 64));
        EXPECT_EQ(kvr::test::readBytes(dir / "kvrbgrnd.gif").substr(0, 6), "GIF89a");
    }
    // Header switches rebuild the header.
    d->chkTitle->setChecked(false);
    EXPECT_EQ(d->printHeaderText().find("Volumes"), std::string::npos);
    // Typing a title renames the first heading row only.
    d->TitleText->setText("Pt");
    EXPECT_EQ(job->Item("0")->DisplayName(0), "Pt");
    EXPECT_EQ(d->VarsToPrintList->item(0)->text().toStdString(), "Point");
    d->ColWidthText->setText("30");
    // 30 mm × 56.693 = 1700.8, stored as 1701.
    EXPECT_EQ(job->Item("0")->Width, 1701);
}

TEST_F(PrintDialog, UpAndDownMoveColumnsAndKeys) {
    auto job = makeJob({"A", "B", "C"}, 2);
    auto d = open(job, 2);
    // Row 0 is current after set-up.
    d->UpButton_Click();  // the first item: nothing
    EXPECT_EQ(headings(*d), (std::vector<std::string>{"A", "B", "C"}));
    d->DownButton_Click();
    EXPECT_EQ(d->VarsToPrintList->currentRow(), 1);
    EXPECT_EQ(d->VarsToPrintList->item(0)->text().toStdString(), "B");
    EXPECT_EQ(job->Item("0")->Name, "B");
    EXPECT_EQ(job->Item("1")->Name, "A");
    EXPECT_EQ(headings(*d), (std::vector<std::string>{"B", "A", "C"}));
    // Moves the current row to the last item without changing which items are selected.
    d->VarsToPrintList->setCurrentRow(2, QItemSelectionModel::NoUpdate);
    d->DownButton_Click();  // the last item: nothing
    EXPECT_EQ(headings(*d), (std::vector<std::string>{"B", "A", "C"}));
    // Unselecting an item hides its column and clears its Visible.
    d->VarsToPrintList->item(2)->setSelected(false);
    d->VarsToPrintList_Click();
    EXPECT_FALSE(job->Item("2")->Visible);
    // Item 2 is the third column, so sheet column 3 is hidden.
    EXPECT_TRUE(d->volGrid->sheetModel().ColHidden(3));
}

TEST_F(PrintDialog, RowBoxesAreCheckedWithTheirMessages) {
    auto job = makeJob({"A"}, 6);
    auto d = open(job, 6);
    // The third option enables the row boxes.
    d->PrintTableOpt[2]->click();
    EXPECT_TRUE(d->StartRow->isEnabled());
    d->StartRow->setText("2.6");
    // 2.6 rounds to row 3, and the preview then starts at the third data row.
    EXPECT_TRUE(d->StartRow_LostFocus(nullptr));
    EXPECT_EQ(d->StartRow->text().toStdString(), "3");
    EXPECT_EQ(d->volGrid->sheetModel().Text(1, 1).toStdString(), "A-3");
    // Answers the message box that the invalid text raises.
    ui().queueAnswer(kvr::ui::vbOK);
    d->StartRow->setText("abc");
    EXPECT_FALSE(d->StartRow_LostFocus(nullptr));
    ASSERT_FALSE(ui().shown().empty());
    EXPECT_EQ(ui().shown().back().text, "Starting value must be a positive integer.");
    // A null target means focus went elsewhere; Cancel as the target skips the check.
    EXPECT_TRUE(d->StartRow_LostFocus(d->CancelButton));  // leaving for Cancel checks nothing
    ui().queueAnswer(kvr::ui::vbOK);
    d->StartRow->setText("5");
    d->EndRow->setText("3");
    // An end of 3 below a start of 5 is refused.
    EXPECT_FALSE(d->EndRow_LostFocus(nullptr));
    EXPECT_EQ(ui().shown().back().text, "Starting value should not be more than end value.");
}

TEST_F(PrintDialog, ASavedLayoutShowsInTheFirstFill) {
    std::string key, ini;
    // key and ini receive the place where layouts of kind 46 are kept.
    Lib_Print::getPrintLayoutKey(46, key, ini);
    {
        auto stored = makeJob({"A", "B", "C"}, 1);
        // The stored layout swaps the first and third keys and renames C, which then leads.
        stored->Item("0")->IndexKey = "2";
        stored->Item("2")->IndexKey = "0";
        stored->Item("2")->setDisplayName(0, "Sea");
        stored->Item("1")->Width = 2000;
        Lib_Print::Save_PrintLayout(46, *stored, key, ini, "", false);
    }
    auto job = makeJob({"A", "B", "C"}, 2);
    auto d = open(job, 2);
    EXPECT_EQ(headings(*d), (std::vector<std::string>{"Sea", "B", "A"}));
    EXPECT_EQ(d->VarsToPrintList->item(0)->text().toStdString(), "Sea");
    // The first preview column holds C's data, so the data follow their column.
    EXPECT_EQ(d->volGrid->sheetModel().Text(1, 1).toStdString(), "C-1");
    EXPECT_FALSE(d->Check1->isChecked());
}

TEST_F(PrintDialog, TheEntryPrintsToPdfWithPictureHeaderAndFooter) {
    auto job = makeJob({"Point", "East"}, 80);
    kvr::FooterChoice = 0;
    fs::remove(dir / "kvr.ini");  // no key: "Fit Width" starts checked
    // Prints without showing the dialog. The second flag, false, leaves "Project X" out of the
    // header, as the text check below shows.
    const bool printed = Lib_Print::KVR_Grid_Print_Using_Dictionary(*job, "Volumes", "Project X", "Sub line", true,
                                                                   false, true, "", 80, 2, 1, 0, {{""}}, 0, 0, true,
                                                                   46, nullptr, true);
    EXPECT_TRUE(printed);
    EXPECT_EQ(kvr::DialogOK, kvr::vbTrue);
    ASSERT_TRUE(fs::exists(pdf));
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("Volumes"), std::string::npos);
    EXPECT_EQ(text.find("Project X"), std::string::npos);
    EXPECT_NE(text.find("Sub line"), std::string::npos);
    EXPECT_NE(text.find("Printed with KVR"), std::string::npos);
    EXPECT_NE(text.find("Point-80"), std::string::npos);
    // The Pages line from pdfinfo gives the page count for the footer checks.
    const std::string pages = runTool("pdfinfo '" + pdf.string() + "' | grep Pages");
    const int n = QString::fromStdString(pages.substr(pages.find(':') + 1)).trimmed().toInt();
    ASSERT_GE(n, 2);
    EXPECT_NE(text.find("1 of " + num(n)), std::string::npos);
    EXPECT_NE(text.find(num(n) + " of " + num(n)), std::string::npos);
    // The background picture lies behind the grid on every page.
    const std::string images = runTool("pdfimages -list '" + pdf.string() + "' | tail -n +3 | wc -l");
    EXPECT_GE(QString::fromStdString(images).trimmed().toInt(), n);
    const std::string ini = dir.str() + "/kvr.ini";
    // The entry writes the Fit to Page setting and the default background path back into kvr.ini.
    EXPECT_EQ(LIB_API::getIniString("Printing", "Fit to Page", ini, "", 100), "1");
    EXPECT_EQ(LIB_API::getIniString("Printing", "Background Image", ini, "", 1024), dir.str() + "/kvrbgrnd.gif");
    std::string key, layoutIni;
    Lib_Print::getPrintLayoutKey(46, key, layoutIni);
    // The layout was saved as well: its section has an entry for the Point column.
    EXPECT_NE(LIB_API::getIniString(key, "Point", layoutIni, "", 1024), "");
}

TEST_F(PrintDialog, CancelAnswersNotPrintedAndABadPictureIsReported) {
    auto job = makeJob({"A"}, 2);
    {
        auto d = open(job, 2);
        // The handler is called directly, without showing the dialog.
        d->cancelButton_Click();
        EXPECT_FALSE(d->OK_Pressed());
        EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
    }
    auto d = open(job, 2);
    // Not a picture, so loading the background fails when printing.
    writeBytes(dir / "bad.png", "not a picture");
    d->Text3->setText(QString::fromStdString((dir / "bad.png").string()));
    // Ignore answers the picture error, so printing goes on without the picture.
    ui().queueAnswer(kvr::ui::vbIgnore);  // print without it
    EXPECT_TRUE(d->Print_Without_Showing_Form());
    ASSERT_FALSE(ui().shown().empty());
    EXPECT_NE(ui().shown().front().title.find("Printing"), std::string::npos);
    EXPECT_NE(pdfText(pdf).find("A-2"), std::string::npos);
}

TEST_F(PrintDialog, ExportsDelimitedTextHtmlAndWorkbook) {
    auto job = makeJob({"Name", "Value"}, 3);
    // Texts that need care: a comma, a double quote, a non-ASCII letter and a tab.
    job->Item("0")->setData(0, "a,b");
    job->Item("0")->setData(1, "say \"hi\"");
    job->Item("0")->setData(2, "caf\xC3\xA9");
    job->Item("1")->setData(0, "1.5");
    job->Item("1")->setData(1, "-2");
    job->Item("1")->setData(2, "x\ty");
    auto d = open(job, 3);
    const fs::path csv = dir / "Report.csv";
    // A leftover log that a successful export removes.
    writeBytes(dir / "Report.log", "old log");
    // Type 1 is comma-separated. Fields with a comma or quote are quoted with quotes doubled, and
    // é is written as the single byte 0xE9.
    ASSERT_TRUE(d->exportTo(csv.string(), 1));
    EXPECT_EQ(readBytes(csv), "Name,Value\r\n\"a,b\",1.5\r\n\"say \"\"hi\"\"\",-2\r\ncaf\xE9,x\ty\r\n");
    EXPECT_FALSE(fs::exists(dir / "Report.log"));  // deleted after success
    ASSERT_TRUE(d->exportTo((dir / "r.txt").string(), 2));
    // Type 2 is tab-separated, so the comma needs no quotes but the tab does.
    EXPECT_EQ(readBytes(dir / "r.txt"), "Name\tValue\r\na,b\t1.5\r\n\"say \"\"hi\"\"\"\t-2\r\ncaf\xE9\t\"x\ty\"\r\n");
    // Type 3 is HTML in windows-1252 with escaped quotes.
    ASSERT_TRUE(d->exportTo((dir / "r.html").string(), 3));
    const std::string html = readBytes(dir / "r.html");
    EXPECT_NE(html.find("charset=\"windows-1252\""), std::string::npos);
    EXPECT_NE(html.find("<th>Name</th><th>Value</th>"), std::string::npos);
    EXPECT_NE(html.find("<td>say &quot;hi&quot;</td>"), std::string::npos);
    // The workbook reads back to the cells of a plain csv.
    const fs::path xlsx = dir / "r.xlsx";
    // Type 0 is a workbook; unlike the text exports it keeps é in UTF-8.
    ASSERT_TRUE(d->exportTo(xlsx.string(), 0));
    EXPECT_EQ(readBytes(xlsx).substr(0, 2), "PK");
    const std::string back = runTool("xlsx2csv -n KVR '" + xlsx.string() + "'");
    EXPECT_EQ(back, "Name,Value\n\"a,b\",1.5\n\"say \"\"hi\"\"\",-2\ncaf\xC3\xA9,x\ty\n");
    const std::string sheet = runTool("unzip -p '" + xlsx.string() + "' xl/worksheets/sheet1.xml");
    // 1.5 is stored as a value.
    EXPECT_NE(sheet.find("<v>1.5</v>"), std::string::npos);  // a number, not a text
    EXPECT_EQ(headings(*d), (std::vector<std::string>{"Name", "Value"}));  // the preview layout is back
    // A folder that cannot be written: false, and no half-written file.
    const fs::path none = dir / "missing" / "r.csv";
    EXPECT_FALSE(d->exportTo(none.string(), 1));
    EXPECT_FALSE(fs::exists(none));
}

TEST_F(PrintDialog, ArraysRoadCopiesEveryRowWithARowLabel) {
    fPrintDialog d;
    // One-based arrays: row 0 and column 0 unused; two columns, three rows.
    const std::vector<std::vector<std::string>> headers = {{"E", "N"}};
    // Index 0 of widths and visible is unused, as the comment above says.
    const std::vector<double> widths = {0, 1200, 800};
    const std::vector<int> visible = {0, 1, 1};
    const std::vector<std::string> labels = {"", "P1", "P2", "P3"};
    const std::vector<std::vector<std::string>> cells = {
        {"", "", ""}, {"", "1", "2"}, {"", "3", "4"}, {"", "5", "6"}};
    d.Init_ColHeaders(headers, widths, visible, "T", "", "", true, false, false, "Point", labels, cells, 2, 3, {{""}},
                      1, 0, 0, 0, false, nullptr, true, 46);
    auto job = d.job();
    // The row labels become a column of their own under key "-1".
    ASSERT_TRUE(job->Exists("-1"));
    // The data move to zero-based indexes, so row 3 of cells becomes data(2).
    EXPECT_EQ(job->Item("-1")->data(2), "P3");
    EXPECT_EQ(job->Item("0")->data(0), "1");
    EXPECT_EQ(job->Item("1")->data(2), "6");
    EXPECT_EQ(job->Item("0")->Width, 1202);  // 1200 twips shown as "21.2" mm and taken back
    auto& g = d.volGrid->sheetModel();
    // In the preview the label column comes first, then E and N.
    EXPECT_EQ(g.Text(1, 3).toStdString(), "P3");
    EXPECT_EQ(g.Text(3, 3).toStdString(), "6");
}

TEST_F(PrintDialog, ACancelFromTheProgressBarAnswersNotPrinted) {
    auto job = makeJob({"Point", "East"}, 200);
    // Presses the progress bar's Cancel as soon as the print shows it.
    int pressed = 0;
    // An interval of 0 fires whenever the event loop is idle, including inside the print's own
    // event processing.
    QTimer presser;
    presser.setInterval(0);
    QObject::connect(&presser, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* bar = qobject_cast<QProgressDialog*>(w); bar && !bar->wasCanceled()) {
                bar->cancel();
                ++pressed;
            }
    });
    presser.start();
    const bool printed = Lib_Print::KVR_Grid_Print_Using_Dictionary(*job, "Volumes", "", "", true, false, false, "",
                                                                   200, 2, 1, 0, {{""}}, 0, 0, true, 46, nullptr, true);
    presser.stop();
    // Exactly one progress bar was shown and cancelled.
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(printed);
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
    // The print stopped at the page it had reached.
    ASSERT_TRUE(fs::exists(pdf));
    // Row 200, on the last page, was never printed.
    EXPECT_EQ(pdfText(pdf).find("Point-200"), std::string::npos);
}

TEST_F(PrintDialog, TheBackgroundPictureLiesBehindTheGridOnEveryPage) {
    // A plain blue picture, 400 by 250 pixels at 96 dots an inch.
    QImage picture(400, 250, QImage::Format_RGB32);
    picture.fill(QColor(40, 40, 220));
    // 3780 dots a metre is about 96 dpi. 400 × 250 pixels are then about 4.17 × 2.6 inches, or
    // about 208 × 130 pixels at 50 dpi.
    picture.setDotsPerMeterX(3780);
    picture.setDotsPerMeterY(3780);
    const fs::path file = dir / "blue.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
    auto job = makeJob({"Point", "East", "North"}, 150);
    auto d = open(job, 150);
    d->Text3->setText(QString::fromStdString(file.string()));
    ASSERT_TRUE(d->Print_Without_Showing_Form());
    // Each page is checked on its own at 50 dpi.
    const std::vector<QImage> pages = pdfPages(pdf, 50);
    ASSERT_GE(pages.size(), 2u);
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE("page " + num(static_cast<int>(i) + 1));
        // The picture shows at its size (about 208 by 130 pixels at 50 dpi)...
        const QRect box = boundingBoxOf(pages[i], isBlue);
        // The limits sit below 208 and 130 to allow for pixels lost at the picture's edges.
        EXPECT_GT(box.width(), 190);
        EXPECT_GT(box.height(), 115);
        // ...with the grid's black text and lines drawn over it.
        int ink = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QRgb c = pages[i].pixel(x, y);
                // Near-black pixels inside the blue box are grid text or lines printed over the
                // picture.
                if (qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60) ++ink;
            }
        EXPECT_GT(ink, 100);
    }
}

TEST_F(PrintDialog, TheWorkbookTakesTheSheetLayoutWhenAllIsSet) {
    auto job = makeJob({"Point", "Cut", "Fill"}, 2);
    job->Item("1")->setData(0, "12.5");
    job->Item("2")->setData(1, "-3");
    auto d = std::make_unique<fPrintDialog>();
    // One group line, "Volumes m3" over the second and third columns.
    d->Init_ColHeaders_Using_Dictionary(job, "Volumes", "", "", true, false, false, 3, 2, {{"Volumes m3"}}, 1, 1, 2,
                                        1, nullptr, true, 46);
    // The first table option must be set for the sheet layout to be used.
    ASSERT_TRUE(d->PrintTableOpt[0]->isChecked());
    const fs::path xlsx = dir / "s.xlsx";
    ASSERT_TRUE(d->exportTo(xlsx.string(), 0));
    auto parts = workbookParts(xlsx);
    pugi::xml_document sheet, styles, strings;
    ASSERT_TRUE(sheet.load_string(parts["xl/worksheets/sheet1.xml"].c_str()));
    ASSERT_TRUE(styles.load_string(parts["xl/styles.xml"].c_str()));
    // Its result is not asserted, so a workbook without shared strings leaves shared empty.
    strings.load_string(parts["xl/sharedStrings.xml"].c_str());
    std::vector<std::string> shared;
    for (auto si : strings.child("sst").children("si")) shared.push_back(si.child("t").text().get());
    // Each cell: its text (a number as "=value") and whether its format is
    // shaded grey and outlined.
    const auto xfs = styles.child("styleSheet").child("cellXfs");
    const auto fills = styles.child("styleSheet").child("fills");
    const auto borders = styles.child("styleSheet").child("borders");
    // Returns the nth child of that name, counting from 0, or a null node.
    const auto nth = [](pugi::xml_node parent, const char* name, int n) {
        for (auto c : parent.children(name))
            if (n-- == 0) return c;
        return pugi::xml_node();
    };
    std::map<std::string, std::pair<std::string, bool>> cells;
    for (auto row : sheet.child("worksheet").child("sheetData").children("row"))
        for (auto c : row.children("c")) {
            std::string text = c.child("v").text().get();
            // t="s" marks an index into the shared strings; any other non-empty value is a number
            // and gets "=" in front.
            if (std::string(c.attribute("t").value()) == "s") text = shared.at(std::stoul(text));
            else if (!text.empty()) text = "=" + text;
            const auto xf = nth(xfs, "xf", c.attribute("s").as_int());
            const std::string fill = nth(fills, "fill", xf.attribute("fillId").as_int())
                                         .child("patternFill").child("fgColor").attribute("rgb").value();
            const std::string edge =
                nth(borders, "border", xf.attribute("borderId").as_int()).child("left").attribute("style").value();
            // A cell counts as styled only with the grey FFC0C0C0 fill and a thin left border.
            cells[c.attribute("r").value()] = {text, fill == "FFC0C0C0" && edge == "thin"};
        }
    // Row 1 holds the group heading, row 2 the headings and rows 3 on the data. Only heading cells
    // are styled, and the numbers are stored as values.
    const std::map<std::string, std::pair<std::string, bool>> expected = {
        {"B1", {"Volumes m3", true}}, {"C1", {"", true}},
        {"A2", {"Point", true}},      {"B2", {"Cut", true}},    {"C2", {"Fill", true}},
        {"A3", {"Point-1", false}},   {"B3", {"=12.5", false}}, {"C3", {"Fill-1", false}},
        {"A4", {"Point-2", false}},   {"B4", {"Cut-2", false}}, {"C4", {"=-3", false}},
    };
    EXPECT_EQ(cells, expected);
    std::vector<std::string> merged;
    for (auto m : sheet.child("worksheet").child("mergeCells").children("mergeCell"))
        merged.push_back(m.attribute("ref").value());
    EXPECT_EQ(merged, std::vector<std::string>{"B1:C1"});
    // Read back, the workbook holds the cells of the csv.
    ASSERT_TRUE(d->exportTo((dir / "s.csv").string(), 1));
    // CRLF becomes LF to match xlsx2csv's output.
    const std::string csv = QString::fromStdString(readBytes(dir / "s.csv")).replace("\r\n", "\n").toStdString();
    EXPECT_EQ(runTool("xlsx2csv -n KVR " + quoted(xlsx.string())), csv);
}

TEST(PrintExportFaults, TheExportIsWholeOrNotAtAll) {
    TempDir dir;
    kvr::grid::SpreadModel grid;
    grid.setMaxCols(2);
    grid.setMaxRows(3);
    grid.setText(1, 0, "A");
    grid.setText(2, 0, "B");
    // Column 1 holds text and column 2 the numbers 1 to 3.
    for (int r = 1; r <= 3; ++r) grid.setText(1, r, "x"), grid.setText(2, r, QString::number(r));
    // Runs the same fault check for the comma-separated export and for the workbook, each over an
    // existing "old export".
    for (const char* name : {"r.csv", "r.xlsx"}) {
        const bool workbook = std::string(name) == "r.xlsx";
        kvr::test::SaveUnderTest s{dir.path(), {name}, true, [&] { writeBytes(dir / name, "old export"); },
                                   [&] {
                                       const std::string path = (dir / name).string();
                                       return workbook ? kvr::printing::exportWorkbook(grid, path, "KVR", "")
                                                       : kvr::printing::exportDelimited(grid, path, ',', "");
                                   }};
        // A workbook carries the time it was made: two exports of the same
        // cells a second apart differ in those bytes only.
        if (workbook) s.compared = [](const std::string&, const std::string& bytes) { return workbookContent(bytes); };
        kvr::test::checkSaveUnderFaults(s);
    }
}

TEST(PrintExportFaults, AFailedWorkbookKeepsTheOldExportAndLeavesNoScratch) {
    TempDir dir;
    kvr::grid::SpreadModel grid;
    grid.setMaxCols(1);
    grid.setMaxRows(1);
    grid.setText(1, 1, "x");
    const fs::path xlsx = dir / "r.xlsx", log = dir / "r.log";
    writeBytes(xlsx, "old export");
    // A name the workbook refuses for a sheet.
    EXPECT_FALSE(kvr::printing::exportWorkbook(grid, xlsx.string(), "a[b]", log.string()));
    std::map<std::string, std::string> files = folderFiles(dir.path());
    EXPECT_EQ(files.size(), 2u);  // the old export and the log, no scratch file
    EXPECT_EQ(files["r.xlsx"], "old export");
    EXPECT_NE(files["r.log"].find("failed"), std::string::npos);
    // The scratch file cannot be made: nothing written.
    kvr::io::ops::setHook([](kvr::io::ops::Call c, kvr::io::ops::Role, const fs::path&, size_t) {
        return c == kvr::io::ops::Call::Create ? kvr::io::ops::Fault{ENOSPC, 0} : kvr::io::ops::Fault{};
    });
    EXPECT_FALSE(kvr::printing::exportWorkbook(grid, xlsx.string(), "KVR", ""));
    // Cleared so that no later call or test sees the hook.
    kvr::io::ops::setHook(nullptr);
    files = folderFiles(dir.path());
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(files["r.xlsx"], "old export");
    // The workbook's scratch lies beside the export, never in the system's
    // temporary folder, where a killed export would leave it for good.
    std::vector<std::string> seen;
    // Records the folder of every created file without failing any.
    kvr::io::ops::setHook([&](kvr::io::ops::Call c, kvr::io::ops::Role, const fs::path& f, size_t) {
        if (c == kvr::io::ops::Call::Create) seen.push_back(f.parent_path().string());
        return kvr::io::ops::Fault{};
    });
    EXPECT_TRUE(kvr::printing::exportWorkbook(grid, xlsx.string(), "KVR", ""));
    kvr::io::ops::setHook(nullptr);
    EXPECT_EQ(seen, std::vector<std::string>{dir.str()});
    // After success the folder holds only the export and the earlier log, with no scratch file.
    EXPECT_EQ(folderFiles(dir.path()).size(), 2u);
}
