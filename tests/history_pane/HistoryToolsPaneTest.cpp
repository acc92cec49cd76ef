// The history tools through the file dialog's history pane: Search fills the
// Results sheet and keeps its settings, Archive moves events into the
// archive named in its dialog, Undo Archive merges a backup back, and Print
// hands the shown sheet to the list printing service.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfWriter>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <filesystem>
#include <memory>
#include <string>

#include "HistoryArchive.h"
#include "HistoryBytes.h"
#include "HistoryEventTypes.h"
#include "HistoryFile.h"
#include "HistoryLoad.h"
#include "HistoryOptions.h"
#include "HistoryPaneWiring.h"
#include "HistoryTools.h"
#include "JobSettings.h"
#include "ListReports.h"
#include "ModalDriver.h"
#include "ProgramSettings.h"
#include "RtDate.h"
#include "RtText.h"
#include "SelectorDlg.h"
#include "SpreadGrid.h"
#include "TestSupport.h"
#include "frmHistoryArcive.h"
#include "frmSearchHistory.h"
#include "frm_KVR_FileOpen.h"

using namespace Lib_History;
using kvr::file_dialogs::frm_KVR_FileOpen;
using kvr::ui::SpreadGrid;
using kvr::test::ui;
namespace fs = std::filesystem;

namespace {

// Builds a date-time serial for a whole date and time. The same helper writes the events and
// checks the dialogs' dates, so the comparisons can be exact.
double at(int y, int mo, int d, int h, int mi, int s) {
    return kvr::rt::combineDateTime(kvr::rt::DateSerial(y, mo, d), kvr::rt::TimeSerial(h, mi, s));
}

// What the list printing service was handed.
struct Recording final : Lib_Listview::ListPrintService {
    int calls = 0;
    std::string title, project, sub;
    int16_t layout = 0;
    int32_t columns = 0;
    int sheet = 0;
    std::vector<QString> headings;
    std::vector<std::vector<QString>> rows;
    bool printListView(SpreadGrid& grid, const std::string& t, const std::string& p, const std::string& s, int16_t l,
                       int32_t c) override {
        ++calls;
        // Records the sheet the grid is on when handed over, so a test can tell which sheet was
        // printed.
        title = t, project = p, sub = s, layout = l, columns = c, sheet = grid.Sheet();
        headings.clear();
        rows.clear();
        // Headings are trimmed so the check does not depend on any padding in the header text.
        for (int col = 1; col <= c; ++col) headings.push_back(grid.Text(col, 0).trimmed());
        for (int r = 1; r <= grid.MaxRows(); ++r) {
            rows.emplace_back();
            // Only the first c columns are read, so with c of 6 the hidden key column is never
            // copied.
            for (int col = 1; col <= c; ++col) rows.back().push_back(grid.Text(col, r));
        }
        return true;
    }
};

// Each test gets a job folder that holds site.ini and History.bin written by hand, a support
// folder as ProgramFolder, and the pane registered with the file dialog.
struct Tools : ::testing::Test {
    kvr::test::ConfigDirScope config;
    kvr::test::TempDir dir;
    std::string job;
    void SetUp() override {
        fs::create_directories(dir / "support");
        job = (dir / "job").string();
        fs::create_directories(job);
        kvr::ProgramFolder = (dir / "support").string() + "/";
        kvr::JobFolder = job;
        kvr::ContractName = "site";
        kvr::OperatorName = "Ann";
        Load_History_DisplayOptions();
        using historytest::event;
        using historytest::recordOf;
        // The [History Files] keys use the lower-cased job folder path. They map survey.gpf and
        // plan.pdf to file indices 0 and 1, and the two users to 0 and 1.
        const std::string folder = kvr::rt::LCase(job);
        kvr::test::writeBytes(fs::path(job) / "site.ini", "[History Files]\r\n" + folder + "/survey.gpf=0\r\n" + folder +
                                                              "/plan.pdf=1\r\n[History Users]\r\nann on pc=0\r\nbob on pc=1\r\n");
        // Three records in date order: the survey note on 1 February 10:00, the plan export on 3
        // February 12:00:00 and the survey import on 1 March 09:00.
        kvr::test::writeBytes(fs::path(job) / "History.bin",
                              historytest::header(2) +
                                  recordOf(event(0, 0, GroupNote, 0, at(2024, 2, 1, 10, 0, 0), "check levels")) +
                                  recordOf(event(1, 1, GroupExport, 2, at(2024, 2, 3, 12, 0, 0), "to the client")) +
                                  recordOf(event(0, 0, GroupImport, 6, at(2024, 3, 1, 9, 0, 0), "from the logger")));
        // The in-memory history is emptied, so the rows the pane shows come from the files above.
        ClearHistory();
        registerHistoryPane();
    }
    // Opens the dialog in open mode on the job folder. Processing events after show lets the pane
    // fill before a test reads the grid.
    std::unique_ptr<frm_KVR_FileOpen> open() {
        auto w = std::make_unique<frm_KVR_FileOpen>();
        w->setSet_Mode_As_Save_File(false);
        w->setCaption("Open File");
        w->setFileTypes("All Files (*.*)|*.*");
        w->setFilePath(job + "/");
        w->resize(900, 700);
        w->show();
        QApplication::processEvents();
        return w;
    }
    // Looks up a toolbar action by its object name and returns nullptr when there is none, so a
    // caller can assert before it dereferences.
    static QAction* button(frm_KVR_FileOpen& w, const char* key) {
        for (QAction* a : w.HistoryToolbar->actions())
            if (a->objectName() == key) return a;
        return nullptr;
    }
    // Counts the rows whose Date is filled, because an empty sheet still keeps one blank row; the
    // call also leaves the grid on that sheet.
    static int rowsOf(SpreadGrid& grid, int sheet) {
        grid.setSheet(sheet);
        int n = 0;
        for (int r = 1; r <= grid.MaxRows(); ++r)
            if (!grid.Text(2, r).isEmpty()) ++n;
        return n;
    }
};

}  // namespace

