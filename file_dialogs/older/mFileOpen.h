#pragma once
// Field-data records turned into one point each for a preview: the records of
// a .PDF file (as the field-data reader leaves them: the point record with its
// label, height and kind flags, the three observed values beside it, and the
// code text of each line) are walked in order, keeping the current station
// set-up and orientation, and record i becomes output point i with a label, a
// code and easting, northing and level.
//
// Kinds, tested in this order on the record's flags: station set-up (0x4000000
// without 0x8000000), reference station (0x8000000 without 0x4000000),
// orientation shot (both), point with known coordinates (bits 0x30000000 equal
// 0x10000000), point on a design string (equal 0x20000000, chainage, offset and
// level; the code names the string before any ";"), otherwise an observed
// point (horizontal angle, zenith angle, slope distance, target height).
#include <cstdint>
#include <string>

#include "DirectXHelperRecords.h"
#include "PagedArray.h"

namespace kvr::ui {
class KVR_Progometer;
}

namespace mFileOpen {

// The height that stands for none given.
inline constexpr float NoHeight = -999.0f;

// Converts records first to last. The outputs must hold the page of the first
// record; they grow (keeping their contents) as the records need. `codes` and
// `codesOut` may be the same array: code i is read before output i is
// written. On return count is the number of the last record handled and ok is
// true unless the user chose to stop after a failure (reported under "Convert
// observations to coordinates"). A design string that cannot be loaded leaves
// the points that name it at easting 0 and northing 0 with their level; an
// observation from a set-up without instrument height gets the level -999.
void ConvertObservations(const kvr::PagedArray<DirectXHelper::ModelPointRecord>& records,
                         const kvr::PagedArray<DirectXHelper::FieldObservation>& observations,
                         const kvr::PagedArray<std::string>& codes, int32_t first, int32_t last,
                         kvr::PagedArray<std::string>& labelsOut, kvr::PagedArray<std::string>& codesOut,
                         kvr::PagedArray<double>& X, kvr::PagedArray<double>& Y, kvr::PagedArray<double>& Z,
                         int32_t& count, bool& ok, kvr::ui::KVR_Progometer* progress);

// The last page the outputs grow to when record `count` of first..last lies
// beyond `lastPage`: the page reached so far scaled to the whole run, halves
// to even, plus 2, and at least one page beyond the page of count.
int32_t grownLastPage(int32_t count, int32_t first, int32_t last);

}  // namespace mFileOpen
