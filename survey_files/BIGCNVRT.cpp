#include "BIGCNVRT.h"

#include <cctype>
#include <cmath>
#include <string_view>

#include "Interaction.h"
#include "JobSettings.h"
#include "MATHSLIB.h"
#include "RtNumber.h"

namespace BIGCNVRT {

namespace {

constexpr int32_t StationBit = 0x4000000;
constexpr int32_t ReferenceBit = 0x8000000;

// The number after a key such as "LAT=" (found in any letter case); 0 when the
// key is absent or no number follows it.
double valueAfterKey(std::string_view text, std::string_view key) {
    if (text.size() < key.size()) return 0.0;
    for (size_t i = 0; i + key.size() <= text.size(); ++i) {
        bool match = true;
        for (size_t j = 0; j < key.size() && match; ++j)
            match = std::toupper(static_cast<unsigned char>(text[i + j])) == key[j];
        if (match) return kvr::rt::Val(text.substr(i + key.size()));
    }
    return 0.0;
}

void growTo(kvr::PagedArray<double>& a, int32_t p) {
    if (kvr::pageOf(p) > a.lastPage()) a.redimPreserve(kvr::pageOf(p));
}

}  // namespace

void CalcObservedPoint(double stationE, double stationN, double stationZ, float instrumentHeight, double bearing,
                       double zenith, double slopeDistance, float targetHeight, double inLineOffset,
                       double lateralOffset, double& E, double& N, double& Z) {
    const double k = kvr::ScaleFactor == 0.0 ? 1.0 : kvr::ScaleFactor;
    // The grid scale factor shortens or lengthens horizontal distances; the
    // height difference stays as measured.
    const double D = slopeDistance * std::sin(zenith) * k + inLineOffset;
    E = stationE + D * std::sin(bearing) + lateralOffset * std::cos(bearing);
    N = stationN + D * std::cos(bearing) - lateralOffset * std::sin(bearing);
    if (targetHeight == -999.0f)
        Z = -999.0;
    else
        Z = stationZ + instrumentHeight - targetHeight + slopeDistance * std::cos(zenith);
}

void ConvertObservations(const kvr::PagedArray<DirectXHelper::ModelPointRecord>& records,
                         const kvr::PagedArray<DirectXHelper::FieldObservation>& observations,
                         const kvr::PagedArray<std::string>& labels, int32_t first, int32_t last,
                         kvr::PagedArray<double>& X, kvr::PagedArray<double>& Y, kvr::PagedArray<double>& Z,
                         int32_t& pointCount) {
    pointCount = first - 1;
    kvr::ui::HourglassCursor hourglass;
    double stE = 0, stN = 0, stZ = 0;
    float instrumentHeight = 0.0f;
    double refE = 0, refN = 0, refZ = 0;
    double orientation = 0.0;

    for (int32_t i = first; i <= last; ++i) {
        const int32_t p = ++pointCount;
        growTo(X, p);
        growTo(Y, p);
        growTo(Z, p);
        const auto& rec = records.at(i);
        const auto& obs = observations.at(i);
        const bool station = (rec.flag & StationBit) != 0;
        const bool reference = (rec.flag & ReferenceBit) != 0;
        if (station && !reference) {
            stE = obs.horizontal;
            stN = obs.vertical;
            stZ = obs.Slope;
            instrumentHeight = rec.Target;
            orientation = 0.0;
            X[p] = stE;
            Y[p] = stN;
            Z[p] = stZ;
            continue;
        }
        if (reference && !station) {
            refE = obs.horizontal;
            refN = obs.vertical;
            refZ = obs.Slope;
            X[p] = refE;
            Y[p] = refN;
            Z[p] = refZ;
            continue;
        }
        if (station && reference) {
            double bearing = 0, distance = 0;
            MATHSLIB::calcBearingDistance(stE, stN, refE, refN, bearing, distance, 1);
            orientation = bearing - obs.horizontal;
        }
        const std::string& label = labels.at(i);
        const double lateral = valueAfterKey(label, "LAT=");
        const double inLine = valueAfterKey(label, "LOS=");
        CalcObservedPoint(stE, stN, stZ, instrumentHeight, orientation + obs.horizontal, obs.vertical, obs.Slope,
                          rec.Target, inLine, lateral, X[p], Y[p], Z[p]);
    }
}

}  // namespace BIGCNVRT