TEST_F(Tools, SearchFillsTheResultsSheetAndKeepsItsSettings) {
    auto w = open();
    SpreadGrid& grid = *w->ListHistory;
    ASSERT_EQ(rowsOf(grid, 1), 3);
    grid.setSheet(1);
    kvr::test::onModal<frmSearchHistory>([](frmSearchHistory* d) {
        // OK stays disabled until a criterion is both ticked and given text.
        EXPECT_FALSE(d->OK_Button->isEnabled());
        EXPECT_FALSE(d->SearchForBox[0]->isEnabled());
        d->setSearchChk(SearchUsers, true);
        EXPECT_TRUE(d->SearchForBox[SearchUsers]->isEnabled());
        EXPECT_FALSE(d->OK_Button->isEnabled());  // ticked but no text
        // The padded, upper-case " ANN " finds both rows of "ann on pc" (the note and the import),
        // so the match ignores the spaces and the case.
        d->SearchForBox[SearchUsers]->setText(" ANN ");
        EXPECT_TRUE(d->OK_Button->isEnabled());
        d->OK_Button->click();
    });
    button(*w, "search")->trigger();
    EXPECT_EQ(grid.ActiveSheet(), 3);
    ASSERT_EQ(rowsOf(grid, 3), 2);
    grid.setSheet(3);
    for (int r = 1; r <= 2; ++r) {
        EXPECT_EQ(grid.Text(4, r), "ann on pc");
        EXPECT_TRUE(grid.BackColor(5, r).isValid());
    }
    // The dialog opens with the last search's criteria; the date rules.
    kvr::test::onModal<frmSearchHistory>([](frmSearchHistory* d) {
        EXPECT_TRUE(d->SearchChk(SearchUsers));
        EXPECT_EQ(d->SearchForBox[SearchUsers]->text(), " ANN ");
        // Between dates is preset, with the two dates set to the first and last loaded events.
        EXPECT_EQ(d->Combo3->currentIndex(), BetweenDates);
        EXPECT_EQ(d->Search_For_Date1(), at(2024, 2, 1, 10, 0, 0));  // the loaded history's range
        EXPECT_EQ(d->Search_For_Date2(), at(2024, 3, 1, 9, 0, 0));
        EXPECT_FALSE(d->DTPicker1->isEnabled());
        // Before takes the last event's time as its date, and After takes the first event's time.
        d->Combo3->setCurrentIndex(BeforeDate);
        EXPECT_EQ(d->MethodLabel->text(), "Before");
        EXPECT_TRUE(d->DTPicker2->isHidden());
        EXPECT_EQ(d->Search_For_Date1(), at(2024, 3, 1, 9, 0, 0));
        d->Combo3->setCurrentIndex(AfterDate);
        EXPECT_EQ(d->Search_For_Date1(), at(2024, 2, 1, 10, 0, 0));
        d->setSearchChk(SearchUsers, false);
        d->setSearchChk(SearchDateTime, true);
        EXPECT_TRUE(d->DTPicker1->isEnabled());
        // With After and a cutoff of 12:00:30 on 3 February, the export at 12:00:00 is still
        // listed, so an event in the cutoff's minute is not cut off.
        d->DTPicker1->setDateTime(QDateTime(QDate(2024, 2, 3), QTime(12, 0, 30)));
        d->OK_Button->click();
    });
    button(*w, "search")->trigger();
    ASSERT_EQ(rowsOf(grid, 3), 2);  // the second search's rows only, in the History sheet's order
    grid.setSheet(3);
    // The rows follow the History sheet's newest-first order, so the 1 March import comes before
    // the 3 February export.
    EXPECT_EQ(grid.Text(6, 1), "from the logger");
    EXPECT_EQ(grid.Text(6, 2), "to the client");
    // Nothing found: the History sheet again and the message.
    kvr::test::onModal<frmSearchHistory>([](frmSearchHistory* d) {
        d->setSearchChk(SearchDateTime, false);
        d->setSearchChk(SearchEvents, true);
        d->SearchForBox[SearchEvents]->setText("nowhere");
        d->OK_Button->click();
    });
    button(*w, "search")->trigger();
    EXPECT_EQ(grid.ActiveSheet(), 1);
    ASSERT_FALSE(ui().shown().empty());
    EXPECT_EQ(ui().shown().back().text, "Nothing Found");
    EXPECT_EQ(ui().shown().back().title, "Search History");
    // The failed search leaves no filled rows on Results.
    EXPECT_EQ(rowsOf(grid, 3), 0);
    // Cancel searches and stores nothing.
    kvr::test::onModal<frmSearchHistory>([](frmSearchHistory* d) {
        d->SearchForBox[SearchEvents]->setText("changed");
        d->Cancel_Button->click();
    });
    button(*w, "search")->trigger();
    // Cancel keeps the settings of the last search confirmed with OK, not the text just typed.
    EXPECT_EQ(readSearchSettings().texts[SearchEvents], "nowhere");
}

