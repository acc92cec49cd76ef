#pragma once
// The volume result store: the outcome of cut-and-fill calculations between
// finished and original surfaces, split by location and by depth band, and
// totalled on request.
//
// A tree of five classes: VolumeResults (locations by index, their names, the
// surfaces that received results, the depths seen), volumeLocation (finished
// surfaces by index), volumeFinished (original surfaces by index),
// volumeOriginal (the cut and fill bands of one pair) and volumeDepth (one
// band). Each level makes its child when the first result for a new index
// arrives.
//
// Location, finished and original surfaces are indexes 0 to 255. A result
// naming an index outside that range, or carrying lists shorter than its top
// indexes or a depth that is not a number, is refused whole: the store is left
// as it was and addVolumes answers false.
//
// Bands are merged by their depth in the "0.000" form; since that form never
// writes "-0.000", the two signs of a depth below half a millimetre share the
// 0.000 band.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class reportItem;

namespace kvr::volumes {

// The depth text that names a band: three decimals, half away from zero.
std::string bandKey(double depth);

// The band keys of a record's cut and fill depths, made once per result.
struct BandKeys {
    std::vector<std::string> cut;
    std::vector<std::string> fill;
};

}  // namespace kvr::volumes

// The bands of one pair as they pass between the classes. Band i of the cut
// side is (cutDepths[i], cutVolumes[i], cutPlanAreas[i], cutSurfaceAreas[i])
// for i = 0 to maxCutBand; likewise the fill side. An empty record has no
// lists and both top indexes 0; a totals record has one-element lists whose
// element 0 holds the total and depth lists holding 0.
struct VolumeBands {
    std::vector<double> cutVolumes;
    std::vector<double> fillVolumes;
    std::vector<double> cutSurfaceAreas;
    std::vector<double> fillSurfaceAreas;
    std::vector<double> cutPlanAreas;
    std::vector<double> fillPlanAreas;
    std::vector<double> cutDepths;
    std::vector<double> fillDepths;
    int32_t maxCutBand = 0;
    int32_t maxFillBand = 0;

    // A totals record: the eight lists sized 1 and holding 0, top indexes 0.
    static VolumeBands totals();
};

// Corrections at the edges of a location, summed by the location.
struct EdgeCorrection {
    double CutLength = 0;
    double FillLength = 0;
    double CutVolume = 0;
    double FillVolume = 0;
};

// Record classes of the volume data that the store itself neither makes nor reads.
struct EdgeDetail {
    int16_t PrimarySurface = 0;
    int16_t SecondarySurface = 0;
    double Width = 0;
    double depth = 0;
};

struct VolumeStats {
    int16_t ExtendOptionUsed = 0;
    std::string locationModel, finishedModel, originalModel, MissingModel;
    bool DipMissing = false;
    int32_t NumTrisLocation = 0, NumTrisFinished = 0, NumTrisOriginal = 0, TrisCreatedLocationFinished = 0,
            TrisCreatedFinishedOriginal = 0, NumPtsFinished = 0, NumPtsOriginal = 0, NumPtsLocation = 0;
    double derivedCutVol = 0, derivedFillVol = 0, derivedCutPlan = 0, derivedFillPlan = 0, derivedCutSurf = 0,
           derivedFillSurf = 0, outsideLocCutVol = 0, outsideLocFillVol = 0, outsideLocCutPlan = 0,
           outsideLocFillPlan = 0, outsideLocCutSurf = 0, outsideLocFillSurf = 0, TotalCutVol = 0, totalFillVol = 0,
           TotalCutPlan = 0, totalFillPlan = 0, TotalCutslope = 0, totalFillslope = 0;
    bool dipFinished = false;
    bool dipOriginal = false;
};

// Which sections of a caller's report grid are expanded and which row of each
// is current; the store keeps them for the grid and never reads them.
struct VolumeGridState {
    bool volExpanded = false;
    int32_t volCurrentRow = 0;
    bool surfaceExpanded = false;
    int32_t surfaceCurrentRow = 0;
    bool planExpanded = false;
    int32_t PlanCurrentRow = 0;
};

// One depth band: its depth (the last merged) and the summed figures.
struct volumeDepth {
    double depth = 0;
    double volume = 0;
    double PlanArea = 0;
    double SurfaceArea = 0;
    bool initialised = false;

    bool AddToDepth(double dpth, double Vol, double pArea, double sArea);
};

