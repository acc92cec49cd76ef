#include <gtest/gtest.h>

#include "DirectXHelperRecords.h"
#include "PointNoteTable.h"

using namespace DirectXHelper;

TEST(DirectXHelperRecords, VertexAndVectorKeepTheirArgumentsInOrder) {
    const LitVertex v = makeVertex(1, 2, 3, 4, 5, 6, 7, 8);
    const float* f = &v.x;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(f[i], static_cast<float>(i + 1));
    const D3DVECTOR d = makeVector(-1.5f, 0.25f, 500000.0f);
    EXPECT_EQ(d.x, -1.5f);
    EXPECT_EQ(d.y, 0.25f);
    EXPECT_EQ(d.z, 500000.0f);
}

TEST(DirectXHelperRecords, PointRecordsPackAndUnpackOverPages) {
    const int32_t n = 250;
    std::vector<std::string> ptNo(n + 1);
    std::vector<double> dat(n + 1);
    std::vector<float> target(n + 1);
    std::vector<int32_t> flag(n + 1);
    for (int i = 1; i <= n; ++i) {
        ptNo[i] = (i % 3 ? "P" : "LONG POINT ") + std::to_string(i);  // held in place and on the heap
        target[i] = 1.5f;
        dat[i] = 45000.5 + i;
        flag[i] = RecordCoordinatePoint | (i % 2 ? RecordHasNotes : 0);
    }
    kvr::PagedArray<ModelPointRecord> records;
    packPointRecords(records, n, ptNo, target, dat, flag);
    EXPECT_EQ(records.lastPage(), 2);
    EXPECT_EQ(records.slot(50, 2).PtNo, "P250");
    EXPECT_EQ(records.slot(49, 2).PtNo, "LONG POINT 249");

    std::vector<std::string> ptNo2{"stale"};
    std::vector<double> dat2;
    std::vector<float> target2;
    std::vector<int32_t> flag2;
    unpackPointRecords(records, n, ptNo2, target2, dat2, flag2);
    EXPECT_EQ(ptNo2[0], "");  // element 0 stays empty
    EXPECT_EQ(ptNo2, ptNo);
    EXPECT_EQ(target2, target);
    EXPECT_EQ(dat2, dat);
    EXPECT_EQ(flag2, flag);

    // An array shorter than the count is a subscript error.
    ptNo.pop_back();
    try {
        packPointRecords(records, n, ptNo, target, dat, flag);
        FAIL() << "no error raised";
    } catch (const kvr::rt::Error& e) {
        EXPECT_EQ(e.number(), 9);
    }
}

TEST(DirectXHelperRecords, PointNotesPackAndUnpackAndAreFoundByPoint) {
    const std::vector<std::string> labels{"", "a", "b", "c", "d"};
    const std::vector<int32_t> points{0, 7, 3, 7, 3};
    const std::vector<int32_t> next{0, 3, 4, -1, -1};
    PointNoteTable table(50);
    packPointNotes(table, 4, labels, points, next);
    EXPECT_EQ(table.upperBound(), 4);
    EXPECT_EQ(table.at(0), PointNoteEntry{});
    EXPECT_EQ(table.firstEntryOf(7, 4), 1);
    EXPECT_EQ(table.firstEntryOf(3, 4), 2);
    EXPECT_EQ(table.firstEntryOf(3, 1), 0);  // only entries up to the count are searched
    EXPECT_EQ(table.firstEntryOf(5, 4), 0);

    std::vector<std::string> l2;
    std::vector<int32_t> p2, n2;
    unpackPointNotes(table, 4, l2, p2, n2);
    EXPECT_EQ(l2, labels);
    EXPECT_EQ(p2, points);
    EXPECT_EQ(n2, next);
    EXPECT_THROW(table.at(5), kvr::rt::Error);
}

TEST(PointNoteTable, IndexFollowsAppendsAndEditsOfPointNumbers) {
    PointNoteTable table;
    table.redimPreserve(10);
    table.setEntry(1, {"x", 4, -1});
    EXPECT_EQ(table.firstEntryOf(4, 1), 1);
    table.setEntry(2, {"y", 9, -1});  // appended: the index follows
    table.setEntry(3, {"z", 4, -1});
    EXPECT_EQ(table.firstEntryOf(9, 3), 2);
    EXPECT_EQ(table.firstEntryOf(4, 3), 1);
    table.entryForEdit(1).notePtindex = 9;  // a free edit is seen
    EXPECT_EQ(table.firstEntryOf(9, 3), 1);
    EXPECT_EQ(table.firstEntryOf(4, 3), 3);
    table.setEntry(1, {"x", 2000000000, -1});  // far beyond the count: the sparse index
    EXPECT_EQ(table.firstEntryOf(2000000000, 3), 1);
    EXPECT_EQ(table.firstEntryOf(9, 3), 2);
    table.setEntry(4, {"w", 2000000001, -1});
    EXPECT_EQ(table.firstEntryOf(2000000001, 4), 4);
}