TEST_F(Tools, TheArchiveDialogsBoxesAndLimits) {
    // Loads the job's history first, so the archive dialog finds the job folder for its default
    // file name.
    LoadFolderHistory();
    frmHistoryArcive d;
    EXPECT_EQ(d.windowTitle(), "Archive History");
    EXPECT_EQ(d.SaveTo(), job + "/History_Backup.bin");
    EXPECT_TRUE(d.OKButton->isEnabled());
    d.FileName->clear();
    EXPECT_FALSE(d.OKButton->isEnabled());
    EXPECT_FALSE(d.importButton->isEnabled());  // no tracking.inf
    EXPECT_TRUE(d.TimePanel->isHidden());
    EXPECT_EQ(d.Combo1->currentText(), "Events Before");
    struct Row {
        QLineEdit* box;
        const char* typed;
        const char* left;
    } rows[] = {{d.HourBox, "25", "23"}, {d.MinuteBox, "75", "59"}, {d.DayBox, "500", "500"}, {d.HourBox, "", ""}};
    for (const Row& r : rows) {
        r.box->setText(r.typed);
        // setText does not emit editingFinished, so the signal is emitted by hand to run the box's
        // check.
        emit r.box->editingFinished();
        EXPECT_EQ(r.box->text(), r.left) << r.typed;
    }
    double days = 0, hours = 0, minutes = 0;
    // The days and minutes come back as typed and capped: 500 and 59.
    d.Return_Time_OlderorNewerThan(days, hours, minutes);
    EXPECT_EQ(days, 500);
    EXPECT_EQ(minutes, 59);
    d.DTPicker1->setDate(QDate(2024, 2, 2));
    d.DTPicker2->setTime(QTime(7, 8, 9));
    EXPECT_EQ(d.Return_Time_Modified(), at(2024, 2, 2, 7, 8, 9));
    EXPECT_FALSE(d.Apply_to_All());
    EXPECT_TRUE(d.Remove_Sequential());
    kvr::test::writeBytes(fs::path(job) / "tracking.inf", "[tracking]\r\nsurvey.gpf=01/01/2024,cy,old note\r\n");
    frmHistoryArcive d2;
    EXPECT_TRUE(d2.importButton->isEnabled());
    // Yes is queued for the prompt the import asks, so no real message box blocks the test.
    ui().queueAnswer(kvr::ui::vbYes);
    d2.importButton->trigger();
    EXPECT_FALSE(d2.importButton->isEnabled());
    // Each import adds one event: the count is 4 after this import and 5 after the next one.
    EXPECT_EQ(HistoryEventCount, 4);
    // An entry that is not imported stays in tracking.inf after Yes, and the
    // button with it.
    const fs::path tracking = fs::path(job) / "tracking.inf";
    kvr::test::writeBytes(tracking, "[tracking]\r\nsurvey.gpf=02/01/2024,cy,new note\r\nbad.gpf=02/01/2024\r\n");
    frmHistoryArcive d3;
    // The answers are used in the order of the prompts; the last one, Yes, answers the delete
    // prompt checked below.
    ui().queueAnswer(kvr::ui::vbOK);
    ui().queueAnswer(kvr::ui::vbYes);
    d3.importButton->trigger();
    EXPECT_EQ(ui().shown().back().text,
              "Delete the imported entries from Tracking.inf ?\r\nYes leaves Tracking.inf holding only the entry that "
              "was not imported.");
    EXPECT_TRUE(d3.importButton->isEnabled());
    // Only the entry that was not imported stays, and because the file still holds an entry, the
    // import button stays enabled.
    EXPECT_EQ(kvr::test::readBytes(tracking), "[tracking]\r\nbad.gpf=02/01/2024\r\n");
    EXPECT_EQ(HistoryEventCount, 5);
}

