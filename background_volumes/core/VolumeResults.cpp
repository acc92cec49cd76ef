/*
 * Stores cut-and-fill results as a tree: VolumeResults holds locations, each location holds
 * finished surfaces, each finished surface holds original surfaces, and each original holds its
 * cut and fill bands. A result enters through VolumeResults::addVolumes, which checks the indexes
 * and builds the band keys with makeKeys before anything changes, then passes the same keys down
 * through each level. Each level creates its child the first time an index is used. Reads go back
 * down the same path, and an absent child gives an empty or zero totals record. A pair that has
 * been torn down raises error 91 when read.
 */
#include "VolumeResults.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "RtError.h"
#include "RtNumber.h"
#include "geomcalc.h"

namespace kvr::volumes {

// Example: depths 1.0001 and 0.9999 both give "1.000", so they fall into one band.
std::string bandKey(double depth) { return kvr::rt::formatFixed(depth, 3, 1); }

namespace {

// True when the record's lists reach its top indexes and its depths are
// numbers; the keys of its bands are made on the way.
bool makeKeys(const VolumeBands& b, BandKeys& keys) {
    // Checks one side of a record and writes its keys into out, clearing it first. A negative top
    // means the side is empty: it gets no keys and the check passes. Otherwise top 2 needs at
    // least three entries in each of the four lists.
    auto side = [](int32_t top, const std::vector<double>& depths, const std::vector<double>& vols,
                   const std::vector<double>& plans, const std::vector<double>& surfaces,
                   std::vector<std::string>& out) {
        out.clear();
        if (top < 0) return true;
        const size_t n = static_cast<size_t>(top) + 1;
        if (depths.size() < n || vols.size() < n || plans.size() < n || surfaces.size() < n) return false;
        out.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            // A NaN or infinite depth fails the whole record before any key is used, so a refused
            // record changes nothing.
            if (!std::isfinite(depths[i])) return false;
            out.push_back(bandKey(depths[i]));
        }
        return true;
    };
    return side(b.maxCutBand, b.cutDepths, b.cutVolumes, b.cutPlanAreas, b.cutSurfaceAreas, keys.cut) &&
           side(b.maxFillBand, b.fillDepths, b.fillVolumes, b.fillPlanAreas, b.fillSurfaceAreas, keys.fill);
}

}  // namespace
}  // namespace kvr::volumes

using kvr::volumes::BandKeys;

VolumeBands VolumeBands::totals() {
    VolumeBands t;
    // The depth lists also get one 0 entry, so every list can be indexed at element 0.
    for (auto* list : {&t.cutVolumes, &t.fillVolumes, &t.cutSurfaceAreas, &t.fillSurfaceAreas, &t.cutPlanAreas,
                       &t.fillPlanAreas, &t.cutDepths, &t.fillDepths})
        list->assign(1, 0.0);
    return t;
}

bool volumeDepth::AddToDepth(double dpth, double Vol, double pArea, double sArea) {
    // The band's depth is overwritten each time, so it keeps the last merged depth, while the
    // figures are summed.
    initialised = true;
    volume += Vol;
    PlanArea += pArea;
    SurfaceArea += sArea;
    depth = dpth;
    return true;
}

// --- volumeOriginal

void volumeOriginal::Side::add(const std::string& key, double depth, double vol, double plan, double surface) {
    // A new key maps to the index the band is about to take, so bands stay in order of first
    // arrival and byKey[key] always points at the matching band.
    auto [it, added] = byKey.try_emplace(key, bands.size());
    if (added) bands.emplace_back();
    bands[it->second].AddToDepth(depth, vol, plan, surface);
}

bool volumeOriginal::addVolumes(const VolumeBands& bands) {
    BandKeys keys;
    if (!kvr::volumes::makeKeys(bands, keys)) return false;
    return addVolumes(bands, keys);
}

// The loops run over the key counts, so the keys must come from makeKeys on this same record; that
// check guarantees each list reaches those indexes.
bool volumeOriginal::addVolumes(const VolumeBands& bands, const BandKeys& keys) {
    if (tornDown_) return false;
    initialised_ = true;
    for (size_t i = 0; i < keys.cut.size(); ++i)
        cut_.add(keys.cut[i], bands.cutDepths[i], bands.cutVolumes[i], bands.cutPlanAreas[i],
                 bands.cutSurfaceAreas[i]);
    for (size_t i = 0; i < keys.fill.size(); ++i)
        fill_.add(keys.fill[i], bands.fillDepths[i], bands.fillVolumes[i], bands.fillPlanAreas[i],
                  bands.fillSurfaceAreas[i]);
    return true;
}

