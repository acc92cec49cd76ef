// The wire frame's edge list: every edge of the drawn triangles once per
// surface, as a line list in the vertex format of the model's buffer. An
// edge that two triangles of one surface share is kept by the triangle with
// the lower input number, found through the triangles' neighbours; an edge
// between two surfaces is drawn with each. Made at the first frame that
// draws a wire frame.
#include <algorithm>

#include "Direct3DDevice8.h"
#include "KVRModel.h"
#include "ModelVertexFormats.h"

namespace {

// The surface a triangle is drawn in, 0 when it is not drawn; the build's rules.
int drawnSurface(int32_t i, const kvr::PagedArray3<int32_t>& tri, const kvr::PagedArray<int16_t>& flags,
                 const kvr::PagedArray<int16_t>& surfaces, int32_t pointCount) {
    if (flags[i] == 0) return 0;
    int s = surfaces[i];
    if (s == 0) s = 1;
    if (s < 0 || s > 255) return 0;
    for (int col = 1; col <= 3; ++col) {
        const int32_t p = tri(i, col);
        if (p < 1 || p > pointCount) return 0;
    }
    return s;
}

}  // namespace

void KVRModel::ensureEdgeList() {
    if (edgeListMade_) return;
    edgeListMade_ = true;
    edgesBefore_.clear();
    edgeBuffer_.release();

    // The input triangle of every buffer triangle, by replaying the build's grouping.
    int32_t drawnTriangles = 0;
    std::array<uint32_t, 257> surfaceFirst{};
    for (int s = 1; s <= 255; ++s) {
        surfaceFirst[size_t(s)] = uint32_t(drawnTriangles);
        if (surfaces_[size_t(s)].used) drawnTriangles += surfaces_[size_t(s)].triangleCount;
    }
    std::vector<int32_t> inputOf(size_t(drawnTriangles), 0);
    std::vector<uint8_t> surfaceOf(size_t(triangleCount_) + 1, 0);
    bool replayed = true;
    std::array<uint32_t, 256> next{};
    for (int s = 1; s <= 255; ++s) next[size_t(s)] = surfaceFirst[size_t(s)];
    const auto surfaceEnd = [&](int s) {
        return surfaceFirst[size_t(s)] + uint32_t(surfaces_[size_t(s)].used ? surfaces_[size_t(s)].triangleCount : 0);
    };
    for (int32_t i = 1; i <= triangleCount_ && replayed; ++i) {
        const int s = drawnSurface(i, triangleVertices_, triangleFlags_, triangleSurfaces_, pointCount_);
        surfaceOf[size_t(i)] = uint8_t(s);
        if (s == 0) continue;
        const uint32_t t = next[size_t(s)]++;
        if (t < surfaceEnd(s))
            inputOf[t] = i;
        else
            replayed = false;  // the surfaces were edited since the build: no sharing of edges
    }
    for (int s = 1; s <= 255 && replayed; ++s)
        if (next[size_t(s)] != surfaceEnd(s)) replayed = false;

    const bool withColours = vertexBuffer_.fvf() == ShadedVertexFVF || sharedVertices_.withColours();
    std::vector<LitVertex> lines;
    std::vector<int32_t> linePoints;  // the point of each line vertex, for the shading colours
    lines.reserve(size_t(drawnTriangles) * 4);
    edgesBefore_.assign(size_t(drawnTriangles) + 1, 0);

    const auto owns = [&](int32_t i, int col, int32_t a, int32_t b) {
        // False when the neighbour across the edge, drawn in the same surface
        // with a lower number, shares the edge and names this triangle back.
        const int32_t j = triangleNeighbours_(i, col);
        if (j < 1 || j >= i || j > triangleCount_ || surfaceOf[size_t(j)] != surfaceOf[size_t(i)]) return true;
        for (int cj = 1; cj <= 3; ++cj) {
            const int32_t p = triangleVertices_(j, cj), q = triangleVertices_(j, cj % 3 + 1);
            if (((p == a && q == b) || (p == b && q == a)) && triangleNeighbours_(j, cj) == i) return false;
        }
        return true;
    };

    const ModelVertexSource source = vertexSource();
    uint32_t count = 0;
    int32_t t = 0;
    for (int s = 1; s <= 255; ++s) {
        const SurfaceRecord& r = surfaces_[size_t(s)];
        if (!r.used) continue;
        for (int32_t k = 1; k <= r.triangleCount; ++k, ++t) {
            edgesBefore_[size_t(t)] = count;
            // Buffer vertices 3t, 3t + 1, 3t + 2 hold input points 2, 1, 3.
            const int32_t drawn = drawOrder_[size_t(t)];
            const int32_t pts[3] = {triangleVertices_(drawn, 1), triangleVertices_(drawn, 2),
                                    triangleVertices_(drawn, 3)};
            LitVertex corners[3];
            source.triangle(t, corners);
            const size_t at[3] = {1, 0, 2};
            const int32_t i = replayed ? inputOf[size_t(t)] : 0;
            for (int col = 1; col <= 3; ++col) {
                const int e0 = col - 1, e1 = col % 3;
                if (i > 0 && !owns(i, col, pts[e0], pts[e1])) continue;
                lines.push_back(corners[at[e0]]);
                lines.push_back(corners[at[e1]]);
                if (withColours) {
                    linePoints.push_back(pts[e0]);
                    linePoints.push_back(pts[e1]);
                }
                ++count;
            }
        }
    }
    edgesBefore_[size_t(t)] = count;
    if (count == 0) return;

    const uint32_t vertexTotal = 2 * count;
    if (!withColours) {
        edgeBuffer_.create(*device_, vertexTotal, LitVertexFVF, sizeof(LitVertex));
        edgeBuffer_.upload(0, vertexTotal, lines.data());
        return;
    }
    edgeBuffer_.create(*device_, vertexTotal, ShadedVertexFVF, sizeof(ShadedVertex));
    std::vector<ShadedVertex> staging(vertexTotal);
    for (uint32_t v = 0; v < vertexTotal; ++v) {
        const int32_t q = linePoints[v];
        const uint32_t colour = q > 0 && size_t(q) < shadingColours_.size() ? uint32_t(shadingColours_[size_t(q)]) : 0u;
        staging[v] = shaded(lines[v], colour);
    }
    edgeBuffer_.upload(0, vertexTotal, staging.data());
}
