/*
 * Builds PagedArrays of ModelPointRecord in five patterns of dates and heights, moves each into a
 * PointRecordStore, and checks that every record reads back with the same PtNo, flag and the same
 * bits of Dat and Target. Each pattern is stored with three requested least sizes. The store's
 * capacity is the larger of the array's capacity and that least. Slots past the array read as
 * default records, and at() throws kvr::rt::Error outside 0 to capacity - 1.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "DirectXHelperRecords.h"
#include "PagedArray.h"
#include "PointRecordStore.h"
#include "RtError.h"

using DirectXHelper::ModelPointRecord;
using kvr::PointRecordStore;

TEST(PointRecordStore, EveryRecordReadsAsGivenWhetherDatesAndHeightsRunOrVaryByPoint) {
    struct Case {
        const char* what;
        double (*date)(int n);
        float (*target)(int n);
    };
    const std::vector<Case> cases{
        {"neither", [](int) { return 0.0; }, [](int) { return 0.0f; }},
        {"dates in runs, as a reading clock gives them", [](int n) { return 45000.5 + (n / 64) / 86400.0; },
         [](int) { return 0.0f; }},
        {"a date and a height at every few points", [](int n) { return n % 3 ? 0.0 : 45000.75; },
         [](int n) { return n % 5 ? 0.0f : 1.6f; }},
        {"a date of each point's own", [](int n) { return 45000.0 + n / 1000.0; }, [](int) { return -2.5f; }},
        {"negative zeros beside zeros, in runs and not", [](int n) { return n < 120 ? -0.0 : 0.0; },
         [](int n) { return n % 5 ? 0.0f : -0.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvr::PagedArray<ModelPointRecord> given(kvr::pageOf(250));
        // Rows 1 to 250 are filled and row 0 stays a default record, so the check also covers an
        // untouched slot.
        for (int n = 1; n <= 250; ++n) {
            ModelPointRecord& r = given[n];
            // Every seventh name is longer than the rest, so the names vary in length.
            r.PtNo = n % 7 == 0 ? "A LONGER NAME " + std::to_string(n) : std::to_string(n);
            // Every fourth flag also carries RecordStation, so flags with and without that bit are
            // both read back.
            r.flag = n % 4 == 0 ? DirectXHelper::RecordStation | n : n;
            r.Dat = c.date(n);
            r.Target = c.target(n);
        }
        // The store takes its source by move, so this untouched copy is what each read is compared
        // with.
        const kvr::PagedArray<ModelPointRecord> kept = given;
        for (const int64_t least : {int64_t(0), int64_t(300), int64_t(301)}) {
            SCOPED_TRACE(least);
            kvr::PagedArray<ModelPointRecord> source = kept;
            const PointRecordStore store(std::move(source), least);
            EXPECT_EQ(source.capacity(), kvr::PageSize);  // left as a fresh array
            // Worked: with least 0 the count is the array's own capacity, and 300 or 301 can only
            // raise it.
            const int64_t count = std::max(kept.capacity(), least);
            ASSERT_EQ(store.capacity(), count);
            for (int64_t n = 0; n < count; ++n) {
                const ModelPointRecord want = n < kept.capacity() ? kept[n] : ModelPointRecord{};
                const PointRecordStore::Record got = store.at(n);
                ASSERT_EQ(got.PtNo, want.PtNo) << n;
                ASSERT_EQ(got.flag, want.flag) << n;
                // By their bits: a -0 stays a -0.
                ASSERT_EQ(std::bit_cast<uint64_t>(got.Dat), std::bit_cast<uint64_t>(want.Dat)) << n;
                ASSERT_EQ(std::bit_cast<uint32_t>(got.Target), std::bit_cast<uint32_t>(want.Target)) << n;
            }
            // count is the first index past the end, and -1 the last before the start, so both
            // must be refused.
            EXPECT_THROW(store.at(count), kvr::rt::Error);
            EXPECT_THROW(store.at(-1), kvr::rt::Error);
        }
    }
}