TEST_F(Tools, ArchiveThenUndoArchiveThroughThePane) {
    auto w = open();
    SpreadGrid& grid = *w->ListHistory;
    // The archive name contains a space, which the selector dialog later shows as the bare file
    // name.
    const std::string archive = job + "/old events.bin";
    kvr::test::onModal<frmHistoryArcive>([&](frmHistoryArcive* d) {
        d->FileName->setText(QString::fromStdString(archive));
        // The cutoff is 3 February 12:00:30, which archives the 1 February note only.
        d->DTPicker1->setDate(QDate(2024, 2, 3));
        d->DTPicker2->setTime(QTime(12, 0, 30));
        d->OKButton->click();
    });
    button(*w, "archive")->trigger();
    // The new archive becomes the current archive, which Undo Archive then offers.
    EXPECT_EQ(currentArchiveName(), archive);
    ASSERT_TRUE(fs::exists(archive));
    // The note of 1 February goes; the export in the cutoff's minute stays.
    EXPECT_EQ(rowsOf(grid, 1), 2);  // the pane shows what History.bin keeps
    EXPECT_EQ(HistoryEventCount, 3);  // a blank lead record and two events

    kvr::test::onModal<SelectorDlg>([](SelectorDlg* d) {
        EXPECT_EQ(d->windowTitle(), "Restore History Backup");
        EXPECT_EQ(d->Prompt->text(), "Select Backup to restore:");
        ASSERT_EQ(d->ItemList->count(), 1);
        EXPECT_EQ(d->ItemList->currentItem()->text(), "old events.bin");
        d->OKButton->click();
    });
    button(*w, "undoarchive")->trigger();
    EXPECT_EQ(rowsOf(grid, 1), 3);
    // Cancel merges nothing.
    const std::string bytes = kvr::test::readBytes(fs::path(job) / "History.bin");
    kvr::test::onModal<SelectorDlg>([](SelectorDlg* d) { d->CancelButton->click(); });
    button(*w, "undoarchive")->trigger();
    EXPECT_EQ(kvr::test::readBytes(fs::path(job) / "History.bin"), bytes);
}

