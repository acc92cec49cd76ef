// Opening DOS strings through the design string reader as its callers do:
// a DOS-only string converted end to end, the offer to convert from a newer
// DOS version, and the read with retry.
#include <chrono>

#include "AspectChooser.h"
#include "DosStringFixture.h"
#include "NstReader.h"
#include "Progometer.h"
#include "ReadWithRetry.h"
#include "STRINGs.h"

using namespace dos_test;
using namespace DesignStrings;
namespace fs = std::filesystem;

namespace {

// Every case that writes this .NST gets a format header line, a horizontal section and two
// seven-field rows. The fourth field of the second row, 15, is what the newer-DOS tests read back
// as nOrigin of element 2 when the .NST is kept.
const std::string Nst =
    "FORMAT - KVR NEW STRING FILE VERSION 2\r\n[HORIZONTAL]\r\n0,0,5,5,0,0,0\r\n10,10,5,15,0,0,0\r\n";

// Collects the three out-parameters of readDesignString. The slot starts at -9 so a test can prove
// the reader never set it, as the Cancel case checks.
struct Read {
    int slot = -9;
    bool ok = false;
    int error = 0;
};

class DosInReader : public DosFiles {
protected:
    // Reads from the fixture's job folder. By default it reads the whole string (not alignment
    // only), in mode 2 and without a progress meter.
    Read read(const std::string& name, bool alignmentOnly = false, int mode = 2,
              kvr::ui::KVR_Progometer* progress = nullptr) {
        Read r;
        NEWSTRNG::readDesignString(job.str(), name, alignmentOnly, mode, r.slot, r.ok, r.error, progress);
        return r;
    }
    // OLD1 with a .NST older than its .STG.
    void newerDos() {
        writeString("OLD1");
        write("OLD1", ".NST", Nst);
        const auto nst = job.path() / "OLD1" / "OLD1.NST";
        // Sets the .NST one hour older than the .STG. This makes the DOS files the newer ones,
        // which is what makes the reader ask whether to convert from the DOS version.
        fs::last_write_time(nst, fs::last_write_time(job.path() / "OLD1" / "OLD1.STG") - std::chrono::hours(1));
    }
    // The user's pick in the aspect list (nothing: Cancel).
    void chooseAspects(std::optional<std::vector<bool>> pick) {
        // The lambda captures pick by value, so each later read gets the same answer. It also
        // captures this, so asked builds up across reads. entries must not be empty, because both
        // front and back are read.
        NEWSTRNG::setAspectChooser([this, pick](const std::string& caption, const std::string& prompt,
                                                const std::vector<std::string>& entries) {
            asked.push_back(caption + "|" + prompt + "|" + entries.front() + "|" + entries.back());
            return pick;
        });
    }
    // Counts the slots whose in-use flag is set, each bool adding 0 or 1. A failed read is
    // expected to leave this at 0.
    static int inUse() {
        int n = 0;
        for (bool b : t().stringInUse) n += b;
        return n;
    }
    // One entry per time the chooser is shown: caption, prompt, first entry and last entry, joined
    // by '|'.
    std::vector<std::string> asked;
};

TEST_F(DosInReader, ADosOnlyStringIsReadAndConverted) {
    writeString("OLD1");
    kvr::ui::KVR_Progometer progress;
    std::vector<int> values;
    // Records every percentage reported. The test expects 33 first and 100 last.
    progress.onPercent = [&](int v) { values.push_back(v); };
    // The name is given in lower case although the folder is OLD1. The slot keeps the name as it
    // was passed.
    const auto r = read("old1", false, 2, &progress);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(t().stringName[size_t(r.slot)], "old1");
    EXPECT_FALSE(t().stringAlignmentOnly[size_t(r.slot)]);
    EXPECT_TRUE(t().stringFileDate[size_t(r.slot)].has_value());
    EXPECT_EQ(t().vapCount[size_t(r.slot)], 3);
    EXPECT_EQ(t().cross[RightBatter].count[size_t(r.slot)], 2);
    EXPECT_EQ(values.front(), 33);
    EXPECT_EQ(values.back(), 100);
    // A clean conversion shows no message box.
    EXPECT_TRUE(kvr::test::ui().shown().empty());
    // Alignment only: not converted, the DOS-layout groups hold the cross-section.
    const auto a = read("old1", true, 1);
    ASSERT_TRUE(a.ok);
    // Asking again for the same name reuses the slot it already holds.
    EXPECT_EQ(a.slot, r.slot);
    EXPECT_TRUE(t().stringAlignmentOnly[size_t(a.slot)]);
    EXPECT_EQ(t().dosOffsetCount[size_t(a.slot)], 3);
}

TEST_F(DosInReader, AHeaderlessNstHandsOverToTheStg) {
    writeString("OLD1");
    // The .NST opens with blanks and no format header. The test expects the .STG to be read
    // instead, giving nOrigin 2100, which this .NST does not contain.
    write("OLD1", ".NST", "   \r\nold lines\r\n");
    const auto r = read("OLD1");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(t().horizontal.nOrigin(r.slot, 2), 2100);
    EXPECT_EQ(t().cross[LeftCarriageway].count[size_t(r.slot)], 3);
}

TEST_F(DosInReader, AFailedConversionPublishesNothing) {
    writeString("OLD1");
    write("OLD1", ".CON", Con + "70,0.6\n");  // a row the header does not count
    // Even with Ignore answered to the error box, the conversion fails as a whole.
    kvr::test::ui().queueAnswer(kvr::ui::vbIgnore);
    const auto r = read("OLD1");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, 30926);
    EXPECT_EQ(inUse(), 0);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_NE(kvr::test::ui().shown()[0].text.find("OLD1.CON, line"), std::string::npos);
    // A cancel during the conversion: not published either.
    write("OLD1", ".CON", Con);
    kvr::ui::KVR_Progometer progress;
    // Cancels once the meter reaches 66. The read then fails with the same code as the bad row,
    // and no slot stays taken.
    progress.onPercent = [&](int v) {
        if (v == 66) progress.setCancel(true);
    };
    const auto c = read("OLD1", false, 2, &progress);
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.error, 30926);
    EXPECT_EQ(inUse(), 0);
}

