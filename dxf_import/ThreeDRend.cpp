#include "ThreeDRend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "Convert32.h"
#include "DxfPairReader.h"
#include "Errors.h"
#include "Interaction.h"
#include "LargePages.h"
#include "MappedFile.h"
#include "PathLayer.h"
#include "RtError.h"

namespace ThreeDRend {

namespace {

constexpr const char* ErrorTitle = "Importing a DXF file";

// With Unfilled, new pages are left unwritten: the import writes every
// element it appends and clears the rest when it ends (TailClearing).
template <bool Unfilled = false>
int32_t appendTriangle(kvr::TriangleModelArrays& m, int32_t a, int32_t b, int32_t c, int16_t flag) {
    const int32_t t = ++m.NumTri;
    if constexpr (Unfilled) {
        m.EdTri.ensureElementForOverwrite(t);
        m.EdAdj.ensureElementForOverwrite(t);
        m.EdCon.ensureElementForOverwrite(t);
    } else {
        m.EdTri.ensureElement(t);
        m.EdAdj.ensureElement(t);
        m.EdCon.ensureElement(t);
    }
    m.EdTri(t, 1) = a;
    m.EdTri(t, 2) = b;
    m.EdTri(t, 3) = c;
    m.EdAdj(t, 1) = m.EdAdj(t, 2) = m.EdAdj(t, 3) = 0;
    m.EdCon[t] = flag;
    return t;
}

template <bool Unfilled = false>
int32_t appendPoint(double x, double y, double z, kvr::TriangleModelArrays& model) {
    const int32_t n = ++model.NumPts;
    if constexpr (Unfilled) {
        model.X.ensureElementForOverwrite(n);
        model.Y.ensureElementForOverwrite(n);
        model.Z.ensureElementForOverwrite(n);
    } else {
        model.X.ensureElement(n);
        model.Y.ensureElement(n);
        model.Z.ensureElement(n);
    }
    model.X[n] = x;
    model.Y[n] = y;
    model.Z[n] = z;
    return n;
}

// The points and triangles an import appends grow their arrays without
// clearing each new page first (the first touch of that memory is what the
// import costs beyond reading); whatever it made and did not write, past the
// last point and triangle, is cleared when it ends, however it ends, so the
// arrays hold what clearing growth would have left.
class TailClearing {
public:
    explicit TailClearing(kvr::TriangleModelArrays& m)
        : m_(m), points_(m.X.capacity()), triangles_(m.EdTri.capacity()) {}
    ~TailClearing() {
        const int64_t p = std::max<int64_t>(int64_t(m_.NumPts) + 1, points_);
        m_.X.clearFrom(p);
        m_.Y.clearFrom(p);
        m_.Z.clearFrom(p);
        const int64_t t = std::max<int64_t>(int64_t(m_.NumTri) + 1, triangles_);
        m_.EdTri.clearFrom(t);
        m_.EdAdj.clearFrom(t);
        m_.EdCon.clearFrom(t);
    }
    TailClearing(const TailClearing&) = delete;
    TailClearing& operator=(const TailClearing&) = delete;

private:
    kvr::TriangleModelArrays& m_;
    int64_t points_, triangles_;
};

// One import's working state: the section and entity, the corners of the
// current entity and the polyline being read.
class Import {
public:
    Import(kvr::dxf::DxfPairReader& reader, kvr::TriangleModelArrays& model) : r_(reader), m_(model) {
        resetCorners();
    }

    void use();
    // The end-of-file record has been read.
    bool atEnd() const { return atEnd_; }

private:
    void entityStarts();
    void completeEntity();
    void completePolyline();
    void face();
    void polyface();
    void flags(int32_t v);
    void resetCorners() {
        for (int i = 0; i < 9; ++i) cx_[i] = 0, cy_[i] = 0, cz_[i] = kvr::NoLevel;
        corner3Given_ = false;
        vertexFlags_ = 0;
    }
    void resetPolyline() {
        vertices_.assign(1, MeshVertex{});
        faces_.clear();
        faceCount_ = -1;
        facesRead_ = 0;
        M_ = N_ = 0;
        polygonMesh_ = polyface_ = meshVertex_ = false;
    }
    // The face record `row` (0 to the count its POLYLINE gave).
    std::array<int32_t, 4>& faceRow(int64_t row) {
        if (row < 0 || row > faceCount_) r_.fail(kvr::rt::SubscriptOutOfRange, "a face record lies beyond the face count of its POLYLINE");
        if (faces_.size() <= size_t(row)) faces_.resize(size_t(row) + 1, {0, 0, 0, 0});
        return faces_[size_t(row)];
    }
    const MeshVertex& vertex(int32_t i) const {
        const int64_t k = std::llabs(int64_t(i));
        if (k < 1 || k >= int64_t(vertices_.size()))
            r_.fail(kvr::rt::SubscriptOutOfRange, "the vertex number " + std::to_string(i) + " lies outside the vertex list");
        return vertices_[size_t(k)];
    }
    int32_t point(const MeshVertex& v) { return appendPoint<true>(v.x, v.y, v.z, m_); }

