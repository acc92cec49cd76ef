#include "PointRecordStore.h"

#include <utility>

namespace kvr {

PointRecordStore::PointRecordStore(PagedArray<DirectXHelper::ModelPointRecord>&& records, int64_t minimumCount) {
    const size_t given = static_cast<size_t>(records.capacity());
    const size_t count = std::max(given, static_cast<size_t>(std::max<int64_t>(minimumCount, 0)));
    dates_.assign(count, given, [&](size_t i) { return records[int64_t(i)].Dat; });
    targets_.assign(count, given, [&](size_t i) { return records[int64_t(i)].Target; });
    names_.resize(count);
    flags_.assign(count, 0);
    for (size_t i = 0; i < given; ++i) {
        DirectXHelper::ModelPointRecord& r = records[int64_t(i)];
        names_[i] = std::move(r.PtNo);
        flags_[i] = r.flag;
    }
    records = PagedArray<DirectXHelper::ModelPointRecord>();
}

}  // namespace kvr
