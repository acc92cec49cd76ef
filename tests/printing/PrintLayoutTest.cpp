/*
 * Tests the saving and loading of print layouts in ini files. getPrintLayoutKey maps a report kind
 * to a section name and a file under the global ProgramFolder. Load_PrintLayout applies a
 * section's entries to a PrintJob: order, headings, widths, visibility and the fit flag.
 * Save_PrintLayout replaces that section and keeps every other line. The tests also check escaping
 * of stored text, ExistsPrintColumns, and saving under injected file faults. Some tests change
 * ProgramFolder and the default QLocale, and the UI answer queue stands in for the user's choices
 * in error dialogs.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "Lib_Print.h"
#include "PrintColumn.h"
#include "PrintLayout.h"
#include "ProgramSettings.h"
#include "LIB_API.h"
#include "SaveFaults.h"
#include "TestSupport.h"

using namespace kvr::test;

using kvr::printing::PrintColumn;
using kvr::printing::PrintJob;
using namespace Lib_Print;

namespace {

// Columns "File", "Date", "Time", "User" under keys 0 to 3.
PrintJob historyJob() {
    // Each column has two heading rows and no data; its Width is not set here.
    PrintJob job;
    const char* names[4] = {"File", "Date", "Time", "User"};
    for (int k = 0; k < 4; ++k) {
        auto c = std::make_shared<PrintColumn>();
        c->Name = names[k];
        c->IndexKey = std::to_string(k);
        c->setNoColRows(2);
        c->setDisplayName(0, names[k]);
        c->setNoData(0);
        job.Add(c->IndexKey, c);
    }
    return job;
}

}  // namespace

TEST(PrintLayoutKey, EveryKindRangeNamesItsSectionAndFile) {
    // Every expected file is checked with this folder as its prefix.
    kvr::ProgramFolder = "/prog/";
    struct Case {
        int kind;
        const char* key;
        const char* file;
    } cases[] = {
        {1, "Last Print DTM_Coord Layout", "QUORVEL.ini"},   {2, "Last Print DTM_Obs Layout", "QUORVEL.ini"},
        {3, "Last Print Polar Layout", "QUORVEL.ini"},       {4, "Last Print Setting Out Layout", "QUORVEL.ini"},
        {5, "Last Print Compare Alignments Layout", "kvr.ini"}, {6, "Last Print Control Stations Layout", "kvr.ini"},
        {7, "Last Print Clearances Layout", "kvr.ini"},      {8, "Versine_Versine", "QUORVEL.ini"},
        {9, "Last Print poles Layout", "strand.ini"},        {10, "Last Print MidPoints Layout", "strand.ini"},
        {11, "Last Print Interval Layout", "strand.ini"},    {12, "Last Print Monitor Separation Layout", "sentry.ini"},
        {13, "Last Print Monitor Summary Layout", "sentry.ini"}, {14, "Last Print Monitor Layout", "sentry.ini"},
        {15, "Last Print Level Book Layout", "gradelog.ini"}, {16, "Last Print Sections Layout", "kvr.ini"},
        {17, "Last Print Sections SO Layout", "kvr.ini"},    {46, "Last Print History Layout", "kvr.ini"},
        {18, "Last Print 18", "kvr.ini"},                    {24, "Last Print 24", "kvr.ini"},
        {25, "Last Print 25", "kvr.ini"},                    {36, "Last Print 36", "kvr.ini"},
        {42, "Last Print 42", "kvr.ini"},                    {45, "Last Print 45", "kvr.ini"},
        {47, "Last Print 47", "kvr.ini"},                    {49, "Last Print 49", "kvr.ini"},
        {54, "Last Print 54", "kvr.ini"},                    {70, "Last Print 70", "kvr.ini"},
        {26, "Last Print Drainage 26", "culvert.ini"},       {35, "Last Print Drainage 35", "culvert.ini"},
        {44, "Last Print Drainage 44", "culvert.ini"},       {50, "Last Print Drainage 50", "culvert.ini"},
        {53, "Last Print Drainage 53", "culvert.ini"},       {77, "Last Print Drainage 77", "culvert.ini"},
        {80, "Last Print Drainage 80", "culvert.ini"},       {89, "Last Print Drainage 89", "culvert.ini"},
        {72, "Last Print Monitor 72", "sentry.ini"},         {76, "Last Print Monitor 76", "sentry.ini"},
        {19, "Last Print DTM Layout 19", "QUORVEL.ini"},     {23, "Last Print DTM Layout 23", "QUORVEL.ini"},
        {43, "Last Print DTM Layout 43", "QUORVEL.ini"},     {71, "Last Print DTM Layout 71", "QUORVEL.ini"},
        {0, "Last Print DTM Layout 0", "QUORVEL.ini"},       {90, "Last Print DTM Layout 90", "QUORVEL.ini"},
        {-5, "Last Print DTM Layout -5", "QUORVEL.ini"},
    };
    // A kind not placed in a named group falls back to "Last Print DTM Layout <kind>" in
    // QUORVEL.ini; this includes 0, 90 and -5.
    for (const auto& c : cases) {
        std::string key, file;
        getPrintLayoutKey(c.kind, key, file);
        EXPECT_EQ(key, c.key) << c.kind;
        EXPECT_EQ(file, std::string("/prog/") + c.file) << c.kind;
    }
}

TEST(PrintLayout, LoadAppliesEntriesInFileOrderAndReportsBadOnesUnderItsTitle) {
    TempDir dir;
    std::filesystem::copy_file(fixture("print_layouts/kvr.ini"), dir / "kvr.ini");
    // The load test later checks that loading leaves the file's bytes unchanged.
    const std::string before = readBytes(dir / "kvr.ini");
    PrintJob job = historyJob();
    // The preset 777 is not kept: the stored width that is no number loads as 1040.
    job.byNumber(2)->Width = 777;
    bool fit = true;
    // "Time" has too few fields and a width that is no number: the missing
    // field is reported and that step skipped.
    ui().queueAnswer(kvr::ui::vbIgnore);
    EXPECT_TRUE(Load_PrintLayout(job, "Last Print History Layout", (dir / "kvr.ini").string(), nullptr, "", fit));
    EXPECT_FALSE(fit);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_NE(ui().shown()[0].title.find("Load_PrintLayout"), std::string::npos);
    // User to position 0, File to 3, Date to 1: exchanges in the file's order.
    EXPECT_EQ(job.byNumber(0)->Name, "User");
    EXPECT_EQ(job.byNumber(1)->Name, "Date");
    EXPECT_EQ(job.byNumber(3)->Name, "File");
    const auto user = job.byNumber(0);
    EXPECT_EQ(user->DisplayName(0), "Operator");
    EXPECT_EQ(user->DisplayName(1), "Name");
    EXPECT_EQ(user->Width, 1500);
    EXPECT_FALSE(job.byNumber(3)->Visible);
    // A stored width of 0 also loads as 1040.
    EXPECT_EQ(job.byNumber(3)->Width, 1040);  // a stored 0
    EXPECT_EQ(job.byNumber(1)->Width, 900);   // 900.5 rounds to even
    EXPECT_EQ(job.byNumber(2)->Name, "Time");
    EXPECT_EQ(job.byNumber(2)->Width, 1040);  // "abc" is no number
    EXPECT_EQ(readBytes(dir / "kvr.ini"), before);
    // No section: false, and nothing read.
    fit = true;
    // A section missing from the file returns false and leaves fit as it was.
    EXPECT_FALSE(Load_PrintLayout(job, "Last Print 18", (dir / "kvr.ini").string(), nullptr, "", fit));
    EXPECT_TRUE(fit);
}

// The sample's settings file keeps the history report's layout: it loads
// into the report's six columns, and saving them again writes the file back
// byte for byte.
TEST(PrintLayout, TheSampleKeepsTheHistoryReportsLayout) {
    TempDir dir;
    std::filesystem::copy_file(samplesFolder() / "support" / "kvr.ini", dir / "kvr.ini");
    const std::string file = (dir / "kvr.ini").string();
    const std::string before = readBytes(dir / "kvr.ini");
    PrintJob job;
    const char* names[6] = {"File", "Date", "Time", "User", "Event", "Detail"};
    for (int k = 0; k < 6; ++k) {
        auto c = std::make_shared<PrintColumn>();
        c->Name = names[k];
        c->IndexKey = std::to_string(k);
        c->setNoColRows(1);
        c->setDisplayName(0, names[k]);
        c->Width = 1000;
        job.Add(c->IndexKey, c);
    }
    bool fit = false;
    ASSERT_TRUE(Load_PrintLayout(job, "Last Print History Layout", file, nullptr, "", fit));
    // No dialog is shown, so no entry in the sample counts as bad.
    EXPECT_TRUE(ui().shown().empty());
    EXPECT_TRUE(fit);
    const int widths[6] = {1800, 1300, 1000, 1800, 2200, 3600};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(job.byNumber(k)->Name, names[k]);
        EXPECT_EQ(job.byNumber(k)->Width, widths[k]) << names[k];
        EXPECT_TRUE(job.byNumber(k)->Visible) << names[k];
    }
    EXPECT_EQ(job.byNumber(5)->DisplayName(0), "Details");
    // Kind 46 is the history report's kind in the key table.
    Save_PrintLayout(46, job, "Last Print History Layout", file, "", fit);
    EXPECT_EQ(readBytes(dir / "kvr.ini"), before);
}

TEST(PrintLayout, SaveReplacesTheSectionKeepsOtherLinesAndReadsBackAnyText) {
    TempDir dir;
    std::filesystem::copy_file(fixture("print_layouts/kvr.ini"), dir / "kvr.ini");
    const std::string file = (dir / "kvr.ini").string();
    PrintJob job = historyJob();
    auto odd = job.byNumber(1);
    // The name holds spaces, "=" and a comma. The reloaded job below uses the name without its
    // outer spaces so that the entry is still found.
    odd->Name = " a=b, c ";
    odd->setDisplayName(0, "");
    odd->setDisplayName(1, "x,y|z\\q");
    odd->Width = 1234;
    odd->Visible = false;
    job.byNumber(2)->Width = 0;
    // A German default locale writes decimal commas, yet the expected lines keep "1000.000" with a
    // point.
    QLocale::setDefault(QLocale(QLocale::German));
    Save_PrintLayout(46, job, "Last Print History Layout", file, "", true);
    // The C locale is restored so that later tests format numbers as before.
    QLocale::setDefault(QLocale::c());
    const std::string saved = readBytes(dir / "kvr.ini");
    EXPECT_NE(saved.find("keep=this line"), std::string::npos);
    EXPECT_NE(saved.find("also=kept"), std::string::npos);
    // Entries of the old section that the job has no column for are dropped.
    EXPECT_EQ(saved.find("Ghost"), std::string::npos);
    EXPECT_NE(saved.find("File=File|,1000.000,-1,0"), std::string::npos);
    EXPECT_NE(saved.find("Fit To Print=True"), std::string::npos);
    EXPECT_NE(saved.find("Time=Time|,0.000,-1,2"), std::string::npos);

    PrintJob back = historyJob();
    back.byNumber(1)->Name = "a=b, c";
    bool fit = false;
    EXPECT_TRUE(Load_PrintLayout(back, "Last Print History Layout", file, nullptr, "", fit));
    EXPECT_TRUE(fit);
    const auto c = back.byNumber(1);
    EXPECT_EQ(c->DisplayName(0), "");
    EXPECT_EQ(c->DisplayName(1), "x,y|z\\q");
    EXPECT_EQ(c->Width, 1234);
    EXPECT_FALSE(c->Visible);
    // A saved width of 0 loads back as 1040.
    EXPECT_EQ(back.byNumber(2)->Width, 1040);
    // Kind -1 writes nothing.
    Save_PrintLayout(-1, job, "Last Print History Layout", file, "", false);
    EXPECT_EQ(readBytes(dir / "kvr.ini"), saved);
}

TEST(PrintLayout, EscapesReadBackAndOlderTextsKeepTheirBackslashes) {
    // Each text must survive an escape followed by an unescape.
    for (const std::string t : {"plain", "a,b", "p|q", "k=v", "back\\slash", "\\zz", "  lead", "trail  "})
        EXPECT_EQ(unescapeLayoutText(escapeLayoutText(t, true)), t) << t;
    // A backslash that starts no escape is kept as it is.
    EXPECT_EQ(unescapeLayoutText("C:\\jobs"), "C:\\jobs");
    // Spaces at either end are written as "\20"; the inner space stays.
    EXPECT_EQ(escapeLayoutText(" a b ", true), "\\20a b\\20");
}

TEST(PrintLayout, QuorvelIniIsFoundInAnyLetterCase) {
    TempDir dir;
    // The file name is lower case with an upper-case extension, while the key table names
    // QUORVEL.ini.
    writeBytes(dir / "quorvel.INI", "[Last Print DTM Layout 71]\r\nX Start=X,1000.000,0,0\r\n");
    kvr::ProgramFolder = dir.str() + "/";
    std::string key, file;
    getPrintLayoutKey(71, key, file);
    PrintJob job;
    auto c = std::make_shared<PrintColumn>();
    c->Name = "X Start";
    c->IndexKey = "0";
    c->setNoColRows(1);
    job.Add("0", c);
    bool fit = false;
    EXPECT_TRUE(Load_PrintLayout(job, key, file, nullptr, "", fit));
    EXPECT_FALSE(c->Visible);
}

TEST(PrintLayout, ExistsPrintColumnsIgnoresCaseAndBlanks) {
    PrintJob job = historyJob();
    job.byNumber(3)->Name = "  User ";
    std::string key = "unchanged";
    // On a match the column's key is written to key; on a miss key is left alone.
    EXPECT_TRUE(ExistsPrintColumns(job, "user", key));
    EXPECT_EQ(key, "3");
    key = "unchanged";
    EXPECT_FALSE(ExistsPrintColumns(job, "nobody", key));
    EXPECT_EQ(key, "unchanged");
}

// Saving a layout under a failing file call: the settings file holds the
// old layout or the new one, every other line kept, and a failure is reported.
TEST(PrintLayoutFaults, TheLayoutIsWrittenWholeOrNotAtAll) {
    TempDir dir;
    const std::string file = (dir / "kvr.ini").string();
    const std::string old = readBytes(fixture("print_layouts/kvr.ini"));
    // The first lambda restores the old file before each run. The second saves and returns true
    // only when no failure was reported and both the unrelated line and the new Time entry read
    // back.
    kvr::test::checkSaveUnderFaults(
        {dir.path(), {"kvr.ini"}, true, [&] { writeBytes(dir / "kvr.ini", old); },
         [&] {
             PrintJob job = historyJob();
             ui().queueAnswer(kvr::ui::vbAbort);  // the answer to a reported failure
             Save_PrintLayout(46, job, "Last Print History Layout", file, "", true);
             // The queued answer is used up only when a failure dialog appears, so none pending
             // means a failure was reported.
             const bool reported = ui().pendingAnswers() == 0;
             // The queue is cleared so that the next faulted run starts empty.
             ui().reset();
             return !reported && LIB_API::getIniString("Other", "keep", file, "", 1024) == "this line" &&
                    LIB_API::getIniString("Last Print History Layout", "Time", file, "", 1024) == "Time|,1000.000,-1,2";
         }});
}
