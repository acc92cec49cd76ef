// The model's point records and note table, packed from the display's arrays.
#include "DirectXHelperRecords.h"
#include "KVRModel.h"
#include "PointNoteTable.h"
#include "RtError.h"

void KVRModel::packRecordsAndNotes(ModelBuildArgs& args) {
    noteCount_ = args.numNotes;
    noteColumnCount_ = args.numNotesCols;
    // Records 0 to the last of the point count's page at least.
    const int64_t least = (int64_t(kvr::pageOf(pointCount_)) + 1) * kvr::PageSize;
    if (args.packedRecords) {
        pointRecords_ = kvr::PointRecordStore(std::move(args.records), least);
        pointNotes_ = std::move(args.notes);
        if (pointNotes_.upperBound() < noteCount_) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
        return;
    }
    DirectXHelper::packPointNotes(pointNotes_, args.numNotes, args.noteLabels, args.notePtindex, args.noteNextptr);
    const bool none = args.PtNo.empty() && args.Target.empty() && args.Dat.empty() && args.flag.empty();
    kvr::PagedArray<DirectXHelper::ModelPointRecord> records;
    if (none) {
        // A model handed over without records keeps empty ones.
        records.redim(kvr::pageOf(pointCount_));
    } else {
        DirectXHelper::packPointRecords(records, pointCount_, args.PtNo, args.Target, args.Dat, args.flag);
    }
    pointRecords_ = kvr::PointRecordStore(std::move(records), 0);
}

bool KVRModel::noteAt(int32_t entry, std::string& text, int32_t& point) const {
    if (entry < 0 || entry > pointNotes_.upperBound()) return false;
    const DirectXHelper::PointNoteEntry& e = pointNotes_[entry];
    text = e.noteLabel;
    point = e.notePtindex;
    return true;
}

void KVRModel::skipNotes(int32_t start, int32_t steps, D3DVECTOR& result) const {
    int32_t entry = start;
    for (int32_t i = 0; i < steps; ++i) entry = pointNotes_.at(entry).noteNextptr;
    result = D3DVECTOR{};
}