// A selection of depths: every band whose depth equals one of them within the
// geometry library's tolerance. nullptr or an empty list selects every band.
using DepthSelection = std::vector<double>;

// One finished/original pair: its cut and fill bands in order of first arrival.
class volumeOriginal : public VolumeGridState {
public:
    bool addVolumes(const VolumeBands& bands);
    bool addVolumes(const VolumeBands& bands, const kvr::volumes::BandKeys& keys);
    VolumeBands getDepthBands() const;
    // Adds the bands' figures to the six accumulators; under a selection each
    // band counts once however many selected depths it matches.
    void getTotals(double& cutvol, double& fillvol, double& cutplan, double& fillplan, double& cutsurface,
                   double& fillsurface, const DepthSelection* depthstouse) const;
    VolumeBands getSelectedTotals(const DepthSelection* depthstouse) const;
    // Releases the bands; the pair takes no more results and its reads raise
    // an error (91).
    void tearDown();

    void reportVolume(int32_t, bool = false) {}
    void GridClick(int32_t, int32_t) {}

    size_t cutBandCount() const { return cut_.bands.size(); }
    size_t fillBandCount() const { return fill_.bands.size(); }

private:
    struct Side {
        std::vector<volumeDepth> bands;
        std::unordered_map<std::string, size_t> byKey;
        void add(const std::string& key, double depth, double vol, double plan, double surface);
    };
    void requireBands() const;
    Side cut_;
    Side fill_;
    bool initialised_ = false;
    bool tornDown_ = false;
};

// One finished surface within a location: its original surfaces by index.
class volumeFinished : public VolumeGridState {
public:
    bool addVolumes(const VolumeBands& bands, int32_t origIdx);
    bool addVolumes(const VolumeBands& bands, const kvr::volumes::BandKeys& keys, int32_t origIdx);
    VolumeBands getDepthBands(int32_t origIdx) const;
    VolumeBands getSelectedTotals(int32_t origIdx, const DepthSelection* depthstouse) const;
    void getTotals(double& cutvol, double& fillvol, double& cutplan, double& fillplan, double& cutsurface,
                   double& fillsurface) const;
    const volumeOriginal* original(int32_t origIdx) const;

    void reportVolume(int32_t, const std::vector<std::string>&, const std::vector<double>&, bool, bool = false) {}
    void GridClick(int32_t, int32_t) {}

private:
    std::vector<std::unique_ptr<volumeOriginal>> originals_;
};

// One location: its finished surfaces by index, three location variables,
// the running edge correction and the running extra figure per original surface.
class volumeLocation : public VolumeGridState {
public:
    volumeLocation();
    bool addVolumes(const VolumeBands& bands, int32_t finIdx, int32_t origIdx, double extraVolume,
                    const EdgeCorrection* edge);
    bool addVolumes(const VolumeBands& bands, const kvr::volumes::BandKeys& keys, int32_t finIdx, int32_t origIdx,
                    double extraVolume, const EdgeCorrection* edge);
    VolumeBands getDepthBands(int32_t finIdx, int32_t origIdx) const;
    VolumeBands getSelectedTotals(int32_t finIdx, int32_t origIdx, const DepthSelection* depthstouse) const;
    // Adds every band of every pair to the accumulators (not cleared first).
    void CalcTotals(double& cutvol, double& fillvol, double& cutplan, double& fillplan, double& cutsurface,
                    double& fillsurface) const;
    const volumeFinished* finished(int32_t finIdx) const;

    // Setting stores the value; reading gives 1 while the stored value is 0.
    double UserVar1() const { return userVar_[0] == 0 ? 1 : userVar_[0]; }
    double UserVar2() const { return userVar_[1] == 0 ? 1 : userVar_[1]; }
    double UserVar3() const { return userVar_[2] == 0 ? 1 : userVar_[2]; }
    void setUserVar1(double v) { userVar_[0] = v; }
    void setUserVar2(double v) { userVar_[1] = v; }
    void setUserVar3(double v) { userVar_[2] = v; }

    const EdgeCorrection& edgeCorrection() const { return edgeCorrection_; }
    double originalExtra(int32_t origIdx) const;
    int32_t highestOriginal() const { return highestOriginal_; }

    double reportBenching(const std::vector<std::string>& = {}) const { return 0; }
    void reportVolume(int32_t, const std::vector<std::string>&, const std::vector<std::string>&,
                      const std::vector<double>&, const std::vector<double>&, bool, bool, bool = false) {}
    void GridClick(int32_t, int32_t) {}
    void ReportEdgeCorrections() {}

private:
    std::vector<std::unique_ptr<volumeFinished>> finished_;
    std::array<double, 3> userVar_{};
    std::vector<double> originalExtras_;
    int32_t highestOriginal_ = 0;
    EdgeCorrection edgeCorrection_;
};