void volumeOriginal::requireBands() const {
    if (tornDown_) kvr::rt::raise(91, "Object variable or With block variable not set");
}

VolumeBands volumeOriginal::getDepthBands() const {
    requireBands();
    VolumeBands r;
    // One slot more than there are bands; the last stays 0.
    auto fill = [](const Side& side, std::vector<double>& depths, std::vector<double>& plans,
                   std::vector<double>& surfaces, std::vector<double>& vols, int32_t& top) {
        const size_t n = side.bands.size();
        // With no bands, top is -1 and each list holds a single 0 entry.
        top = static_cast<int32_t>(n) - 1;
        depths.assign(n + 1, 0.0);
        plans.assign(n + 1, 0.0);
        surfaces.assign(n + 1, 0.0);
        vols.assign(n + 1, 0.0);
        for (size_t i = 0; i < n; ++i) {
            depths[i] = side.bands[i].depth;
            plans[i] = side.bands[i].PlanArea;
            surfaces[i] = side.bands[i].SurfaceArea;
            vols[i] = side.bands[i].volume;
        }
    };
    fill(cut_, r.cutDepths, r.cutPlanAreas, r.cutSurfaceAreas, r.cutVolumes, r.maxCutBand);
    fill(fill_, r.fillDepths, r.fillPlanAreas, r.fillSurfaceAreas, r.fillVolumes, r.maxFillBand);
    return r;
}

void volumeOriginal::getTotals(double& cutvol, double& fillvol, double& cutplan, double& fillplan,
                               double& cutsurface, double& fillsurface, const DepthSelection* depthstouse) const {
    requireBands();
    // A null pointer or an empty list means no selection, so every band counts.
    const bool selecting = depthstouse && !depthstouse->empty();
    auto chosen = [&](const volumeDepth& band) {
        if (!selecting) return true;
        // any_of stops at the first match, so a band near two selected depths is still added only
        // once.
        return std::any_of(depthstouse->begin(), depthstouse->end(),
                           [&](double d) { return geomcalc::FNEQUALS(band.depth, d) != 0; });
    };
    for (const volumeDepth& band : cut_.bands)
        if (chosen(band)) {
            cutvol += band.volume;
            cutplan += band.PlanArea;
            cutsurface += band.SurfaceArea;
        }
    for (const volumeDepth& band : fill_.bands)
        if (chosen(band)) {
            fillvol += band.volume;
            fillplan += band.PlanArea;
            fillsurface += band.SurfaceArea;
        }
}

VolumeBands volumeOriginal::getSelectedTotals(const DepthSelection* depthstouse) const {
    // The zeroed totals record serves as the accumulator, because getTotals adds to its arguments
    // instead of assigning them.
    VolumeBands t = VolumeBands::totals();
    getTotals(t.cutVolumes[0], t.fillVolumes[0], t.cutPlanAreas[0], t.fillPlanAreas[0], t.cutSurfaceAreas[0],
              t.fillSurfaceAreas[0], depthstouse);
    return t;
}

void volumeOriginal::tearDown() {
    // The bands and key maps are replaced with empty ones, freeing their memory; tornDown_ then
    // makes later adds return false and later reads raise error.
    cut_ = Side{};
    fill_ = Side{};
    tornDown_ = true;
}

// --- volumeFinished

bool volumeFinished::addVolumes(const VolumeBands& bands, int32_t origIdx) {
    BandKeys keys;
    if (!kvr::volumes::makeKeys(bands, keys)) return false;
    return addVolumes(bands, keys, origIdx);
}

bool volumeFinished::addVolumes(const VolumeBands& bands, const BandKeys& keys, int32_t origIdx) {
    if (!VolumeResults::inRange(origIdx)) return false;
    // The first use reserves 11 slots; a higher index grows the list to exactly origIdx + 1.
    if (originals_.empty()) originals_.resize(11);
    if (static_cast<size_t>(origIdx) >= originals_.size()) originals_.resize(origIdx + 1);
    auto& entry = originals_[origIdx];
    if (!entry) entry = std::make_unique<volumeOriginal>();
    entry->addVolumes(bands, keys);
    return true;
}

const volumeOriginal* volumeFinished::original(int32_t origIdx) const {
    if (origIdx < 0 || static_cast<size_t>(origIdx) >= originals_.size()) return nullptr;
    return originals_[origIdx].get();
}

VolumeBands volumeFinished::getDepthBands(int32_t origIdx) const {
    if (const volumeOriginal* o = original(origIdx)) return o->getDepthBands();
    // An absent pair gives an empty record (no lists, both tops 0), not a totals record.
    return {};
}