    kvr::dxf::DxfPairReader& r_;
    kvr::TriangleModelArrays& m_;
    bool inSection_ = false;
    std::string section_, entity_;
    double cx_[9], cy_[9], cz_[9];
    bool corner3Given_ = false;
    bool atEnd_ = false;
    int32_t vertexFlags_ = 0;  // the flags (70) of the current VERTEX
    bool inPolyline_ = false, polygonMesh_ = false, polyface_ = false, meshVertex_ = false;
    int32_t M_ = 0, N_ = 0;
    std::vector<MeshVertex> vertices_{1};
    std::vector<std::array<int32_t, 4>> faces_;
    int64_t faceCount_ = -1;
    int64_t facesRead_ = 0;
};

void Import::use() {
    const int32_t code = r_.code();
    if (code == 0) return entityStarts();
    if (code == 2) {
        if (inSection_ && section_.empty()) section_ = r_.trimmed();
        return;
    }
    if ((code >= 10 && code <= 18) || (code >= 20 && code <= 28) || (code >= 30 && code <= 37)) {
        const int slot = code % 10;
        const double v = r_.number();
        if (code < 20) cx_[slot] = v;
        else if (code < 30) cy_[slot] = v;
        else cz_[slot] = v;
        if (slot == 3) corner3Given_ = true;
        return;
    }
    const bool isVertex = entity_ == "VERTEX", isPolyline = entity_ == "POLYLINE";
    switch (code) {
    case 70:
        if (inPolyline_) {
            const int32_t v = r_.integer();
            if (isVertex) vertexFlags_ = v;
            flags(v);
        }
        break;
    case 71:
        if (polygonMesh_) M_ = r_.integer();
        else if (isVertex && polyface_) faceRow(++facesRead_)[0] = r_.integer();
        break;
    case 72:
        if (polygonMesh_) N_ = r_.integer();
        else if (isPolyline && polyface_) {
            const int32_t count = r_.integer();
            if (count < 0) r_.fail(kvr::rt::SubscriptOutOfRange, "a polyface mesh cannot have " + std::to_string(count) + " faces");
            faces_.clear();
            faceCount_ = count;
            facesRead_ = 0;
        } else if (isVertex && polyface_) faceRow(facesRead_)[1] = r_.integer();
        break;
    case 73:
        if (isVertex && polyface_) faceRow(facesRead_)[2] = r_.integer();
        break;
    case 74:
        if (isVertex && polyface_) faceRow(facesRead_)[3] = r_.integer();
        break;
    default: break;
    }
}

void Import::flags(int32_t v) {
    const bool isVertex = entity_ == "VERTEX", isPolyline = entity_ == "POLYLINE";
    if (isPolyline && (v & (16 | 32))) {
        polygonMesh_ = true;
        meshVertex_ = false;
    } else if (isPolyline && (v & 64)) {
        polyface_ = true;
    } else if (isVertex && (v & 64)) {
        meshVertex_ = true;
    } else if (isVertex && (v & 128)) {
        // A face record keeps the flag of the vertices before it.
    } else {
        meshVertex_ = false;
    }
}

void Import::entityStarts() {
    const std::string_view name = r_.trimmed();
    if (name == "EOF") {
        atEnd_ = true;
        return;
    }
    if (name == "SECTION") {
        inSection_ = true;
        section_.clear();
        entity_.clear();
        return;
    }
    if (!inSection_ || section_ != "ENTITIES") return;
    completeEntity();
    entity_ = name;
    resetCorners();
    if (name == "ENDSEC") {
        inSection_ = inPolyline_ = polygonMesh_ = false;
        section_.clear();
        entity_.clear();
    } else if (name == "POLYLINE") {
        // A polyline left open before this one gives nothing.
        resetPolyline();
        inPolyline_ = true;
    } else if (name == "SEQEND") {
        completePolyline();
        resetPolyline();
        inPolyline_ = false;
    }
}

void Import::completeEntity() {
    if (entity_ == "3DFACE") return face();
    if (entity_ != "VERTEX" || !inPolyline_) return;
    // A smoothed mesh also holds the vertices its smoothing made (bit 8
    // without bit 16): the mesh is its M × N control vertices alone.
    if (polygonMesh_ && (vertexFlags_ & (8 | 16)) == 8) return;
    if (polygonMesh_ || (polyface_ && meshVertex_)) vertices_.push_back({cx_[0], cy_[0], cz_[0]});
}

void Import::face() {
    const int32_t a = appendPoint<true>(cx_[0], cy_[0], cz_[0], m_);
    const int32_t b = appendPoint<true>(cx_[1], cy_[1], cz_[1], m_);
    const int32_t c = appendPoint<true>(cx_[2], cy_[2], cz_[2], m_);
    appendTriangle<true>(m_, a, b, c, -1);
    // A fourth corner that repeats the first or the third (or was never
    // given) makes a three-sided face: one triangle.
    if (!corner3Given_) return;
    auto same = [&](int i, int j) { return cx_[i] == cx_[j] && cy_[i] == cy_[j] && cz_[i] == cz_[j]; };
    if (same(3, 0) || same(3, 2)) return;
    const int32_t c2 = appendPoint<true>(cx_[2], cy_[2], cz_[2], m_);
    const int32_t c0 = appendPoint<true>(cx_[0], cy_[0], cz_[0], m_);
    const int32_t c3 = appendPoint<true>(cx_[3], cy_[3], cz_[3], m_);
    appendTriangle<true>(m_, c2, c0, c3, -1);
}

void Import::completePolyline() {
    if (polygonMesh_) {
        if (M_ > 0 && N_ > 0 && int64_t(M_) * N_ >= int64_t(vertices_.size()))
            r_.fail(kvr::rt::SubscriptOutOfRange, "the polygon mesh of " + std::to_string(M_) + " × " +
                                                      std::to_string(N_) + " vertices has only " +
                                                      std::to_string(vertices_.size() - 1));
        triangulatePolygonMesh(m_, vertices_, M_, N_);
    }
    else if (polyface_) polyface();
}

void Import::polyface() {
    for (int64_t k = 1; k <= facesRead_; ++k) {
        std::array<int32_t, 4> f = faceRow(k);
        // A record of one or two vertices (a point or an edge beside the
        // faces) is no face; a face's numbers close up over a gap.
        std::array<int32_t, 4> given{0, 0, 0, 0};
        size_t n = 0;
        for (const int32_t v : f)
            if (v != 0) given[n++] = v;
        if (n < 3) continue;
        if (f[0] == 0 || f[1] == 0 || f[2] == 0) f = given;
        const MeshVertex &v1 = vertex(f[0]), &v2 = vertex(f[1]), &v3 = vertex(f[2]);
        const int64_t a1 = std::llabs(int64_t(f[0])), a4 = std::llabs(int64_t(f[3]));
        const MeshVertex* v4 = a4 != 0 && a4 != a1 ? &vertex(f[3]) : nullptr;
        const int32_t p1 = point(v1), p2 = point(v2), p3 = point(v3);
        appendTriangle<true>(m_, p1, p2, p3, f[0] >= 0 && f[1] >= 0 && f[2] >= 0 ? -1 : 0);
        if (v4) {
            const int32_t q3 = point(v3), q4 = point(*v4), q1 = point(v1);
            appendTriangle<true>(m_, q3, q4, q1, f[1] >= 0 && f[2] >= 0 && f[3] >= 0 ? -1 : 0);
        }
    }
}

// Room, not yet made, for the points and triangles a drawing of this size
// usually gives (a 3D face takes some 25 bytes a point), so that the arrays
// do not move as they grow; bounded, and grown beyond as needed.
void reserveFor(kvr::TriangleModelArrays& m, size_t bytes) {
    const int64_t points = std::min<int64_t>(int64_t(bytes / 24), 32'000'000);
    const int32_t pointPage = kvr::pageOf(m.NumPts + points), trianglePage = kvr::pageOf(m.NumTri + points / 3);
    m.X.reservePages(pointPage);
    m.Y.reservePages(pointPage);
    m.Z.reservePages(pointPage);
    m.EdTri.reservePages(trianglePage);
    m.EdAdj.reservePages(trianglePage);
    m.EdCon.reservePages(trianglePage);
    // The arrays are filled front to back: large pages for their room, where
    // the first touch of each small page would cost more than the parsing.
    const size_t pointSlots = size_t(pointPage + 1) * kvr::PageSize, triangleSlots = size_t(trianglePage + 1) * kvr::PageSize;
    kvr::files::adviseLargePages(m.X.data(), pointSlots * sizeof(double));
    kvr::files::adviseLargePages(m.Y.data(), pointSlots * sizeof(double));
    kvr::files::adviseLargePages(m.Z.data(), pointSlots * sizeof(double));
    kvr::files::adviseLargePages(&m.EdTri(0, 1), 3 * triangleSlots * sizeof(int32_t));
    kvr::files::adviseLargePages(&m.EdAdj(0, 1), 3 * triangleSlots * sizeof(int32_t));
    kvr::files::adviseLargePages(m.EdCon.data(), triangleSlots * sizeof(int16_t));
}

}  // namespace

int32_t appendModelPoint(double x, double y, double z, kvr::TriangleModelArrays& model) {
    return appendPoint(x, y, z, model);
}

void triangulatePolygonMesh(kvr::TriangleModelArrays& model, const std::vector<MeshVertex>& vertices, int32_t M,
                            int32_t N) {
    if (M < 1 || N < 1) return;
    const int64_t count = int64_t(M) * int64_t(N);
    if (count >= int64_t(vertices.size())) kvr::rt::raise(kvr::rt::SubscriptOutOfRange, "the polygon mesh has fewer vertices than M × N");
    const int32_t p0 = model.NumPts;
    for (int64_t i = 1; i <= count; ++i) appendModelPoint(vertices[size_t(i)].x, vertices[size_t(i)].y, vertices[size_t(i)].z, model);
    for (int32_t r = 1; r <= M - 1; ++r)
        for (int32_t j = 1; j <= N - 1; ++j) {
            const int32_t a = p0 + (r - 1) * N + j;
            appendTriangle(model, a, a + 1, a + N, -1);
            appendTriangle(model, a + 1, a + N + 1, a + N, -1);
        }
}

DxfImportOutcome importDXF(const std::string& path, kvr::TriangleModelArrays& model,
                           kvr::ui::KVR_Progometer* progress) {
    DxfImportOutcome out;
    std::string name = path;
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) return out;
    const auto found = kvr::path::resolveExisting(name);
    if (!found || !std::filesystem::is_regular_file(*found)) return out;
    if (progress) progress->start();

