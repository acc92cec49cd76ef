// The model's point records and note table, packed from the display's arrays.
#include "DirectXHelperRecords.h"
#include "KVRModel.h"
#include "PointNoteTable.h"

void KVRModel::packRecordsAndNotes(ModelBuildArgs& args) {
    noteCount_ = args.numNotes;
    noteColumnCount_ = args.numNotesCols;
    DirectXHelper::packPointNotes(pointNotes_, args.numNotes, args.noteLabels, args.notePtindex, args.noteNextptr);
    const bool none = args.PtNo.empty() && args.horizontal.empty() && args.vertical.empty() && args.Slope.empty() &&
                      args.Target.empty() && args.Dat.empty() && args.flag.empty();
    if (none) {
        // A model handed over without records keeps empty ones.
        pointRecords_.redim(kvr::pageOf(pointCount_));
    } else {
        DirectXHelper::packPointRecords(pointRecords_, pointCount_, args.PtNo, args.horizontal, args.vertical,
                                        args.Slope, args.Target, args.Dat, args.flag);
    }
}

bool KVRModel::noteAt(int32_t entry, std::string& text, int32_t& point) const {
    if (entry < 0 || entry > pointNotes_.upperBound()) return false;
    const DirectXHelper::PointNoteEntry& e = pointNotes_[entry];
    text = e.noteLabel;
    point = e.notePtindex;
    return true;
}