VolumeBands volumeFinished::getSelectedTotals(int32_t origIdx, const DepthSelection* depthstouse) const {
    if (const volumeOriginal* o = original(origIdx)) return o->getSelectedTotals(depthstouse);
    return VolumeBands::totals();
}

void volumeFinished::getTotals(double& cutvol, double& fillvol, double& cutplan, double& fillplan,
                               double& cutsurface, double& fillsurface) const {
    // Adds every pair under this finished surface with no depth selection, accumulating onto what
    // the caller passes in.
    for (const auto& o : originals_)
        if (o) o->getTotals(cutvol, fillvol, cutplan, fillplan, cutsurface, fillsurface, nullptr);
}

// --- volumeLocation

volumeLocation::volumeLocation() : finished_(11), originalExtras_(VolumeResults::MaxIndex + 1, 0.0) {}

bool volumeLocation::addVolumes(const VolumeBands& bands, int32_t finIdx, int32_t origIdx, double extraVolume,
                                const EdgeCorrection* edge) {
    BandKeys keys;
    if (!kvr::volumes::makeKeys(bands, keys)) return false;
    return addVolumes(bands, keys, finIdx, origIdx, extraVolume, edge);
}

bool volumeLocation::addVolumes(const VolumeBands& bands, const BandKeys& keys, int32_t finIdx, int32_t origIdx,
                                double extraVolume, const EdgeCorrection* edge) {
    // Both indexes are checked here as well, because this overload is public and can be called
    // without going through VolumeResults.
    if (!VolumeResults::inRange(finIdx) || !VolumeResults::inRange(origIdx)) return false;
    if (static_cast<size_t>(finIdx) >= finished_.size()) finished_.resize(finIdx + 1);
    auto& entry = finished_[finIdx];
    if (!entry) entry = std::make_unique<volumeFinished>();
    const bool result = entry->addVolumes(bands, keys, origIdx);
    // The extra figure and the edge correction are added even when the finished level returns
    // false.
    originalExtras_[origIdx] += extraVolume;
    // highestOriginal_ starts at 0, so it never falls below 0.
    highestOriginal_ = std::max(highestOriginal_, origIdx);
    if (edge) {
        edgeCorrection_.CutLength += edge->CutLength;
        edgeCorrection_.FillLength += edge->FillLength;
        edgeCorrection_.CutVolume += edge->CutVolume;
        edgeCorrection_.FillVolume += edge->FillVolume;
    }
    return result;
}

const volumeFinished* volumeLocation::finished(int32_t finIdx) const {
    if (finIdx < 0 || static_cast<size_t>(finIdx) >= finished_.size()) return nullptr;
    return finished_[finIdx].get();
}

VolumeBands volumeLocation::getDepthBands(int32_t finIdx, int32_t origIdx) const {
    if (const volumeFinished* f = finished(finIdx)) return f->getDepthBands(origIdx);
    return {};
}

VolumeBands volumeLocation::getSelectedTotals(int32_t finIdx, int32_t origIdx,
                                              const DepthSelection* depthstouse) const {
    if (const volumeFinished* f = finished(finIdx)) return f->getSelectedTotals(origIdx, depthstouse);
    return VolumeBands::totals();
}

void volumeLocation::CalcTotals(double& cutvol, double& fillvol, double& cutplan, double& fillplan,
                                double& cutsurface, double& fillsurface) const {
    for (const auto& f : finished_)
        if (f) f->getTotals(cutvol, fillvol, cutplan, fillplan, cutsurface, fillsurface);
}

double volumeLocation::originalExtra(int32_t origIdx) const {
    // originalExtras_ holds MaxIndex + 1 entries, so any index that passes inRange is within
    // bounds.
    return VolumeResults::inRange(origIdx) ? originalExtras_[origIdx] : 0;
}

// --- VolumeResults

VolumeResults::VolumeResults() = default;

void VolumeResults::DepthUnion::add(const std::string& key, double depth) {
    // Only the first depth seen for a key is kept, whereas the band itself keeps the last one.
    // Example: 1.0001 then 0.9999 leaves 1.0001 here and 0.9999 in the band.
    if (byKey.try_emplace(key, depths.size()).second) depths.push_back(depth);
}

volumeLocation* VolumeResults::location(int32_t idx) {
    // Gives nullptr both for an index past the list and for a slot that has not been filled yet.
    if (idx < 0 || static_cast<size_t>(idx) >= locations_.size()) return nullptr;
    return locations_[idx].get();
}