    Errors::StepRunner run(ErrorTitle);
    kvr::files::MappedFile file;
    bool failed = !run.step([&] { file = kvr::files::MappedFile(found->string()); });
    if (!failed) {
        out.opened = true;
        reserveFor(model, file.bytes().size());
        const TailClearing clearing(model);
        kvr::dxf::DxfPairReader reader(file.bytes(), name);
        Import import(reader, model);
        int lastPercent = 0;
        const double size = double(reader.size());
        for (;;) {
            bool ended = false;
            if (!run.step([&] {
                    if (!reader.next()) ended = true;
                    else import.use();
                })) {
                failed = true;
                break;
            }
            if (reader.broken()) {
                failed = true;
                break;
            }
            if (ended) break;
            if (progress) {
                const int percent = int(double(reader.bytesRead()) / size * 100.0);
                if (percent != lastPercent) {
                    progress->setPercentDone(percent);
                    lastPercent = percent;
                }
                if (progress->Cancel()) {
                    out.cancelled = true;
                    break;
                }
            }
            // Whatever follows the end-of-file record is no part of the drawing.
            if (import.atEnd()) break;
        }
    }
    if (failed) {
        // Ended at an error: no model with part of the drawing.
        out.failed = true;
        model.NumPts = 0;
        model.NumTri = 0;
    }
    kvr::PagedTriangleCount = model.NumTri;
    if (progress) progress->finish();
    return out;
}

bool importDxfSurface(const std::string& fileName, kvr::TriangleModelArrays& model,
                      kvr::ui::KVR_Progometer* progress) {
    const DxfImportOutcome outcome = importDXF(fileName, model, progress);
    if (model.NumTri > 0) return true;
    if (outcome.opened && !outcome.cancelled && !outcome.failed)
        kvr::ui::msgBox("The drawing " + fileName +
                            " holds no 3D faces, polygon meshes or polyface meshes, so no model was made from it.",
                        kvr::ui::vbOKOnly | kvr::ui::vbInformation, "DXF Import");
    return false;
}

}  // namespace ThreeDRend
