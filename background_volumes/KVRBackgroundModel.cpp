// The background model's data: loading, the check for a changed file and
// its re-read, copying out, the summary and the surface settings.
#include "KVRBackgroundModel.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "Convert32.h"
#include "FILEOPS.h"
#include "Interaction.h"
#include "ModelFileLoader.h"
#include "ModelUtils.h"
#include "PathLayer.h"
#include "coordconv.h"

namespace {

// The modification time of the named file in whole seconds (the precision a
// stored file time keeps); none when no file of that name exists.
std::optional<int64_t> modificationTime(const std::string& name) {
    // An empty name gives no time without a path lookup.
    if (name.empty()) return std::nullopt;
    const auto path = kvr::path::resolveExisting(name);
    if (!path) return std::nullopt;
    struct stat st {};
    // A failed stat, or a path that is not a regular file (a directory, say), gives no time; only
    // tv_sec is kept, so two times that differ by less than a second compare equal.
    if (::stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<int64_t>(st.st_mtim.tv_sec);
}

// The paged layout's last page for n elements.
int32_t lastPageFor(int64_t n) { return kvr::pageOf(std::max<int64_t>(n, 0)); }

// Sizes the target to the page that holds count, then copies entries 1 to count; entry 0 is not
// copied.
template <class T>
void copyPaged(const kvr::PagedArray<T>& from, kvr::PagedArray<T>& to, int32_t count) {
    to.redim(lastPageFor(count));
    for (int32_t i = 1; i <= count; ++i) to[i] = from.at(i);
}

}  // namespace

KVRBackgroundModel::KVRBackgroundModel() { resetSelection(0); }

KVRBackgroundModel::~KVRBackgroundModel() = default;

void KVRBackgroundModel::setName(const std::string& name) {
    name_ = name;
    // A name that names no file leaves the earlier file time in place rather than clearing it.
    if (const auto t = modificationTime(name_)) fileDate_ = t;
}

void KVRBackgroundModel::setLineFeatureDefs(const FeatFile::LineFeatureDefTable& defs, int32_t n) {
    n = std::max(n, 0);
    // The table gets n + 1 entries so that numbering runs from 1; entry 0 stays default. Entries
    // past the end of defs also stay default, while the count is still n: for n = 5 and a table of
    // 3 entries, 1 and 2 are copied and 3 to 5 are empty.
    lineDefs_.assign(static_cast<size_t>(n) + 1, FeatFile::LineFeatureDef{});
    for (int32_t i = 1; i <= n && static_cast<size_t>(i) < defs.size(); ++i) lineDefs_[i] = defs[i];
    lineDefCount_ = n;
}

void KVRBackgroundModel::setPointFeatureDefs(const FeatFile::PointFeatureDefTable& defs, int32_t n) {
    n = std::max(n, 0);
    pointDefs_.assign(static_cast<size_t>(n) + 1, FeatFile::PointFeatureDef{});
    for (int32_t i = 1; i <= n && static_cast<size_t>(i) < defs.size(); ++i) pointDefs_[i] = defs[i];
    pointDefCount_ = n;
}

void KVRBackgroundModel::loadModel(const BackgroundModelData& d) {
    // 1-2: the CAD tables anew, from the cache beside the model file.
    cad_ = kvr::background::BackgroundCadData{};
    if (name_.size() > 3) {
        // The cache name is Name less its last three characters plus "CAD", so "site.DTM" gives
        // "site.CAD"; a name of three characters or fewer gets no cache.
        const std::string cacheName = name_.substr(0, name_.size() - 3) + "CAD";
        if (const auto cache = kvr::path::resolveExisting(cacheName); cache && std::filesystem::is_regular_file(*cache)) {
            cad_.readCache(cache->string());
            // This step is handed the definitions as they stand now, so definitions set after
            // loadModel are not part of it.
            ModelUtils::handleCadDataLoaded(pointDefs_, pointDefCount_, lineDefs_, lineDefCount_, cad_.blocks,
                                            cad_.linetypes, cad_.entities);
        }
    }
    // 3-5: the points and their extents.
    const kvr::TriangleModelArrays& in = d.model;
    // A negative point count is treated as none.
    const int32_t np = std::max(in.NumPts, 0);
    const int32_t pages = lastPageFor(np);
    m_.X.redim(pages), m_.Y.redim(pages), m_.Z.redim(pages), m_.Labels.redim(pages);
    records_.redim(pages);
    // Empties the selection and sets its upper bound to 10.
    resetSelection(10);
    // The extents start inverted so that the first point sets both ends; with no points they stay
    // at 1e38 and -1e38, with the minimum above the maximum.
    minX_ = minY_ = 1e38;
    maxX_ = maxY_ = -1e38;
    for (int32_t i = 1; i <= np; ++i) {
        const double x = in.X.at(i), y = in.Y.at(i);
        m_.X[i] = x, m_.Y[i] = y, m_.Z[i] = in.Z.at(i);
        m_.Labels[i] = in.Labels.at(i);
        records_[i] = d.records.at(i);
        if (x < minX_) minX_ = x;
        if (x > maxX_) maxX_ = x;
        if (y < minY_) minY_ = y;
        if (y > maxY_) maxY_ = y;
    }
    // 6: the triangles; maxLayer only rises.
    const int32_t nt = std::max(in.NumTri, 0);
    const int32_t tpages = lastPageFor(nt);
    m_.EdTri.redim(tpages), m_.EdAdj.redim(tpages), m_.EdCon.redim(tpages), m_.EdLayers.redim(tpages);
    for (int32_t t = 1; t <= nt; ++t) {
        for (int c = 1; c <= 3; ++c) {
            m_.EdTri(t, c) = in.EdTri.at(t, c);
            m_.EdAdj(t, c) = in.EdAdj.at(t, c);
        }
        m_.EdCon[t] = in.EdCon.at(t);
        const int16_t s = in.EdLayers.at(t);
        m_.EdLayers[t] = s;
        // maxLayer_ is not reset here: if an earlier load left 12 and the new triangles reach only
        // 5, it stays 12. Only reRead starts it again from 0.
        if (s > maxLayer_) maxLayer_ = s;
    }
    // 7: feature items and the counts.
    lineItemCount_ = std::max(d.lineItemCount, 0);
    pointItemCount_ = std::max(d.pointItemCount, 0);
    copyPaged(d.lineItems, lineItems_, lineItemCount_);
    copyPaged(d.pointItems, pointItems_, pointItemCount_);
    // pointCount_ and triangleCount_ are references to m_.NumPts and m_.NumTri, so these lines set
    // the counts of the model bundle; the loops above use np and nt instead.
    pointCount_ = np;
    triangleCount_ = nt;
    // 8: the surfaces, only with triangles; entry 0 stays empty.
    if (nt > 0) {
        BackgroundSurfaceSettings s;
        // The loop starts at 1, so entry 0 of the new settings stays default.
        for (int i = 1; i < BackgroundSurfaceSettings::Count; ++i) {
            s.cutColours[i] = d.surfaces.cutColours.at(i);
            s.fillColours[i] = d.surfaces.fillColours.at(i);
            s.use[i] = d.surfaces.use.at(i);
            s.names[i] = d.surfaces.names.at(i);
            s.dips[i] = d.surfaces.dips.at(i);
            s.hatches[i] = d.surfaces.hatches.at(i);
        }
        surfaces_ = std::move(s);
        surfaceExtra_ = d.surfaceExtra;
    }
    // 9: the notes.
    noteCount_ = std::max(d.noteCount, 0);
    notes_.redim(noteCount_);
    for (int32_t i = 1; i <= noteCount_; ++i) notes_.setEntry(i, d.notes.at(i));
    noteExtra_ = d.noteExtra;
    // 10: the file time, when the file is there.
    if (const auto t = modificationTime(name_)) fileDate_ = t;
}

void KVRBackgroundModel::copyModelOut(BackgroundModelData& out) const {
    const int32_t pages = lastPageFor(pointCount_);
    out.records.redim(pages);
    kvr::TriangleModelArrays& o = out.model;
    o.X.redim(pages), o.Y.redim(pages), o.Z.redim(pages), o.Labels.redim(pages);
    for (int32_t i = 1; i <= pointCount_; ++i) {
        out.records[i] = records_[i];
        o.X[i] = m_.X[i], o.Y[i] = m_.Y[i], o.Z[i] = m_.Z[i];
        o.Labels[i] = m_.Labels[i];
    }
    o.NumPts = pointCount_;
    const int32_t tpages = lastPageFor(triangleCount_);
    o.EdTri.redim(tpages), o.EdAdj.redim(tpages), o.EdCon.redim(tpages), o.EdLayers.redim(tpages);
    for (int32_t t = 1; t <= triangleCount_; ++t) {
        for (int c = 1; c <= 3; ++c) o.EdTri(t, c) = m_.EdTri(t, c), o.EdAdj(t, c) = m_.EdAdj(t, c);
        o.EdCon[t] = m_.EdCon[t];
        o.EdLayers[t] = m_.EdLayers[t];
    }
    o.NumTri = triangleCount_;
    copyPaged(lineItems_, out.lineItems, lineItemCount_);
    out.lineItemCount = lineItemCount_;
    copyPaged(pointItems_, out.pointItems, pointItemCount_);
    out.pointItemCount = pointItemCount_;
    // Without triangles or stored surfaces, out.surfaces and out.surfaceExtra keep the caller's
    // values.
    if (triangleCount_ > 0 && surfaces_) {
        BackgroundSurfaceSettings s;
        for (int i = 1; i < BackgroundSurfaceSettings::Count; ++i) {
            s.cutColours[i] = surfaces_->cutColours[i];
            s.fillColours[i] = surfaces_->fillColours[i];
            s.use[i] = surfaces_->use[i];
            s.names[i] = surfaces_->names[i];
            s.dips[i] = surfaces_->dips[i];
            s.hatches[i] = surfaces_->hatches[i];
        }
        out.surfaces = std::move(s);
        out.surfaceExtra = surfaceExtra_;
    }
    out.notes.redim(noteCount_);
    for (int32_t i = 1; i <= noteCount_; ++i) out.notes.setEntry(i, notes_[i]);
    out.noteCount = noteCount_;
    out.noteExtra = noteExtra_ == 0 ? int16_t{1} : noteExtra_;
}

void KVRBackgroundModel::checkFileChanged(BackgroundModelWindow& frm) {
    const auto now = modificationTime(name_);
    // There is no prompt when the file is missing now or its time equals the stored one. If a file
    // exists but no time was stored, the user is asked.
    if (!now || (fileDate_ && *now == *fileDate_)) return;
    const int answer = kvr::ui::msgBox(FILEOPS::getFileNameOnly(name_) +
                                           " appears to have been changed. Would you like to re-open it?",
                                       kvr::ui::vbYesNo | kvr::ui::vbQuestion, "File Changed");
    // Any answer but Yes leaves the model and the stored time as they were, so the next extract
    // asks again.
    if (answer == kvr::ui::vbYes) reRead(frm);
}

void KVRBackgroundModel::reRead(BackgroundModelWindow& frm) {
    // Read into fresh arrays, so that a read that fails leaves the model as
    // it was (consistent with its features and selection) and asks again.
    std::string file = name_;
    kvr::TriangleModelArrays fresh;
    kvr::PagedArray<DirectXHelper::ModelPointRecord> records;
    DirectXHelper::PointNoteTable notes;
    int16_t highest = 0;
    int32_t noteCount = 0, noteColumns = 0;
    // The reader gets a copy of the name; an empty name after the call counts as a failed read,
    // like a false return, and leaves every member as it was.
    if (!RenderEngine::ReadModelFile(true, true, true, file, fresh, highest, true, records, notes, noteCount,
                                     noteColumns, frm.StatusBar, frm.Progometer) ||
        file.empty())
        return;
    // After the move, pointCount_ and triangleCount_ read the new model's counts, because they
    // refer to members of m_.
    m_ = std::move(fresh);
    records_ = std::move(records);
    // Set directly, so the time becomes empty if the file has gone since the read.
    fileDate_ = modificationTime(name_);
    // What belonged to the old points goes: the feature items and the
    // selection; the notes are the file's own again. Extents and the largest
    // surface come from the new points and triangles.
    lineItems_.redim(0), pointItems_.redim(0);
    lineItemCount_ = pointItemCount_ = 0;
    notes_ = std::move(notes);
    noteCount_ = noteCount;
    // Empties the selection, this time with an upper bound of 100.
    resetSelection(100);
    recomputeExtents();
    // Unlike loadModel, the largest surface number is taken again from the new triangles alone.
    maxLayer_ = 0;
    for (int32_t t = 1; t <= triangleCount_; ++t) maxLayer_ = std::max(maxLayer_, m_.EdLayers[t]);
}

void KVRBackgroundModel::recomputeExtents() {
    minX_ = minY_ = 1e38;
    maxX_ = maxY_ = -1e38;
    // With no points the extents stay inverted, as in loadModel.
    for (int32_t i = 1; i <= pointCount_; ++i) {
        minX_ = std::min(minX_, m_.X[i]), maxX_ = std::max(maxX_, m_.X[i]);
        minY_ = std::min(minY_, m_.Y[i]), maxY_ = std::max(maxY_, m_.Y[i]);
    }
}

void KVRBackgroundModel::ExtractModel(kvr::TriangleModelArrays& out, bool dimensionit, BackgroundModelWindow& frm) {
    // The check runs first, so if the user agrees to a re-read, the re-read model is what gets
    // copied out.
    checkFileChanged(frm);
    if (dimensionit) {
        // All three point arrays are sized from the last page of X, and the four triangle arrays
        // from that of EdTri.
        out.X.redim(m_.X.lastPage()), out.Y.redim(m_.X.lastPage()), out.Z.redim(m_.X.lastPage());
        const int32_t tp = m_.EdTri.lastPage();
        out.EdTri.redim(tp), out.EdAdj.redim(tp), out.EdCon.redim(tp), out.EdLayers.redim(tp);
    }
    // at() on the caller's arrays; without dimensionit they must already reach pointCount_ and
    // triangleCount_.
    for (int32_t i = 1; i <= pointCount_; ++i) {
        out.X.at(i) = m_.X[i];
        out.Y.at(i) = m_.Y[i];
        out.Z.at(i) = m_.Z[i];
    }
    for (int32_t t = 1; t <= triangleCount_; ++t) {
        for (int c = 1; c <= 3; ++c) out.EdTri.at(t, c) = m_.EdTri(t, c), out.EdAdj.at(t, c) = m_.EdAdj(t, c);
        out.EdCon.at(t) = m_.EdCon[t];
        out.EdLayers.at(t) = m_.EdLayers[t];
    }
    out.NumPts = pointCount_;
    out.NumTri = triangleCount_;
}

void KVRBackgroundModel::ExtractModel32(kvr::FlatTriangleModelArrays& out, bool dimensionit,
                                        BackgroundModelWindow& frm) {
    checkFileChanged(frm);
    // The flat arrays are sized to the exact counts, not to whole pages.
    out.NumPts = pointCount_;
    out.NumTri = triangleCount_;
    if (dimensionit) {
        out.X.redim(pointCount_), out.Y.redim(pointCount_), out.Z.redim(pointCount_);
        out.EdTri.redim(triangleCount_), out.EdAdj.redim(triangleCount_);
        out.EdCon.redim(triangleCount_), out.EdLayers.redim(triangleCount_);
    }
    coordconv::CONVERTCOORDSTO32BIT(m_.X, m_.Y, m_.Z, out.X, out.Y, out.Z, pointCount_);
    Convert32::flattenPagedArrays(m_.EdTri, m_.EdAdj, m_.EdCon, m_.EdLayers, out.EdTri, out.EdAdj, out.EdCon,
                                  out.EdLayers, triangleCount_, -1);
}

BackgroundModelSummary KVRBackgroundModel::getSummary(BackgroundModelWindow& frm) {
    BackgroundModelSummary s;
    ExtractModel32(s.model, true, frm);
    // The extents come from the flat copies, counted from 1, so they can differ from minX() and
    // maxX(), which come from the stored doubles. With no points they stay at the summary's 1e38
    // and -1e38.
    for (int32_t i = 1; i <= s.model.NumPts; ++i) {
        const double x = s.model.X[i], y = s.model.Y[i];
        if (x < s.minX) s.minX = x;
        if (x > s.maxX) s.maxX = x;
        if (y < s.minY) s.minY = y;
        if (y > s.maxY) s.maxY = y;
    }
    int16_t count = 0;
    // The surface count this returns is not used.
    s.surfaces = getSurfaceSettings(count);
    s.name = name_;
    s.maxLayer = maxLayer_;
    return s;
}

BackgroundSurfaceSettings KVRBackgroundModel::getSurfaceSettings(int16_t& NumSurf) const {
    // NumSurf is 255 even when no surfaces are stored; the settings are returned as a copy.
    NumSurf = 255;
    return surfaces_ ? *surfaces_ : BackgroundSurfaceSettings{};
}

std::string KVRBackgroundModel::GetLayerName(int32_t surface) const {
    if (!surfaces_ || surface < 0 || surface >= BackgroundSurfaceSettings::Count) return {};
    return surfaces_->names[static_cast<size_t>(surface)];
}

double KVRBackgroundModel::GetLayerDip(int32_t surface) const {
    if (!surfaces_ || surface < 0 || surface >= BackgroundSurfaceSettings::Count) return 0;
    return surfaces_->dips[static_cast<size_t>(surface)];
}

void KVRBackgroundModel::tearDown() {
    // shrink_to_fit gives back the selection's memory as well as emptying it.
    selected_.clear();
    selected_.shrink_to_fit();
    isSelected_.clear();
    isSelected_.shrink_to_fit();
    lineItems_.redim(0);
    m_.EdLayers.redim(0), m_.EdCon.redim(0), m_.EdAdj.redim(0), m_.EdTri.redim(0);
    records_.redim(0);
    m_.Labels.redim(0), m_.Z.redim(0), m_.Y.redim(0), m_.X.redim(0);
    numSelected_ = 0;
    // The upper bound becomes -1 here, whereas resetSelection sets the bounds that loadModel (10)
    // and reRead (100) use.
    selectionUpper_ = -1;
    // No count is left pointing into the released arrays.
    pointCount_ = 0;
    triangleCount_ = 0;
    lineItemCount_ = 0;
    pointItemCount_ = 0;
}
