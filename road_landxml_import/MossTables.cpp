/*
 * Holds the single program-wide table set as a function-local static, registers its reset with the
 * runtime, and gives the paged tables their bounds-checked access and the string and point tables
 * their growth rules.
 */
#include "MossTables.h"

#include "GlobalState.h"
#include "RtError.h"

namespace ThreeDRend {

namespace {
MossTableSet& instance() {
    static MossTableSet t;
    return t;
}
const bool registered = kvr::rt::registerStateReset(resetMossTables);
}  // namespace

// Growth adds the needed page plus five spare ones, e.g. n = 2500 on a one-page table gives page 2
// and 8000 entries; a page above 32762 raises Overflow, and a negative n raises
// SubscriptOutOfRange.
template <class T>
void PagedTable<T>::ensure(int32_t n) {
    if (n < 0) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    const int32_t page = n / MossPageSize;
    if (page > upperPage()) {
        if (page + 5 > 32767) kvr::rt::raise(kvr::rt::Overflow);
        data_.resize(size_t(page + 6) * MossPageSize);
    }
}

template <class T>
T& PagedTable<T>::at(int32_t n) {
    if (n < 0 || size_t(n) >= data_.size()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return data_[size_t(n)];
}

template <class T>
const T& PagedTable<T>::at(int32_t n) const {
    if (n < 0 || size_t(n) >= data_.size()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return data_[size_t(n)];
}

template class PagedTable<MossString6Point>;
template class PagedTable<MossString12Point>;
template class PagedTable<MossSectionPoint>;

MossTableSet& mossTables() { return instance(); }

void resetMossTables() { instance() = MossTableSet{}; }

void initialiseMossTables() {
    auto& t = instance();
    t.stringCapacity = 500;
    t.points.assign(1000, MossPoint{});
    t.strings.assign(501, MossStringEntry{});
    t.namedPoints.assign(101, MossNamedPoint{});
    t.string6Points.reinitialise();
    t.string12Points.reinitialise();
    t.sections.reinitialise();
    t.stringCount = 0;
    t.pointCount = 0;
    t.namedPointCount = 0;
    t.string6Count = 0;
    t.string12Count = 0;
    t.sectionCount = 0;
}

// Above 31767 the capacity goes straight to the 32767 limit, otherwise it rises by 1000; the
// vector holds capacity + 1 entries because entry 0 is unused.
void growMossStringTable(int16_t& capacity) {
    capacity = capacity > 31767 ? MossStringLimit : int16_t(capacity + 1000);
    instance().strings.resize(size_t(capacity) + 1);
}

void growMossPointTable() { instance().points.emplace_back(); }

}  // namespace ThreeDRend
