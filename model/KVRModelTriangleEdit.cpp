// Moving one triangle to another surface while keeping the vertex data in
// one block per surface, in ascending surface number: the triangle leaves its
// place, the triangles between the old place and the end of the new
// surface's block close up by one triangle, and the moved triangle becomes
// the last of the new surface's block.
#include <algorithm>

#include "DrawBatches.h"
#include "Errors.h"
#include "KVRModel.h"
#include "ModelPickBvh.h"

int16_t KVRModel::GetTriangleSurface(int64_t triNumber) const {
    int64_t sum = 0;
    for (int i = 1; i <= 255; ++i) {
        const SurfaceRecord& r = surfaces_[size_t(i)];
        const int64_t count = r.used ? r.triangleCount : 0;
        if (sum < triNumber && triNumber <= sum + count) return int16_t(i);
        sum += count;
    }
    return 0;
}

namespace {

// Takes entry k (from 1) out of a surface's triangle list.
void eraseEntry(std::vector<int32_t>& list, int32_t k, int32_t count) {
    if (size_t(k) >= list.size()) return;
    const size_t end = std::min(list.size(), size_t(count) + 1);
    std::move(list.begin() + k + 1, list.begin() + std::ptrdiff_t(end), list.begin() + k);
    list[end - 1] = 0;
}

// Puts a value at entry k (from 1), growing the list to k + 100 when k reaches its end.
void putEntry(std::vector<int32_t>& list, int32_t k, int32_t value) {
    if (size_t(k) >= list.size()) list.resize(size_t(k) + 101, 0);
    list[size_t(k)] = value;
}

}  // namespace

void KVRModel::ChangeTriangleSurface(int32_t triNumber, int32_t originalTri, int16_t newSurface) {
    if (!built_ || pointsOnly_ || newSurface < 1 || newSurface > 255) return;
    const int16_t old = GetTriangleSurface(triNumber);
    if (old == 0 || old == newSurface) return;
    const int64_t s = 3 * int64_t(triNumber) - 3;
    if (s < 0 || !vertexDataMade_ || s + 2 >= int64_t(vertexCount_) + 1) return;

    Errors::StepRunner run("Changing Triangle Surface");
    int64_t before = 0;  // triangles of the surfaces before the old one
    for (int i = 1; i <= 255; ++i) {
        const SurfaceRecord& r = surfaces_[size_t(i)];
        const int64_t count = r.used ? r.triangleCount : 0;
        if (i < old) before += count;
    }
    const int32_t k = int32_t(int64_t(triNumber) - before);  // its place in the old surface's list

    // The vertex data follow the surfaces' lists: the moved triangle leaves
    // its place, those between close up by one triangle, and it becomes the
    // last of the new surface's block.
    ++vertexGeneration_;

    SurfaceRecord& from = surfaces_[size_t(old)];
    SurfaceRecord& to = surfaces_[size_t(newSurface)];
    const int32_t m = primitivesPerCall();
    if (!run.step([&] {
            const int32_t a = from.firstVertices.at(size_t(k)), b = from.secondVertices.at(size_t(k)),
                          c = from.thirdVertices.at(size_t(k));
            eraseEntry(from.firstVertices, k, from.triangleCount);
            eraseEntry(from.secondVertices, k, from.triangleCount);
            eraseEntry(from.thirdVertices, k, from.triangleCount);
            if (to.batchCount < 1) {
                to.visible = true;
                ++surfaceCount_;
            }
            if (--from.triangleCount == 0) from.used = false;
            ++to.triangleCount;
            to.used = true;
            putEntry(to.firstVertices, to.triangleCount, a);
            putEntry(to.secondVertices, to.triangleCount, b);
            putEntry(to.thirdVertices, to.triangleCount, c);
            for (SurfaceRecord* r : {&from, &to}) {
                const BatchPlan plan = DrawBatches::planTriangles(r->triangleCount, m);
                r->batchCount = plan.batchCount;
                r->lastBatchSize = plan.lastBatchSize;
            }
        }))
        return;
    if (!run.step([&] {
            if (originalTri >= 1 && originalTri <= triangleCount_) triangleSurfaces_[originalTri] = newSurface;
        }))
        return;

    pickIndex_.reset();
    run.step([&] { createVertexBuffer(); });
}