TEST_F(DosInReader, NewerDosVersionQuestionAndAspects) {
    newerDos();
    const std::string question = "has been changed more recently in the DOS version";
    // No: the .NST as it is, with its own time.
    kvr::test::ui().queueAnswer(kvr::ui::vbNo);
    // Mode 3 still asks the question because the .STG is newer. Answering No reads the .NST:
    // nOrigin 15 comes from its second row, and vapCount is 0 because it has no position section.
    auto r = read("OLD1", false, 3);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_NE(kvr::test::ui().shown()[0].text.find(question), std::string::npos);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Read design string");
    EXPECT_EQ(t().horizontal.nOrigin(r.slot, 2), 15);
    EXPECT_EQ(t().vapCount[size_t(r.slot)], 0);
    EXPECT_TRUE(t().stringFileDate[size_t(r.slot)].has_value());
    // In memory: no question again.
    r = read("OLD1", false, 3);
    // Error -1 marks a string reused from memory without reading.
    EXPECT_EQ(r.error, -1);
    // Frees the slot so the next read looks at the files again and asks the question again.
    STRINGs::clearString(r.slot);

    // Yes, then Cancel in the list: nothing is read.
    kvr::test::ui().reset();
    kvr::test::ui().queueAnswer(kvr::ui::vbYes);
    chooseAspects(std::nullopt);
    r = read("OLD1", false, 3);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, 30926);
    // A cancelled aspect list leaves the slot out-parameter untouched.
    EXPECT_EQ(r.slot, -9);
    EXPECT_EQ(inUse(), 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0],
              "Convert DOS string|Which aspects of OLD1 do you want to convert from the DOS version.|"
              "Horizontal Alignment|Right verge and batter");

    // Yes, then the alignment offsets only: the .NST with the DOS position
    // rows, and the time of the .STG; the work slot is given back.
    kvr::test::ui().reset();
    kvr::test::ui().queueAnswer(kvr::ui::vbYes);
    // Only the fourth of eight aspects is chosen. The test expects only the position rows from DOS
    // (vapCount 3), while the .NST keeps its alignment (nOrigin 15) and its empty left
    // carriageway.
    chooseAspects(std::vector<bool>{false, false, false, true, false, false, false, false});
    r = read("OLD1", false, 3);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(t().horizontal.nOrigin(r.slot, 2), 15);
    EXPECT_EQ(t().vapCount[size_t(r.slot)], 3);
    EXPECT_EQ(t().cross[LeftCarriageway].count[size_t(r.slot)], 0);
    // The string takes the .STG's time, not the .NST's.
    EXPECT_EQ(*t().stringFileDate[size_t(r.slot)], fs::last_write_time(job.path() / "OLD1" / "OLD1.STG"));
    EXPECT_EQ(inUse(), 1);
}

