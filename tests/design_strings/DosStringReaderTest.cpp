// Reading DOS string files (.STG with .VRG) into the DOS-layout groups: the
// item grammar, the optional right profile, the .VRG failures that still
// load the string, reuse by name, and bad input that leaves the table whole.
#include "DosStringReader.h"

#include "DosStringFixture.h"
#include "STRINGs.h"

using namespace dos_test;
using DesignStrings::SlotCount;

namespace {

// The outputs of one read. slot starts at -9, so a read that never sets it can be seen.
struct DosRead {
    int slot = -9;
    bool ok = false;
    int error = 0;
};

class DosReader : public DosFiles {
protected:
    // reload defaults to true, so the files are read even when the name already has a slot.
    DosRead read(const std::string& name, bool reload = true) {
        DosRead r;
        STRINGs::readDosString(job.str(), name, reload, r.slot, r.ok, r.error);
        return r;
    }
};

TEST_F(DosReader, ReadsEveryItemIntoItsColumn) {
    writeString("OLD1");
    write("OLD1", ".STG", Stg + "\n\n  \n");  // trailing blank lines end the file
    // The name is stored as given (old1), while the files on disk are OLD1.
    const auto r = read("old1");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.error, 0);
    const int s = r.slot;
    auto& tb = t();
    EXPECT_TRUE(tb.stringInUse[size_t(s)]);
    EXPECT_EQ(tb.stringName[size_t(s)], "old1");
    EXPECT_EQ(tb.horizontalElementCount[size_t(s)], 2);
    EXPECT_EQ(tb.horizontal.chainOrigin(s, 2), 100);
    EXPECT_EQ(tb.horizontal.nOrigin(s, 2), 2100);
    EXPECT_EQ(tb.leftVerticalCount[size_t(s)], 2);
    EXPECT_EQ(tb.leftVertical.level(s, 2), 12);  // a number ends at a blank
    EXPECT_EQ(tb.leftVertical.curveRadius(s, 2), 1000);
    // The .STG text stops after the offsets, so no right profile is read.
    EXPECT_EQ(tb.rightVerticalCount[size_t(s)], 0);
    ASSERT_EQ(tb.dosXfallCount[size_t(s)], 2);
    // Cross-falls and offsets are held as floats, hence the 2.5f comparisons. A quoted "" reads as
    // an empty edge string, and the unquoted KERB reads as KERB.
    EXPECT_EQ(tb.dosXfall.leftXfall(s, 1), 2.5f);
    EXPECT_EQ(tb.dosXfall.leftEdgeString(s, 1), "");
    EXPECT_EQ(tb.dosXfall.rightEdgeString(s, 2), "KERB");
    EXPECT_EQ(tb.dosXfall.rightXfall(s, 2), -2.5f);
    EXPECT_EQ(tb.dosXfall.extra(s, 2), 7);
    ASSERT_EQ(tb.dosOffsetCount[size_t(s)], 3);
    EXPECT_EQ(tb.dosOffset.leftAlignOffset(s, 1), -1.0f);
    EXPECT_EQ(tb.dosOffset.rightEdgeOffset(s, 3), 4.5f);
    EXPECT_EQ(tb.dosOffset.chainage(s, 2), 50);
    ASSERT_EQ(tb.dosLeftVergeCount[size_t(s)], 2);
    EXPECT_EQ(tb.dosLeftVerge.vergeWidth(s, 2), 2.0f);
    EXPECT_EQ(tb.dosLeftVerge.batterGradient(s, 1), 2.0f);
    EXPECT_EQ(tb.dosLeftVerge.batterWidth(s, 2), 1.5f);
    ASSERT_EQ(tb.dosRightVergeCount[size_t(s)], 2);
    EXPECT_EQ(tb.dosRightVerge.batterString(s, 2), "DITCH");
    EXPECT_EQ(tb.dosRightVerge.kerbHeight(s, 1), 0.1f);
    // The hourglass must be off again once the read returns.
    EXPECT_FALSE(kvr::test::ui().hourglass());
}