const volumeLocation* VolumeResults::location(int32_t idx) const {
    if (idx < 0 || static_cast<size_t>(idx) >= locations_.size()) return nullptr;
    return locations_[idx].get();
}

volumeLocation& VolumeResults::locationAt(int32_t idx) {
    // The index must not be negative; both callers check that first. The list holds at least 11
    // slots and grows to exactly idx + 1.
    if (locations_.size() < 11) locations_.resize(11);
    if (static_cast<size_t>(idx) >= locations_.size()) locations_.resize(idx + 1);
    auto& entry = locations_[idx];
    if (!entry) entry = std::make_unique<volumeLocation>();
    return *entry;
}

bool VolumeResults::addVolumes(const VolumeBands& bands, int32_t locIdx, int32_t finIdx, int32_t origIdx,
                               double extraVolume, const EdgeCorrection* edge) {
    // Every check and all key building happen before the first change, so a refused result leaves
    // the whole store untouched.
    if (!inRange(locIdx) || !inRange(finIdx) || !inRange(origIdx)) return false;
    BandKeys keys;
    if (!kvr::volumes::makeKeys(bands, keys)) return false;
    MaxLocation = std::max(MaxLocation, locIdx);
    locationAt(locIdx).addVolumes(bands, keys, finIdx, origIdx, extraVolume, edge);
    // The depth unions use the same keys as the bands, so GetDepths lists exactly one depth per
    // band key seen anywhere.
    for (size_t i = 0; i < keys.cut.size(); ++i) cutDepths_.add(keys.cut[i], bands.cutDepths[i]);
    for (size_t i = 0; i < keys.fill.size(); ++i) fillDepths_.add(keys.fill[i], bands.fillDepths[i]);
    FUsed_[finIdx] = true;
    oused_[origIdx] = true;
    return true;
}

void VolumeResults::GetDepths(std::vector<double>& cd, int32_t& maxcut, std::vector<double>& fd,
                              int32_t& maxfill) const {
    cd = cutDepths_.depths;
    fd = fillDepths_.depths;
    // An empty union gives -1, because size 0 minus 1 is -1.
    maxcut = static_cast<int32_t>(cd.size()) - 1;
    maxfill = static_cast<int32_t>(fd.size()) - 1;
}

void VolumeResults::getSurfaces(std::vector<std::string>& l, std::vector<std::string>& f,
                                std::vector<std::string>& O, std::vector<bool>& fused,
                                std::vector<bool>& used) const {
    // Each output list gets all 256 slots, including empty names and unused flags.
    l.assign(locSurfaces_.begin(), locSurfaces_.end());
    f.assign(finSurfaces_.begin(), finSurfaces_.end());
    O.assign(origSurfaces_.begin(), origSurfaces_.end());
    fused.assign(FUsed_.begin(), FUsed_.end());
    used.assign(oused_.begin(), oused_.end());
}

std::string VolumeResults::LocationName(int32_t idx) const {
    // The index is checked before locSurfaces_ is read; a name stored without a location still
    // comes back empty.
    if (!inRange(idx) || !location(idx)) return {};
    return locSurfaces_[idx];
}

namespace {

std::string trimmedUpper(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    std::string out(s.substr(b, e - b));
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

int32_t VolumeResults::GetLocationIndex(std::string_view name) {
    const std::string wanted = trimmedUpper(name);
    // Every slot is compared, empty ones included, so a blank or all-space name matches slot 0.
    for (int32_t i = 0; i <= MaxIndex; ++i)
        if (trimmedUpper(locSurfaces_[i]) == wanted) return i;
    // MaxLocation is the highest index in use, so a new name would take MaxLocation + 1; once it
    // reaches 255 there is no room left.
    if (MaxLocation >= MaxIndex) return -1;
    MaxLocation += 1;
    // The name is stored exactly as given, untrimmed; later lookups still find it, because both
    // sides are trimmed and upper-cased before comparing. Example: MaxLocation 3 gives the new
    // name index 4.
    locSurfaces_[MaxLocation] = std::string(name);
    locationAt(MaxLocation);
    return MaxLocation;
}

int32_t VolumeResults::getFinishedIndex(std::string_view Name) const {
    for (int32_t i = 0; i <= MaxIndex; ++i)
        if (equalsNoCase(finSurfaces_[i], Name)) return i;
    // A name that is not found also gives 0, which cannot be told apart from a match at index 0.
    return 0;
}

int32_t VolumeResults::getoriginalIndex(std::string_view Name) const {
    for (int32_t i = 0; i <= MaxIndex; ++i)
        if (equalsNoCase(origSurfaces_[i], Name)) return i;
    // As with finished surfaces, a missing name gives 0.
    return 0;
}
