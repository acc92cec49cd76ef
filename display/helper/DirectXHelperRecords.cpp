#include "DirectXHelperRecords.h"

#include "PointNoteTable.h"
#include "RtError.h"

namespace DirectXHelper {

namespace {

template <class T>
const T& element(const std::vector<T>& v, int32_t i) {
    if (i < 0 || static_cast<size_t>(i) >= v.size()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return v[static_cast<size_t>(i)];
}

}  // namespace

LitVertex makeVertex(float x, float y, float z, float nx, float ny, float nz, float tu, float tv) {
    return LitVertex{x, y, z, nx, ny, nz, tu, tv};
}

D3DVECTOR makeVector(float x, float y, float z) { return D3DVECTOR{x, y, z}; }

void packPointRecords(kvr::PagedArray<ModelPointRecord>& records, int32_t n, const std::vector<std::string>& PtNo,
                      const std::vector<float>& Target, const std::vector<double>& Dat,
                      const std::vector<int32_t>& flag) {
    records.redim(kvr::pageOf(n < 0 ? 0 : n));
    for (int32_t i = 1; i <= n; ++i) {
        ModelPointRecord& r = records[i];
        r.PtNo = element(PtNo, i);
        r.Target = element(Target, i);
        r.Dat = element(Dat, i);
        r.flag = element(flag, i);
    }
}

void unpackPointRecords(const kvr::PagedArray<ModelPointRecord>& records, int32_t n, std::vector<std::string>& PtNo,
                        std::vector<float>& Target, std::vector<double>& Dat, std::vector<int32_t>& flag) {
    if (n < 0) n = 0;
    const size_t size = static_cast<size_t>(n) + 1;
    PtNo.assign(size, std::string());
    Target.assign(size, 0.0f);
    Dat.assign(size, 0.0);
    flag.assign(size, 0);
    for (int32_t i = 1; i <= n; ++i) {
        const ModelPointRecord& r = records.at(i);
        PtNo[static_cast<size_t>(i)] = r.PtNo.str();
        Target[static_cast<size_t>(i)] = r.Target;
        Dat[static_cast<size_t>(i)] = r.Dat;
        flag[static_cast<size_t>(i)] = r.flag;
    }
}

void packPointNotes(PointNoteTable& table, int32_t n, const std::vector<std::string>& labels,
                    const std::vector<int32_t>& pointNumbers, const std::vector<int32_t>& nextEntries) {
    table.redim(n < 0 ? 0 : n);
    for (int32_t i = 1; i <= n; ++i)
        table.setEntry(i, PointNoteEntry{element(labels, i), element(pointNumbers, i), element(nextEntries, i)});
}

void unpackPointNotes(const PointNoteTable& table, int32_t n, std::vector<std::string>& labels,
                      std::vector<int32_t>& pointNumbers, std::vector<int32_t>& nextEntries) {
    if (n < 0) n = 0;
    const size_t size = static_cast<size_t>(n) + 1;
    labels.assign(size, std::string());
    pointNumbers.assign(size, 0);
    nextEntries.assign(size, 0);
    for (int32_t i = 1; i <= n; ++i) {
        const PointNoteEntry& e = table.at(i);
        labels[static_cast<size_t>(i)] = e.noteLabel;
        pointNumbers[static_cast<size_t>(i)] = e.notePtindex;
        nextEntries[static_cast<size_t>(i)] = e.noteNextptr;
    }
}

}  // namespace DirectXHelper
