#pragma once
// Reduction of field-data records to coordinates: a station and a reference
// become points at their own coordinates; every observation is reduced from
// the station of its set-up, oriented by the set-up's backsight, to Easting,
// Northing and Level. The job's grid scale factor applies to horizontal
// distances only; levels are not scaled.
#include <cstdint>
#include <string>

#include "DirectXHelperRecords.h"
#include "PagedArray.h"

namespace BIGCNVRT {

// Turns records first to last into points first to last of X, Y and Z
// (grown as needed) and sets pointCount to last (first - 1 when there are
// none). Records before the first station are reduced from (0, 0, 0).
void ConvertObservations(const kvr::PagedArray<DirectXHelper::ModelPointRecord>& records,
                         const kvr::PagedArray<DirectXHelper::FieldObservation>& observations,
                         const kvr::PagedArray<std::string>& labels, int32_t first, int32_t last,
                         kvr::PagedArray<double>& X, kvr::PagedArray<double>& Y, kvr::PagedArray<double>& Z,
                         int32_t& pointCount);

// The point observed from a station: bearing and zenith angle in radians,
// slope distance, target height (-999 gives no level), and offsets along the
// line of sight (positive beyond the target) and across it (positive to the
// right).
void CalcObservedPoint(double stationE, double stationN, double stationZ, float instrumentHeight, double bearing,
                       double zenith, double slopeDistance, float targetHeight, double inLineOffset,
                       double lateralOffset, double& E, double& N, double& Z);

}  // namespace BIGCNVRT