TEST_F(DosReader, RightProfileWhenTheFileGoesOn) {
    writeString("OLD1");
    // Lines after the offset block are taken as the right profile; its second row gives level
    // 11.5.
    write("OLD1", ".STG", Stg + RightProfile + "\n");
    const auto r = read("OLD1");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(t().rightVerticalCount[size_t(r.slot)], 2);
    EXPECT_EQ(t().rightVertical.level(r.slot, 2), 11.5);
}

TEST_F(DosReader, GrowingBoundsKeepEarlierStrings) {
    writeString("OLD1");
    const auto first = read("OLD1");
    std::string many = "12\n";
    for (int i = 0; i < 12; ++i) many += std::to_string(i * 10) + ",0,0,0,0,0,0\n";
    // Twelve elements, more than OLD1's two, followed by OLD1's profile and later blocks. Element
    // 12 (i = 11) starts at 110, and the first string's northing of 2100 must survive the table
    // growing.
    write("LONG", ".STG", many + Stg.substr(Stg.find('\n', Stg.find("100, 100")) + 1));
    const auto second = read("LONG");
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(t().horizontalElementCount[size_t(second.slot)], 12);
    EXPECT_EQ(t().horizontal.chainStart(second.slot, 12), 110);
    EXPECT_EQ(t().horizontal.nOrigin(first.slot, 2), 2100);
}

struct VergeCase {
    const char* name;
    // The error the read reports while still succeeding.
    const char* vrg;  // nullptr: no .VRG file
    int error;
};

class DosVerges : public DosReader, public ::testing::WithParamInterface<VergeCase> {};

TEST_P(DosVerges, StringLoadsWithoutVerges) {
    write("OLD1", ".STG", Stg);
    if (GetParam().vrg) write("OLD1", ".VRG", GetParam().vrg);
    const auto r = read("OLD1");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.error, GetParam().error);
    EXPECT_EQ(t().dosLeftVergeCount[size_t(r.slot)], 0);
    EXPECT_EQ(t().dosRightVergeCount[size_t(r.slot)], 0);
    EXPECT_EQ(t().dosOffsetCount[size_t(r.slot)], 3);
}

// A missing file gives 30923. A right side whose count of 2 exceeds its single row gives 30925, as
// does an empty file. In every case both verge counts end at 0.
INSTANTIATE_TEST_SUITE_P(Cases, DosVerges,
                         ::testing::Values(VergeCase{"Missing", nullptr, 30923},
                                           VergeCase{"RightSideShort", "1\n0,1,0,0,0,0,\"\"\n2\n0,1,0,0,0,0,x\n",
                                                     30925},
                                           VergeCase{"Empty", "", 30925}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(DosReader, ANameInMemoryIsHandedBackUnreadWithoutReload) {
    writeString("OLD1");
    const auto first = read("OLD1");
    // The files are deleted, so only the table can answer the next read.
    std::filesystem::remove_all(job.path() / "OLD1");
    DosRead again;
    again.error = 123;
    // With reload false, the lower-case name matches the slot in memory. The slot is handed back,
    // and error keeps its preset 123 because it is not written.
    STRINGs::readDosString(job.str(), "old1", false, again.slot, again.ok, again.error);
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.slot, first.slot);
    EXPECT_EQ(again.error, 123);
    // With reload the same slot is read again (and fails: the files are gone).
    const auto reread = read("OLD1");
    // A reload of the same name fails with 30921, yet the slot keeps the 3 offset rows from the
    // first read.
    EXPECT_FALSE(reread.ok);
    EXPECT_EQ(reread.error, 30921);
    EXPECT_EQ(t().dosOffsetCount[size_t(first.slot)], 3);
}

TEST_F(DosReader, NoFreeSlotOpensNoFile) {
    // Every slot is marked in use, so the read finds no slot and leaves slot at -9.
    for (int s = 0; s < SlotCount; ++s) t().stringInUse[size_t(s)] = true;
    const auto r = read("OLD1");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, 30922);
    EXPECT_EQ(r.slot, -9);
}

