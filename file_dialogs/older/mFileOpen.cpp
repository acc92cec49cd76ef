/*
 * Turns a range of field observation records into coordinates, labels and codes, growing the paged
 * output arrays as the walk reaches new pages. Each record is classed by its flag bits. Set-up and
 * reference records update a running set-up. Known points and design-string points are placed
 * directly, or by chainage and offset on a loaded string. The rest are observed points computed
 * from the set-up. Records must be walked in order, since each observed point uses the set-up,
 * orientation and target height left by the records before it.
 */
#include "mFileOpen.h"

#include <cfenv>
#include <cmath>
#include <strings.h>

#include "BIGCNVRT.h"
#include "Errors.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "MATHSLIB.h"
#include "NstReader.h"
#include "STRINGsGeometry.h"

namespace mFileOpen {

namespace {

// The station and reference flags, and a two-bit kind field compared with the known-point and
// design-string values.
constexpr int32_t StationBit = 0x4000000;
constexpr int32_t ReferenceBit = 0x8000000;
constexpr int32_t PointKindBits = 0x30000000;
constexpr int32_t KnownPointKind = 0x10000000;
constexpr int32_t DesignStringKind = 0x20000000;

bool sameName(const std::string& a, const std::string& b) {
    // Equal lengths are checked first, so the comparison covers whole names, ignoring letter case.
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

template <class T>
void growTo(kvr::PagedArray<T>& a, int32_t lastPage) {
    if (a.lastPage() < lastPage) a.redimPreserve(lastPage);
}

// The state of one walk through the records.
struct SetUp {
    double stationE = 0, stationN = 0, stationZ = 0;
    float instrumentHeight = 0, targetHeight = 0;
    double refE = 0, refN = 0, refZ = 0;
    double orientation = 0;
    std::string lastString;
    // The slot of the string last loaded, and whether that load succeeded:
    // points that name a string whose load failed stay at 0, 0.
    int slot = 0;
    bool stringFound = false;
};

}  // namespace

// Guesses the last page needed from progress so far. Say the page is 3, first 1, last 1000 and
// count 101: scaled = 3 × 1000 / 100 = 30, so 32 is returned. When count is not past first, which
// would divide by zero, or the estimate is too large to fit, it returns page + 1; either way the
// result is above page.
int32_t grownLastPage(int32_t count, int32_t first, int32_t last) {
    const int32_t page = kvr::pageOf(count);
    int32_t n = page + 1;
    if (count > first) {
        // nearbyint follows the current rounding mode, so it is set to nearest for this division
        // and then restored.
        const int saved = std::fegetround();
        std::fesetround(FE_TONEAREST);
        const double scaled = std::nearbyint(double(page) * double(int64_t(last) - first + 1) / double(count - first));
        std::fesetround(saved);
        if (scaled + 2 > page && scaled < 2e9) n = static_cast<int32_t>(scaled) + 2;
    }
    return n;
}

void ConvertObservations(const kvr::PagedArray<DirectXHelper::ModelPointRecord>& records,
                         const kvr::PagedArray<DirectXHelper::FieldObservation>& observations,
                         const kvr::PagedArray<std::string>& codes, int32_t first, int32_t last,
                         kvr::PagedArray<std::string>& labelsOut, kvr::PagedArray<std::string>& codesOut,
                         kvr::PagedArray<double>& X, kvr::PagedArray<double>& Y, kvr::PagedArray<double>& Z,
                         int32_t& count, bool& ok, kvr::ui::KVR_Progometer* progress) {
    ok = true;
    // Starts before the range, so an empty range (last < first) leaves count at first - 1.
    count = first - 1;
    kvr::ui::HourglassCursor hourglass;
    Errors::StepRunner run("Convert observations to coordinates");
    SetUp s;

    for (int32_t i = first; i <= last; ++i) {
        // After a stop, count holds the record that was being converted.
        count = i;
        const bool going = run.step([&] {
            const int32_t page = kvr::pageOf(count);
            if (page > X.lastPage()) {
                // Grows all five outputs together to the estimate, which lies past page, so X
                // itself covers point i.
                const int32_t n = grownLastPage(count, first, last);
                growTo(labelsOut, n);
                growTo(codesOut, n);
                growTo(X, n);
                growTo(Y, n);
                growTo(Z, n);
            }
            // The outputs a caller sized apart from X still take point i.
            growTo(labelsOut, page);
            growTo(codesOut, page);
            growTo(Y, page);
            growTo(Z, page);

            const auto& rec = records.at(i);
            const auto& obs = observations.at(i);
            const std::string& code = codes.at(i);
            const bool station = (rec.flag & StationBit) != 0;
            const bool reference = (rec.flag & ReferenceBit) != 0;
            // Station only: starts a new set-up at the observed coordinates.
            if (station && !reference) {
                s.stationE = obs.horizontal;
                s.stationN = obs.vertical;
                s.stationZ = obs.Slope;
                s.instrumentHeight = rec.Target;
                s.targetHeight = rec.Target;
                X[i] = s.stationE;
                Y[i] = s.stationN;
                Z[i] = s.stationZ;
                codesOut[i] = code;
            } else if (reference && !station) {
                s.refE = obs.horizontal;
                s.refN = obs.vertical;
                s.refZ = obs.Slope;
                X[i] = s.refE;
                Y[i] = s.refN;
                Z[i] = s.refZ;
                codesOut[i] = code;
            } else if (station) {
                double bearing = 0, distance = 0;
                MATHSLIB::calcBearingDistance(s.stationE, s.stationN, s.refE, s.refN, bearing, distance, 1);
                s.orientation = bearing - obs.horizontal;
                X[i] = s.refE;
                Y[i] = s.refN;
                Z[i] = s.refZ;
                codesOut[i] = code;
            } else if ((rec.flag & PointKindBits) == KnownPointKind) {
                X[i] = obs.horizontal;
                Y[i] = obs.vertical;
                Z[i] = obs.Slope;
                codesOut[i] = code;
            } else if ((rec.flag & PointKindBits) == DesignStringKind) {
                // The string name is the code up to the first ";". An empty name reuses the last
                // string, so a run of points loads it once.
                std::string name = code.substr(0, code.find(';'));
                if (name.empty()) name = s.lastString;
                X[i] = 0;
                Y[i] = 0;
                Z[i] = obs.Slope;
                if (!name.empty()) {
                    // A different name, ignoring case, loads the string into s.slot. A failed load
                    // clears stringFound, so later points on that name stay at 0, 0.
                    if (!sameName(name, s.lastString)) {
                        int error = 0;
                        s.stringFound = false;
                        s.lastString = name;
                        NEWSTRNG::readDesignString(kvr::JobFolder, name, true, 2, s.slot, s.stringFound, error,
                                                   progress);
                    }
                    if (s.stringFound) {
                        double e = 0, n = 0, bearing = 0;
                        bool found = false;
                        // The observation's horizontal and vertical values go in as chainage and
                        // offset; the point keeps 0, 0 unless a position is found.
                        STRINGs::coordsFromChainageOffset(obs.horizontal, obs.vertical, s.slot, e, n, found, true,
                                                          bearing);
                        if (found) {
                            X[i] = e;
                            Y[i] = n;
                        }
                    }
                }
                s.lastString = name;
            } else {
                // A record without a target height keeps the one from earlier records.
                if (rec.Target != NoHeight) s.targetHeight = rec.Target;
                double e = 0, n = 0, z = 0;
                BIGCNVRT::CalcObservedPoint(s.stationE, s.stationN, s.stationZ, s.instrumentHeight,
                                            s.orientation + obs.horizontal, obs.vertical, obs.Slope, s.targetHeight,
                                            0.0, 0.0, e, n, z);
                // Without an instrument height the level is not known either.
                if (s.instrumentHeight == NoHeight) z = NoHeight;
                X[i] = e;
                Y[i] = n;
                Z[i] = z;
                // Only observed points get a label. The code is trimmed of spaces at both ends,
                // and a code of spaces alone becomes empty.
                labelsOut[i] = rec.PtNo.str();
                const std::string_view c = code;
                const size_t b = c.find_first_not_of(' ');
                codesOut[i] = b == std::string_view::npos ? std::string() : std::string(c.substr(b, c.find_last_not_of(' ') - b + 1));
            }
        });
        if (!going) {
            // A stop from the step runner ends the whole walk with ok false; records after count
            // are left as they were.
            ok = false;
            return;
        }
    }
}

}  // namespace mFileOpen
