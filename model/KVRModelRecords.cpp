// The model's point records and note table, packed from the display's arrays.
#include "KVRModel.h"
#if __has_include("PointNoteTable.h")
#include "DirectXHelperRecords.h"
#include "PointNoteTable.h"

void KVRModel::packRecordsAndNotes(ModelBuildArgs& args) {
    noteCount_ = args.numNotes;
    noteColumnCount_ = args.numNotesCols;
    auto notes = std::make_shared<DirectXHelper::PointNoteTable>();
    DirectXHelper::packPointNotes(*notes, args.numNotes, args.noteLabels, args.notePtindex, args.noteNextptr);
    pointNotes_ = std::move(notes);

    auto records = std::make_shared<kvr::PagedArray<DirectXHelper::ModelPointRecord>>();
    const bool none = args.PtNo.empty() && args.horizontal.empty() && args.vertical.empty() && args.Slope.empty() &&
                      args.Target.empty() && args.Dat.empty() && args.flag.empty();
    if (none) {
        // A model handed over without records keeps empty ones.
        records->redim(kvr::pageOf(pointCount_));
    } else {
        DirectXHelper::packPointRecords(*records, pointCount_, args.PtNo, args.horizontal, args.vertical, args.Slope,
                                        args.Target, args.Dat, args.flag);
    }
    pointRecords_ = std::move(records);
}

const kvr::PagedArray<DirectXHelper::ModelPointRecord>* KVRModel::pointRecords() const { return pointRecords_.get(); }
const DirectXHelper::PointNoteTable* KVRModel::pointNotes() const { return pointNotes_.get(); }

bool KVRModel::noteAt(int32_t entry, std::string& text, int32_t& point) const {
    if (!pointNotes_ || entry < 0 || entry > pointNotes_->upperBound()) return false;
    const DirectXHelper::PointNoteEntry& e = (*pointNotes_)[entry];
    text = e.noteLabel;
    point = e.notePtindex;
    return true;
}
#else
void KVRModel::packRecordsAndNotes(ModelBuildArgs& args) {
    noteCount_ = 0;
    noteColumnCount_ = args.numNotesCols;
}
const kvr::PagedArray<DirectXHelper::ModelPointRecord>* KVRModel::pointRecords() const { return nullptr; }
const DirectXHelper::PointNoteTable* KVRModel::pointNotes() const { return nullptr; }
bool KVRModel::noteAt(int32_t, std::string&, int32_t&) const { return false; }
#endif