TEST_F(Tools, PrintHandsTheShownSheetToTheListPrintingService) {
    auto service = std::make_shared<Recording>();
    // Registering a service before the dialog opens leaves Print enabled.
    Lib_Listview::setListPrintService(service);
    auto w = open();
    QAction* print = button(*w, "print");
    ASSERT_TRUE(print->isEnabled());
    SpreadGrid& grid = *w->ListHistory;
    grid.setActiveSheet(2);
    // Changing the name after opening shows that the project line reads the name at print time.
    kvr::ContractName = "Site";
    print->trigger();
    ASSERT_EQ(service->calls, 1);
    // A sheet other than History adds its name to the title.
    EXPECT_EQ(service->title, "\r\nHistory Report - Notes\r\n");
    EXPECT_EQ(service->project, "\r\n\tProject: SiteOperator: Ann\r\n");
    EXPECT_EQ(service->sub.substr(0, 9), "\r\n\tDate: ");
    // The length is 9 for the prefix, 19 for the date-time stamp and 2 for the closing CR LF.
    EXPECT_EQ(service->sub.size(), 9 + 19 + 2u);
    EXPECT_EQ(service->layout, 46);
    // Six columns are handed over, so the hidden key column is left out of the print.
    EXPECT_EQ(service->columns, 6);
    EXPECT_EQ(service->sheet, 2);
    EXPECT_EQ(service->headings, (std::vector<QString>{"File", "Date", "Time", "User", "Event", "Detail"}));
    ASSERT_EQ(service->rows.size(), 1u);
    // Index 5 is the Detail column, which holds the one note with text on Notes.
    EXPECT_EQ(service->rows[0][5], "check levels");
    grid.setActiveSheet(1);
    print->trigger();
    // The History sheet gets the title without a sheet name and all three rows.
    EXPECT_EQ(service->title, "\r\nHistory Report\r\n");
    EXPECT_EQ(service->rows.size(), 3u);
}

TEST_F(Tools, APdfPrintOfASmallSheetShowsItsRows) {
    // A service that lays the handed columns out on a PDF page, as the list
    // printing service does, to read the report back.
    struct PdfService final : Lib_Listview::ListPrintService {
        QString file;
        bool printListView(SpreadGrid& grid, const std::string& title, const std::string& project,
                           const std::string& sub, int16_t, int32_t columns) override {
            // Coordinates are given in the writer's device units, so text lines sit 250 units
            // apart and columns 1400 units apart.
            QPdfWriter pdf(file);
            QPainter p(&pdf);
            QFont f = p.font();
            f.setPointSize(8);
            p.setFont(f);
            int y = 300;
            // The text is simplified, which collapses the CR LF and tab padding so each header
            // line draws as one line.
            for (const std::string& t : {title, project, sub}) {
                p.drawText(200, y, QString::fromStdString(t).simplified());
                y += 250;
            }
            // Row 0 is drawn too, so the headings appear above the data.
            for (int r = 0; r <= grid.MaxRows(); ++r, y += 250)
                for (int c = 1; c <= columns; ++c) p.drawText(200 + (c - 1) * 1400, y, grid.Text(c, r));
            return true;
        }
    };
    auto service = std::make_shared<PdfService>();
    service->file = QString::fromStdString((dir / "report.pdf").string());
    Lib_Listview::setListPrintService(service);
    auto w = open();
    button(*w, "print")->trigger();
    QProcess text;
    // The pdftotext tool writes the text of the page, laid out, to its standard output ("-").
    text.start("pdftotext", {"-layout", service->file, "-"});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains("History Report")) << out.toStdString();
    // The fixture's lower-case contract name appears here, because this test does not change it.
    EXPECT_TRUE(out.contains("Project: siteOperator: Ann")) << out.toStdString();
    // The 1 February note's date appears in dd/mm/yyyy form, as the grid shows it.
    for (const char* cell : {"check levels", "to the client", "from the logger", "01/02/2024", "bob on pc"})
        EXPECT_TRUE(out.contains(cell)) << cell;
}
