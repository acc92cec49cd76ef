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
#include "RtNumber.h"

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

void KVRModel::ChangeTriangleSurface(int32_t triNumber, int32_t originalTri, int16_t newSurface) {
    if (!built_ || pointsOnly_ || newSurface < 1 || newSurface > 255) return;
    const int16_t old = GetTriangleSurface(triNumber);
    if (old == 0 || old == newSurface) return;
    const int64_t s = 3 * int64_t(triNumber) - 3;
    if (s < 0 || !vertexDataMade_ || s + 2 >= int64_t(vertexCount_) + 1) return;

    Errors::StepRunner run("Changing Triangle Surface");
    // Its place in the drawing order, and the end of the new surface's block.
    const int64_t place = int64_t(triNumber) - 1;
    int64_t newEnd = 0;
    for (int i = 1; i <= newSurface; ++i) {
        const SurfaceRecord& r = surfaces_[size_t(i)];
        newEnd += r.used ? r.triangleCount : 0;
    }

    // The vertex data follow the drawing order: the moved triangle leaves
    // its place, those between close up by one triangle, and it becomes the
    // last of the new surface's block.
    ++vertexGeneration_;

    SurfaceRecord& from = surfaces_[size_t(old)];
    SurfaceRecord& to = surfaces_[size_t(newSurface)];
    const int32_t m = primitivesPerCall();
    if (!run.step([&] {
            if (place >= int64_t(drawOrder_.size()) || newEnd > int64_t(drawOrder_.size()))
                kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
            const auto at = [&](int64_t p) { return drawOrder_.begin() + std::ptrdiff_t(p); };
            if (newEnd > place)
                std::rotate(at(place), at(place + 1), at(newEnd));  // to a later surface: those after close up
            else
                std::rotate(at(newEnd), at(place), at(place + 1));  // to an earlier one: those between move on
            if (to.batchCount < 1) {
                to.visible = true;
                ++surfaceCount_;
            }
            if (--from.triangleCount == 0) from.used = false;
            ++to.triangleCount;
            to.used = true;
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
