/*
 * Tests the reader of field-book data files and the reduction of their observations to
 * coordinates. Book holds the arrays one read fills and passes them, with its count and note
 * state, to BIGPDFIN::ReadPsionDataFile; its note helper reads notes back through
 * BIGGPFIN::GetPointNote. The reading tests check record flags, labels, heights, dates and notes,
 * plus the message boxes recorded by the test UI, whose queued answers steer the reader's
 * questions. The reduction tests either build lines by hand through reduce or pass a Book's arrays
 * to BIGCNVRT::ConvertObservations, then compare the coordinates with worked values.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cmath>
#include <locale>
#include <numbers>

#include "BIGCNVRT.h"
#include "BIGPDFIN.h"
#include "JobSettings.h"
#include "PointNotes.h"
#include "RtDate.h"
#include "RtNumber.h"
#include "CommaDecimalLocale.h"
#include "TestSupport.h"

using BIGPDFIN::PdfReadResult;
using DirectXHelper::ModelPointRecord;
using kvr::test::ui;

namespace {

// Record-type bits as the reader sets them. Flags are compared as whole values, so a record holds
// its type bits plus Notes only when notes were kept. Backsight equals Station and Reference
// together (0x4000000 | 0x8000000).
constexpr int32_t Notes = 0x2000000, Station = 0x4000000, Reference = 0x8000000, Backsight = 0xC000000,
                  Observed = 0x30000000;

// Owns the output of one read. count starts at -1 and noteColumns at 1, and a read overwrites
// both; for fieldbook.pdf they become 16 and 3.
struct Book {
    kvr::PagedArray<ModelPointRecord> records;
    kvr::PagedArray<DirectXHelper::FieldObservation> observations;
    kvr::PagedArray<std::string> labels;
    DirectXHelper::PointNoteTable notes;
    int32_t count = -1, noteCount = 0, noteColumns = 1;
    bool completed = false;

    // Arguments follow the reader's own order. The 0.0 before noteColumns is the same in every
    // test. With keepNotes false the reader leaves noteCount at 0 and sets no Notes bit.
    PdfReadResult read(const std::string& name, bool keepNotes = true, kvr::ui::KVR_Progometer* p = nullptr) {
        return BIGPDFIN::ReadPsionDataFile(name, records, observations, labels, count, notes, noteCount, p, keepNotes,
                                           completed, 0.0, noteColumns);
    }
    // n is a 1-based note column. For a field-book point, column 1 holds the date text and later
    // columns hold the fields after it.
    std::string note(int32_t point, int n) const { return BIGGPFIN::GetPointNote(notes, noteCount, point, n); }
};

std::string fixture(const char* name) { return kvr::test::fixture(std::string("pdf/") + name).string(); }

// Seconds are fixed at 0. The time serial is a fraction of a day added to the date serial, so
// results are compared within 1e-9 rather than exactly.
double dateOf(int y, int m, int d, int h, int mi) {
    return kvr::rt::combineDateTime(kvr::rt::DateSerial(y, m, d), kvr::rt::TimeSerial(h, mi, 0));
}

}  // namespace

TEST(FieldDataFile, FieldBookRecordsFlagsLabelsHeightsDatesAndNotes) {
    Book b;
    ASSERT_EQ(b.read(fixture("fieldbook.pdf")), PdfReadResult::Read);
    EXPECT_TRUE(b.completed);
    ASSERT_EQ(b.count, 16);
    struct {
        int32_t flag;
        const char* label;  // record label (the point number)
        const char* text;   // point label text
        float height;
    } const want[] = {
        {Station, "1", "ST1", 1.5f},        {Reference, "2", "RO1", 0.0f},        {Backsight, "", "3RO1", 1.5f},
        {Observed, "4", "TP", 1.8f},        {Observed, "5", "TP", 1.8f},          {Observed, "6", "FH", 2.0f},
        {Observed, "7", "FH LAT=1.5 LOS=-0.5", 1.7f}, {Observed, "8", "GND", -999.0f}, {Observed, "9", "GND", 1.5f},
        {Station, "10", "ST2", 1.6f},       {Reference, "11", "ST1", 0.0f},       {Backsight, "", "12ST1", 1.5f},
        {Observed, "13", "TP", 1.5f},       {Observed, "14", "TP", 1.5f},         {Observed, "15", "EDGE", 1.5f},
        {Observed, "16", "EDGE lat=-2 los=1", 1.5f},
    };
    // The record arrays are 1-based and want is 0-based, hence n - 1.
    for (int n = 1; n <= 16; ++n) {
        const auto& w = want[n - 1];
        // Every record carries the Notes bit because notes are kept by default.
        EXPECT_EQ(b.records[n].flag, w.flag | Notes) << n;
        // Backsight lines have an empty point number. Their label text is the point number and
        // label run together, as in "3RO1".
        EXPECT_EQ(b.records[n].PtNo, w.label) << n;
        EXPECT_EQ(b.labels[n], w.text) << n;
        EXPECT_EQ(b.records[n].Target, w.height) << n;
    }
    EXPECT_DOUBLE_EQ(b.observations[4].horizontal, 0.8);
    EXPECT_DOUBLE_EQ(b.observations[4].vertical, 1.55);
    EXPECT_DOUBLE_EQ(b.observations[4].Slope, 25.5);
    // A leading weekday is ignored; a date that is none gives the default.
    EXPECT_NEAR(b.records[1].Dat, dateOf(2001, 3, 12, 10, 15), 1e-9);
    EXPECT_NEAR(b.records[2].Dat, dateOf(2001, 3, 12, 10, 16), 1e-9);
    // Point 9's date text is not a date, so Dat keeps the default of 0.0.
    EXPECT_EQ(b.records[9].Dat, 0.0);
    // Notes: the date text first, then the fields after it (quotes group).
    EXPECT_EQ(b.note(1, 1), "MON 12/03/2001 10:15");
    EXPECT_EQ(b.note(1, 2), "first setup");
    EXPECT_EQ(b.note(4, 2), "kerb");
    EXPECT_EQ(b.note(4, 3), "edge, north");
    // Point 4 has a second field and point 5 has none, so column 2 of point 5 reads as empty.
    EXPECT_EQ(b.note(5, 2), "");
    // Three is the widest note row in the file, reached by point 4: date, "kerb", "edge, north".
    EXPECT_EQ(b.noteColumns, 3);
}

TEST(FieldDataFile, WithoutNotesNoFlagBitAndNoNotes) {
    Book b;
    ASSERT_EQ(b.read(fixture("fieldbook.pdf"), false), PdfReadResult::Read);
    // The flag is compared exactly, so no Notes bit is set when notes are not kept.
    EXPECT_EQ(b.records[1].flag, Station);
    EXPECT_EQ(b.noteCount, 0);
}


TEST(FieldDataFile, NumbersReadWithTheFullStopWhateverTheLocale) {
    Book b;
    {
        // Switches the process to a comma-decimal locale until the end of this block. The
        // assertion guards against a host without such a locale, where the test would show
        // nothing.
        kvr::test::CommaDecimalLocale comma;
        ASSERT_TRUE(comma.active()) << "could not switch to a comma-decimal locale";
        ASSERT_EQ(b.read(fixture("fieldbook.pdf")), PdfReadResult::Read);
        // The number text the files are written with does not change either.
        EXPECT_EQ(kvr::rt::Str(-1.003), "-1.003");
        EXPECT_EQ(kvr::rt::formatFixed(2.5, 4), "2.5000");
        // Val skips the leading space and stops at the first character that cannot continue the
        // number.
        EXPECT_EQ(kvr::rt::Val(" 12.75abc"), 12.75);
    }
    // These checks run after the locale is restored, but the values were parsed while it was
    // active.
    EXPECT_DOUBLE_EQ(b.observations[4].vertical, 1.55);
    EXPECT_DOUBLE_EQ(b.observations[6].Slope, 12.345);
    EXPECT_EQ(b.records[4].Target, 1.8f);
    EXPECT_NEAR(b.records[1].Dat, dateOf(2001, 3, 12, 10, 15), 1e-9);
}

TEST(FieldDataFile, AcrobatDocumentIsRefused) {
    Book b;
    // A refused file stores no records, so count is set to 0, and exactly one exclamation box is
    // shown.
    EXPECT_EQ(b.read(fixture("acrobat.pdf")), PdfReadResult::Refused);
    EXPECT_EQ(b.count, 0);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].text, "This is an Abode Acrobt PDF file, not a Psion Data File");
    EXPECT_EQ(ui().shown()[0].title, "Error opening file");
    EXPECT_EQ(ui().shown()[0].style, kvr::ui::vbExclamation);
}

TEST(FieldDataFile, ObservationsBeforeAnySetUp) {
    const std::string file = fixture("orphans.pdf");
    // Yes: they are dropped, with their notes.
    ui().queueAnswer(kvr::ui::vbYes);
    Book yes;
    ASSERT_EQ(yes.read(file), PdfReadResult::Read);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].text,
              "There are Observations with out a station setup in this file.\nIgnore them.");
    EXPECT_EQ(ui().shown()[0].title, "Psion Data File:- " + file);
    EXPECT_EQ(ui().shown()[0].style, kvr::ui::vbYesNo | kvr::ui::vbQuestion);
    // Only the three records from the first real set-up remain.
    ASSERT_EQ(yes.count, 3);
    EXPECT_EQ(yes.records[1].flag, Station | Notes);
    EXPECT_EQ(yes.labels[1], "A");
    EXPECT_EQ(yes.note(1, 2), "");  // the dropped line's note went with it

    // No: a placeholder set-up at (0, 0, 0) in front of the observation.
    ui().reset();
    ui().queueAnswer(kvr::ui::vbNo);
    Book no;
    ASSERT_EQ(no.read(file), PdfReadResult::Read);
    // Three placeholder records (station, reference, backsight) come first, then the original
    // lines.
    ASSERT_EQ(no.count, 8);
    EXPECT_EQ(no.records[1].flag, Station);
    EXPECT_EQ(no.records[2].flag, Reference);
    EXPECT_EQ(no.records[3].flag, Backsight);
    // The placeholder backsight's circle reading is exactly pi/2.
    EXPECT_EQ(no.observations[3].horizontal, std::numbers::pi / 2);
    // The orphan observation gets no type bits of its own, only Notes.
    EXPECT_EQ(no.records[4].flag, Notes);  // the observation itself
    EXPECT_EQ(no.records[4].PtNo, "5");
    EXPECT_EQ(no.labels[4], "TP");
    EXPECT_EQ(no.records[5].flag, Observed | Notes);
    EXPECT_EQ(no.records[6].flag, Station | Notes);
    EXPECT_EQ(no.records[8].flag, Backsight | Notes);
    // The observation's notes stay with the observation.
    EXPECT_EQ(no.note(4, 2), "orphan note");
    // The placeholder station was not read from a line, so it has no note.
    EXPECT_EQ(no.note(1, 1), "");
}

TEST(FieldDataFile, StationWithoutReferenceIgnoresItsObservations) {
    const std::string file = fixture("noref.pdf");
    Book b;
    ASSERT_EQ(b.read(file), PdfReadResult::Read);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].text,
              "The station setup for A is not complete.\nThe Reference station appears to be missing so I will "
              "ignore this setup.");
    // An OK-only box needs no queued answer.
    EXPECT_EQ(ui().shown()[0].style, kvr::ui::vbOKOnly);
    ASSERT_EQ(b.count, 4);
    // Record 2 is the first kept line, the reference of the next set-up, and its flag carries the
    // Notes bit.
    EXPECT_EQ(b.records[2].flag, Reference | Notes);
    EXPECT_EQ(b.labels[2], "B");
    EXPECT_EQ(b.records[3].flag, Backsight | Notes);
    EXPECT_EQ(b.records[4].flag, Observed | Notes);
    EXPECT_EQ(b.note(2, 2), "");  // not the dropped line's note
    EXPECT_EQ(b.note(4, 2), "kept note");
}

TEST(FieldDataFile, ThreeSetUpLinesAreStationReferenceStation) {
    kvr::test::TempDir dir;
    // A lower-case "pgm" also marks a set-up line. After a station and a reference, a third set-up
    // line starts a new station instead of becoming a backsight.
    kvr::test::writeBytes(dir / "s.pdf", "1PGMA,1,2,3\r\npgmB,4,5,6\r\n5PGMC,7,8,9\r\n");
    Book b;
    ASSERT_EQ(b.read((dir / "s.pdf").string(), false), PdfReadResult::Read);
    ASSERT_EQ(b.count, 3);
    EXPECT_EQ(b.records[1].flag, Station);
    EXPECT_EQ(b.records[2].flag, Reference);
    EXPECT_EQ(b.records[3].flag, Station);
    EXPECT_EQ(b.labels[3], "C");
    // The digits before the set-up marker become the point number and the text after it becomes
    // the label: "5PGMC" gives "5" and "C".
    EXPECT_EQ(b.records[3].PtNo, "5");
}

TEST(FieldDataFile, BrokenRecordNamesFileAndLineAndIsNotComplete) {
    const std::string file = fixture("broken.pdf");
    Book b;
    // A malformed record fails the whole read, and completed stays false.
    EXPECT_EQ(b.read(file), PdfReadResult::Failed);
    EXPECT_FALSE(b.completed);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].title, "Error in Reading PDF");
    EXPECT_NE(ui().shown()[0].text.find("Type mismatch in " + file + " (field 4) on line number 3."),
              std::string::npos)
        << ui().shown()[0].text;
}

TEST(FieldDataFile, TargetHeightBeyondItsRangeIsAnOverflowNamingFileAndLine) {
    kvr::test::TempDir dir;
    const std::string file = (dir / "big.pdf").string();
    // 1e39 and -4e38 fit in a double but not in the float Target; 1E610 fits in neither.
    for (const char* height : {"1E610", "1e39", "-4e38"}) {
        SCOPED_TRACE(height);
        kvr::test::writeBytes(dir / "big.pdf", std::string("1PGM A,0,0,0,1.5\r\n2,10,20,30,") + height + "\r\n");
        ui().reset();
        ui().queueAnswer(kvr::ui::vbOK);  // the default answer tries again once, then the read stops
        Book b;
        EXPECT_EQ(b.read(file), PdfReadResult::Failed);
        EXPECT_FALSE(b.completed);
        ASSERT_EQ(ui().shown().size(), 1u);
        EXPECT_NE(ui().shown()[0].text.find("Overflow in " + file + " (field 5) on line number 2."),
                  std::string::npos)
            << ui().shown()[0].text;
        // Only the set-up line before the failing line was stored.
        EXPECT_EQ(b.count, 1);
    }
}

TEST(FieldDataFile, BareNamesMissingFilesAndCancel) {
    kvr::test::TempDir dir;
    std::filesystem::create_directories(dir / "job" / "Psion");
    // JobFolder is a global and stays set for later tests.
    kvr::JobFolder = (dir / "job").string();
    kvr::test::writeBytes(dir / "job" / "Psion" / "DAY1.PDF", kvr::test::readBytes(fixture("fieldbook.pdf")));
    Book b;
    // A bare name is looked for as DAY1.PDF in the job folder's Psion subfolder.
    EXPECT_EQ(b.read("DAY1"), PdfReadResult::Read);
    EXPECT_EQ(b.count, 16);

    Book none;
    // A missing file returns NoFile without a box and counts as completed.
    EXPECT_EQ(none.read((dir / "nothing.pdf").string()), PdfReadResult::NoFile);
    EXPECT_EQ(none.count, 0);
    EXPECT_TRUE(none.completed);
    EXPECT_TRUE(ui().shown().empty());

    kvr::ui::KVR_Progometer progress;
    // Cancel is set on the first percent report, so the read stops almost at once.
    progress.onPercent = [&](int) { progress.setCancel(true); };
    Book cancelled;
    EXPECT_EQ(cancelled.read("DAY1", true, &progress), PdfReadResult::Cancelled);
    // A cancelled read keeps neither records nor notes.
    EXPECT_EQ(cancelled.count, 0);
    EXPECT_EQ(cancelled.noteCount, 0);
    // The progress indicator is finished even when the read is cancelled.
    EXPECT_TRUE(progress.finished());
}

TEST(FieldDataFile, ParseFieldDate) {
    bool ok = false;
    // The weekday prefix is skipped, so both texts give the same serial.
    EXPECT_EQ(BIGPDFIN::ParseFieldDate("MON 12/03/2001 10:15", ok), BIGPDFIN::ParseFieldDate("12/03/2001 10:15", ok));
    EXPECT_TRUE(ok);
    // Dates are read day first, so "12/03/2001" is 12 March 2001 at midnight.
    EXPECT_NEAR(BIGPDFIN::ParseFieldDate("12/03/2001", ok), dateOf(2001, 3, 12, 0, 0), 1e-9);
    // A time with no date is a fraction of a day: 10:30 is 10.5 / 24 = 0.4375.
    EXPECT_NEAR(BIGPDFIN::ParseFieldDate("10:30", ok), 10.5 / 24, 1e-9);
    // The return value is not checked here; only ok, which turns false for text that is no date.
    BIGPDFIN::ParseFieldDate("n/a", ok);
    EXPECT_FALSE(ok);
}

// --- Reduction of observations ---

namespace {

// One field-data line as the reader leaves it: its record and its values.
struct Line {
    ModelPointRecord record;
    DirectXHelper::FieldObservation values;
};

// The values are the horizontal circle reading, the zenith angle and the slope distance, in the
// order the worked numbers below use them. h becomes the record's target or instrument height.
Line rec(int32_t flag, double v1, double v2, double v3, float h) {
    Line line{{}, {v1, v2, v3}};
    line.record.flag = flag;
    line.record.Target = h;
    return line;
}

struct Reduced {
    kvr::PagedArray<double> X, Y, Z;
    // Starts at -1 so the tests can see ConvertObservations write the count.
    int32_t n = -1;
};

// Copies the lines into 1-based paged arrays, growing each array with ensureElement before
// indexing it. texts must be at least as long as rs. The label text carries the offsets read by
// the reduction.
Reduced reduce(const std::vector<Line>& rs, const std::vector<std::string>& texts) {
    kvr::PagedArray<ModelPointRecord> records;
    kvr::PagedArray<DirectXHelper::FieldObservation> observations;
    kvr::PagedArray<std::string> labels;
    for (size_t i = 0; i < rs.size(); ++i) {
        const auto at = static_cast<int64_t>(i + 1);
        records.ensureElement(at);
        observations.ensureElement(at);
        labels.ensureElement(at);
        records[at] = rs[i].record;
        observations[at] = rs[i].values;
        labels[at] = texts[i];
    }
    Reduced out;
    BIGCNVRT::ConvertObservations(records, observations, labels, 1, static_cast<int32_t>(rs.size()), out.X, out.Y, out.Z, out.n);
    return out;
}

}  // namespace

TEST(ObservationReduction, OrientationFromTheBacksightAndOffsets) {
    const auto setup = std::vector<Line>{rec(Station, 100, 200, 50, 1.5f), rec(Reference, 100, 300, 0, 0),
                                                     rec(Backsight, 0.25, 1.5707963267948966, 100, 1.5f),
                                                     rec(Observed, 1.8207963267948966, 1.5, 20, 2.0f),
                                                     rec(Observed, 1.8207963267948966, 1.5, 20, 2.0f),
                                                     rec(Observed, 1.8207963267948966, 1.5, 20, -999.0f)};
    const auto r = reduce(setup, {"ST", "RO", "3RO", "TP", "TP lat=2 los=-1", "X LAT=2"});
    ASSERT_EQ(r.n, 6);
    EXPECT_EQ(r.X[1], 100);
    EXPECT_EQ(r.Y[2], 300);
    // The backsight is the measured reference, on the line to it.
    EXPECT_NEAR(r.X[3], 100.0, 1e-9);
    EXPECT_NEAR(r.Y[3], 300.0, 1e-9);
    // Bearing to the reference is 0 (due north) and the backsight reading is 0.25, so the
    // orientation is -0.25 and a reading of 1.8208 points due east. D = 20 sin 1.5 = 19.9499 gives
    // X = 119.9499. Z = 50 + 1.5 instrument - 2.0 target + 20 cos 1.5 (1.4147) = 50.9147.
    EXPECT_NEAR(r.X[4], 119.9499, 5e-5);
    EXPECT_NEAR(r.Y[4], 200.0000, 5e-5);
    EXPECT_NEAR(r.Z[4], 50.9147, 5e-5);
    // lat=2 moves the point 2 to the right of its line of sight, which is south when looking east
    // (Y 198). los=-1 shortens the line by 1 (X 118.9499). The level stays the same.
    EXPECT_NEAR(r.X[5], 118.9499, 5e-5);
    EXPECT_NEAR(r.Y[5], 198.0000, 5e-5);
    EXPECT_NEAR(r.Z[5], 50.9147, 5e-5);
    // A target height of -999 gives a level of -999, whatever the offsets are.
    EXPECT_EQ(r.Z[6], -999.0);
}

TEST(ObservationReduction, ScaleFactorShortensHorizontalDistancesOnly) {
    const auto obs = std::vector<Line>{rec(Station, 0, 0, 10, 1.5f), rec(Reference, 0, 100, 0, 0),
                                                   rec(Backsight, 0, 1.5707963267948966, 100, 1.5f),
                                                   rec(Observed, 0, 1.0, 50, 1.5f)};
    const std::vector<std::string> texts{"", "", "", "LOS=1"};
    // ScaleFactor is a global read by the reduction. It is left at 0.9996 for the tests after this
    // one.
    kvr::ScaleFactor = 0.0;  // counts as 1
    const auto unscaled = reduce(obs, texts);
    kvr::ScaleFactor = 0.9996;
    const auto scaled = reduce(obs, texts);
    // Orientation is 0 and the reading is 0, so the point lies due north. D = 50 sin 1 (42.0735) +
    // LOS 1 = 43.0735.
    EXPECT_NEAR(unscaled.Y[4], 50 * std::sin(1.0) + 1, 1e-9);
    EXPECT_NEAR(scaled.Y[4], 50 * std::sin(1.0) * 0.9996 + 1, 1e-9);  // the offset is not scaled
    EXPECT_NEAR(scaled.Z[4], unscaled.Z[4], 1e-12);                   // nor the level
    // Z = 10 + 1.5 instrument - 1.5 target + 50 cos 1 (27.0151) = 37.0151.
    EXPECT_NEAR(scaled.Z[4], 10 + 50 * std::cos(1.0), 1e-9);
}

TEST(ObservationReduction, PlaceholderSetUpUsesCircleReadingsAsBearings) {
    ui().queueAnswer(kvr::ui::vbNo);
    Book b;
    ASSERT_EQ(b.read(fixture("orphans.pdf"), false), PdfReadResult::Read);
    kvr::PagedArray<double> X, Y, Z;
    int32_t n = 0;
    BIGCNVRT::ConvertObservations(b.records, b.observations, b.labels, 1, b.count, X, Y, Z, n);
    ASSERT_EQ(n, 8);
    // The three placeholder set-up records all reduce to the origin.
    for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(X[p], 0);
        EXPECT_EQ(Y[p], 0);
        EXPECT_EQ(Z[p], 0);
    }
    const double D = 10 * std::sin(1.5);
    // The circle reading 0.5 is used unchanged as the bearing. D = 10 sin 1.5 = 9.9749, so X =
    // 4.7822 and Y = 8.7538.
    EXPECT_NEAR(X[4], D * std::sin(0.5), 1e-9);
    EXPECT_NEAR(Y[4], D * std::cos(0.5), 1e-9);
    EXPECT_NEAR(Z[4], 0 + 0 - 1.5 + 10 * std::cos(1.5), 1e-6);

    kvr::PagedArray<double> X2, Y2, Z2;
    int32_t none = -1;
    // A last index of 0 reduces nothing and sets the count to 0.
    BIGCNVRT::ConvertObservations(b.records, b.observations, b.labels, 1, 0, X2, Y2, Z2, none);
    EXPECT_EQ(none, 0);
}

TEST(ObservationReduction, FieldBookReducesToTheHandComputation) {
    // The scale factor must be set before reducing because the hand values use 0.9996.
    kvr::ScaleFactor = 0.9996;
    Book b;
    ASSERT_EQ(b.read(fixture("fieldbook.pdf")), PdfReadResult::Read);
    kvr::PagedArray<double> X, Y, Z;
    int32_t n = 0;
    BIGCNVRT::ConvertObservations(b.records, b.observations, b.labels, 1, b.count, X, Y, Z, n);
    ASSERT_EQ(n, 16);
    // Worked by hand: orientation = bearing to the reference less the
    // backsight reading; D = S sin z x 0.9996 + LOS; dH = S cos z unscaled.
    const double want[16][3] = {
        {1000.0000, 2000.0000, 50.0000}, {1000.0000, 2100.0000, 48.0000}, {1000.0000, 2099.9800, 50.0000},
        {1007.5311, 2024.3461, 50.2303}, {1019.3106, 2022.9263, 48.8240}, {1012.2783, 2000.8707, 50.3733},
        {1035.2316, 1982.2264, 51.8310}, {1033.2005, 1955.5562, -999.0},  {993.6183, 1982.9633, 50.0145},
        {1050.0000, 2050.0000, 49.2000}, {1000.0000, 2000.0000, 50.0000}, {1000.0159, 2000.0159, 48.5928},
        {1048.2949, 2030.0820, 49.5159}, {1016.8407, 2047.1614, 48.6606}, {1087.2755, 2025.9490, 50.6671},
        {1057.0077, 2041.2934, 49.3080},
    };
    // A tolerance of 0.0005 is half a unit in the fourth decimal of the hand values.
    for (int p = 1; p <= 16; ++p) {
        EXPECT_NEAR(X[p], want[p - 1][0], 0.0005) << p;
        EXPECT_NEAR(Y[p], want[p - 1][1], 0.0005) << p;
        EXPECT_NEAR(Z[p], want[p - 1][2], 0.0005) << p;
    }
}