// The whole result of a calculation. There is no reset: a new calculation
// uses a new store.
class VolumeResults {
public:
    static constexpr int32_t MaxIndex = 255;

    // Highest location index in use.
    int32_t MaxLocation = 0;

    VolumeResults();

    // Adds one result for (location, finished surface, original surface).
    // False, with nothing changed, for an index outside 0 to 255, lists
    // shorter than the record's top indexes or a depth that is not a number.
    bool addVolumes(const VolumeBands& bands, int32_t locIdx, int32_t finIdx, int32_t origIdx, double extraVolume,
                    const EdgeCorrection* edge);

    // The depths of every band seen, cut and fill, in order of first arrival
    // (one per "0.000" key); the top indexes are -1 when none was seen.
    void GetDepths(std::vector<double>& cd, int32_t& maxcut, std::vector<double>& fd, int32_t& maxfill) const;
    void getSurfaces(std::vector<std::string>& l, std::vector<std::string>& f, std::vector<std::string>& O,
                     std::vector<bool>& FUsed, std::vector<bool>& oused) const;
    // The location's name; empty for an index outside 0 to 255 or without a location.
    std::string LocationName(int32_t idx) const;
    // The index whose name equals the given one (trimmed, letter case ignored);
    // otherwise a new location at MaxLocation + 1 under the name as given.
    // A blank name is found at 0. -1 when every index up to 255 is taken.
    int32_t GetLocationIndex(std::string_view LocationName);
    // Surface names are never stored (StoreSurfaces keeps nothing until a
    // volume run fills them), so both answer 0.
    int32_t getFinishedIndex(std::string_view Name) const;
    int32_t getoriginalIndex(std::string_view Name) const;
    // The value of a report item for one location: 0 for an index outside
    // 0 to 255 or without a location. Derived items met again on their own
    // path count 0 (a cycle of items naming each other).
    double QueryVolume(int32_t locIdx, const reportItem& ri, const std::vector<const reportItem*>& reportitems) const;
    bool LocationVariablesChanged(int32_t, int32_t) { return false; }

    void reportVolume(bool = false, bool = false) {}
    void StoreSurfaces(const std::vector<std::string>&, const std::vector<std::string>&,
                       const std::vector<std::string>&, const std::vector<double>&, const std::vector<double>&, bool,
                       bool, bool = false) {}
    void GridClick(int32_t, int32_t) {}
    template <class Grid>
    void ReportLocationVariables(Grid&) {}
    void reportBenching() {}
    void ReportEdgeCorrections() {}

    // The location at an index, or nullptr.
    volumeLocation* location(int32_t idx);
    const volumeLocation* location(int32_t idx) const;

    bool finishedUsed(int32_t idx) const { return inRange(idx) && FUsed_[idx]; }
    bool originalUsed(int32_t idx) const { return inRange(idx) && oused_[idx]; }
    double finishedDip(int32_t idx) const { return inRange(idx) ? finDips_[idx] : 0; }
    double originalDip(int32_t idx) const { return inRange(idx) ? origDips_[idx] : 0; }

    static bool inRange(int32_t idx) { return idx >= 0 && idx <= MaxIndex; }

private:
    struct DepthUnion {
        std::vector<double> depths;
        std::unordered_map<std::string, size_t> byKey;
        void add(const std::string& key, double depth);
    };
    double queryOnPath(int32_t locIdx, const reportItem& ri, const std::vector<const reportItem*>& reportitems,
                       std::vector<const reportItem*>& path) const;
    volumeLocation& locationAt(int32_t idx);

    std::vector<std::unique_ptr<volumeLocation>> locations_;
    std::array<std::string, MaxIndex + 1> locSurfaces_;
    std::array<std::string, MaxIndex + 1> finSurfaces_;
    std::array<std::string, MaxIndex + 1> origSurfaces_;
    std::array<double, MaxIndex + 1> finDips_{};
    std::array<double, MaxIndex + 1> origDips_{};
    std::array<bool, MaxIndex + 1> FUsed_{};
    std::array<bool, MaxIndex + 1> oused_{};
    DepthUnion cutDepths_;
    DepthUnion fillDepths_;
};