struct BadStg {
    const char* name;
    std::string text;
    int error;          // 0: not written
    size_t messages;    // error boxes shown
    const char* where;  // what the box names
};

class DosBadInput : public DosReader, public ::testing::WithParamInterface<BadStg> {};

TEST_P(DosBadInput, FailsAndLeavesTheSlotAsItWas) {
    writeString("OLD1");
    const auto good = read("OLD1");
    write("OLD1", ".STG", GetParam().text);
    // One Ignore is queued for each box the case expects.
    for (size_t i = 0; i < GetParam().messages; ++i) kvr::test::ui().queueAnswer(kvr::ui::vbIgnore);
    const auto r = read("OLD1");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, GetParam().error);
    EXPECT_EQ(r.slot, -9);
    ASSERT_EQ(kvr::test::ui().shown().size(), GetParam().messages);
    if (GetParam().messages) {
        EXPECT_EQ(kvr::test::ui().shown()[0].title, "Error in Read design string");
        EXPECT_NE(kvr::test::ui().shown()[0].text.find(GetParam().where), std::string::npos);
    }
    // The string read before is whole.
    EXPECT_EQ(t().stringName[size_t(good.slot)], "OLD1");
    EXPECT_EQ(t().horizontalElementCount[size_t(good.slot)], 2);
    EXPECT_EQ(t().dosOffsetCount[size_t(good.slot)], 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DosBadInput,
    ::testing::Values(BadStg{"EndsInsideTheOffsets", Stg.substr(0, Stg.rfind("100,0.5")), 30924, 0, ""},
                      BadStg{"MissingFields", "1\n0,0,1000\n", 30924, 0, ""},
                      BadStg{"TextForANumber", "1\nzero,0,0,0,0,0,0\n0\n0\n0\n", 0, 1, "OLD1.STG, line 2"},
                      BadStg{"AbsurdBearing", "1\n0,0,0,0,1e300,0,0\n0\n0\n0\n", 0, 1,
                             "bearing 1E+300 is beyond any real alignment (string file "},
                      BadStg{"CountBeyond16Bits", "1\n0,0,0,0,0,0,0\n40000\n", 30924, 1, "OLD1.STG, line 3"},
                      BadStg{"IncompleteRightProfile", Stg + "2\n0,1,0\n", 30924, 0, ""}),
    [](const auto& i) { return std::string(i.param.name); });

// Each answer to a bad item acts as its label says: Retry tries the item
// again, Ignore goes on without it, Abort ends the read. None of them makes
// a read with a bad item succeed.
TEST_F(DosReader, ErrorAnswersActAsLabelled) {
    write("OLD1", ".STG", "1\nzero,0,0,0,0,0,0\n0\n0\nbad\n");
    struct Case {
        int answer;
        size_t boxes;
    };
    // Retry meets the same bad item again and ends; Ignore goes on to the
    // second bad item; Abort ends at the first.
    for (const Case c : {Case{kvr::ui::vbRetry, 1}, Case{kvr::ui::vbIgnore, 2}, Case{kvr::ui::vbAbort, 1}}) {
        // The fake UI is reset each round, so shown() counts only this read's boxes.
        kvr::test::ui().reset();
        for (size_t i = 0; i < c.boxes; ++i) kvr::test::ui().queueAnswer(c.answer);
        const auto r = read("OLD1");
        EXPECT_FALSE(r.ok) << c.answer;
        EXPECT_EQ(kvr::test::ui().shown().size(), c.boxes) << c.answer;
        // Slot 0 must stay out of use whatever the answer.
        EXPECT_FALSE(t().stringInUse[0]) << c.answer;
    }
}

}  // namespace