TEST_F(DosInReader, AspectsConvertWithEverySlotInUse) {
    newerDos();
    // Every slot is in use but none is held, so the converter can still find the room it needs.
    for (int s = 0; s < SlotCount; ++s) {
        t().stringInUse[size_t(s)] = true;
        t().stringName[size_t(s)] = "other" + std::to_string(s);
    }
    kvr::test::ui().queueAnswer(kvr::ui::vbYes);
    // All eight aspects come from DOS: the origin becomes 2100 and the centre verge has 4 rows.
    chooseAspects(std::vector<bool>(8, true));
    const auto r = read("OLD1", false, 3);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(t().horizontal.nOrigin(r.slot, 2), 2100);
    EXPECT_EQ(t().cross[CentreVerge].count[size_t(r.slot)], 4);
}

TEST_F(DosInReader, RetryFreesASlotOrSaysSoOnce) {
    writeString("OLD1");
    for (int s = 0; s < SlotCount; ++s) {
        t().stringInUse[size_t(s)] = true;
        t().stringName[size_t(s)] = "other" + std::to_string(s);
    }
    int slot = -9;
    bool ok = false;
    // With every slot in use but unheld, the retry frees one, and OLD1 is read without any
    // message.
    NEWSTRNG::readStringWithRetry(job.str(), "OLD1", 2, slot, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(t().stringName[size_t(slot)], "OLD1");
    EXPECT_TRUE(kvr::test::ui().shown().empty());

    // Holding every slot leaves the retry nothing to free. One box appears, and its text must
    // start with the memory message (rfind at 0).
    for (int s = 0; s < SlotCount; ++s) STRINGs::holdString(s);
    ok = true;
    NEWSTRNG::readStringWithRetry(job.str(), "NEW2", 2, slot, ok);
    EXPECT_FALSE(ok);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Read String");
    EXPECT_EQ(kvr::test::ui().shown()[0].text.rfind("Not enough memory to read in string.", 0), 0u);
}

// One message case. name is the test's name, stringName the folder read, text the expected start
// of the message (empty for success), and title the box title.
struct Told {
    const char* name;
    const char* stringName;
    const char* text;
    const char* title;
};

class RetryMessages : public DosInReader, public ::testing::WithParamInterface<Told> {};

TEST_P(RetryMessages, NameTheFileOrFolderTried) {
    // This .STG is too short for the reader, which gives the "not in correct format" case.
    write("CUT", ".STG", "1\n0,0\n");
    fs::create_directories(job.path() / "EMPTY");
    // A full .STG with no DOS verge file. The test expects this to read without failure.
    write("NODOSVRG", ".STG", Stg);
    int slot = -9;
    bool ok = false;
    NEWSTRNG::readAlignmentWithRetry(job.str(), GetParam().stringName, 0, slot, ok);
    const auto& shown = kvr::test::ui().shown();
    // An empty expected text marks the case that must succeed silently.
    if (!*GetParam().text) {
        EXPECT_TRUE(ok);
        EXPECT_TRUE(shown.empty());
        return;
    }
    EXPECT_FALSE(ok);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, GetParam().title);
    // Builds the expected text. For Cut it is "File " + <job>/CUT + "/CUT.STG not in correct
    // format.". For NoFile it is the prefix + <job>/EMPTY + "/EMPTY.STG". For NoFolder it ends at
    // the folder path.
    EXPECT_EQ(shown[0].text, GetParam().text + (job.path() / GetParam().stringName).string() +
                                 (std::string(GetParam().name) == "Cut" ? "/CUT.STG not in correct format." : "") +
                                 (std::string(GetParam().name) == "NoFile" ? "/EMPTY.STG" : ""));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RetryMessages,
    ::testing::Values(Told{"NoFile", "EMPTY", "Failure to open file: ", "Read String"},
                      Told{"NoFolder", "GONE", "Failure to access directory: ", kvr::ui::ProgramTitle},
                      Told{"Cut", "CUT", "File ", kvr::ui::ProgramTitle},
                      Told{"NoVergeFileIsNoFailure", "NODOSVRG", "", ""}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
