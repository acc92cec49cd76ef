// KVRModel::BuildModel: the order of the build, the grouping of the triangles
// by surface with their draw plans, the vertex data, and the upload.
#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "D3DX8.h"
#include "D3DXMath.h"
#include "Direct3DDevice8.h"
#include "Direct3DTexture8.h"
#include "DirectXHelper.h"
#include "Errors.h"
#include "Interaction.h"
#include "KVRModel.h"
#include "KVRTexture.h"
#include "LIB_API.h"
#include "Lib_Browse.h"
#include "ModelGlobals.h"
#include "ModelBuildProgress.h"
#include "ModelServices.h"
#include "ModelVertexFormats.h"
#include "RtNumber.h"


int32_t KVRModel::primitivesPerCall() const {
    if (kvr::MaxPrimitivesPerCall > 0) return kvr::MaxPrimitivesPerCall;
    const int32_t fromDevice = device_ ? kvr::primitivesPerCallFor(device_->GetDeviceCaps().MaxPrimitiveCount) : 0;
    return std::max(1, fromDevice);
}

bool KVRModel::BuildModel(ModelBuildArgs args) {
    Errors::StepRunner run("Build Model");
    ModelBuildProgress progress(args.progressForm);

    const bool setUp = run.step([&] {
        shadingMode_ = args.shadingMode;
        if (!textureCache) textureCache = std::make_shared<KVRTexture>();
        textureCache->setDevice(args.d3ddev);
        maximumCoord_ = D3DVECTOR{-1E+20f, -1E+20f, -1E+20f};
        minimumCoord_ = D3DVECTOR{1E+20f, 1E+20f, 1E+20f};
        ShowLines2D = ShowLines3D = ShowRender = ShowPointFeatures3D = true;
        const int64_t triangles = std::max<int32_t>(args.model.NumTri, 0);
        vertexCount_ = static_cast<int32_t>(3 * triangles);
        centre_ = args.midCoord;
        device_ = args.d3ddev;
        d3dx_ = args.d3dx;
        vertexDataMade_ = false;
        ++vertexGeneration_;
        vertexCopy_ = {};
        pickIndex_.reset();
        surfaces_ = {};
        drawOrder_ = {};
        pointVertexStart_.clear();
        pointVertexPositions_.clear();
    });
    if (!setUp) return false;

    // The loader's arrays become the model's own (taken over, not copied).
    const bool copied = run.step([&] {
        kvr::TriangleModelArrays& m = args.model;
        pointCount_ = std::max<int32_t>(m.NumPts, 0);
        triangleCount_ = std::max<int32_t>(m.NumTri, 0);
        if (m.X.capacity() <= pointCount_ || m.Y.capacity() <= pointCount_ || m.Z.capacity() <= pointCount_)
            kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
        if (triangleCount_ > 0 &&
            (m.EdTri.capacity() <= triangleCount_ || m.EdAdj.capacity() <= triangleCount_ ||
             m.EdCon.capacity() <= triangleCount_ || m.EdLayers.capacity() <= triangleCount_))
            kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
        pointX_ = std::move(m.X);
        pointY_ = std::move(m.Y);
        pointZ_ = std::move(m.Z);
        triangleVertices_ = std::move(m.EdTri);
        triangleNeighbours_ = std::move(m.EdAdj);
        triangleFlags_ = std::move(m.EdCon);
        triangleSurfaces_ = std::move(m.EdLayers);
        // The codes are held once per distinct text; the loader's array of
        // one text per point goes.
        pointLabels_ = kvr::PointCodes(m.Labels, (int64_t(kvr::pageOf(pointCount_)) + 1) * kvr::PageSize);
        m.Labels = {};
    });
    if (!copied) return false;
    // Without memory for the start grid, level queries walk from the last triangle.
    try {
        levelStart_.build(triangleVertices_, triangleCount_, pointX_, pointY_);
    } catch (const std::bad_alloc&) {
        levelStart_.clear();
    }

    if (!run.step([&] { packRecordsAndNotes(args); })) return false;

    if (!run.step([&] {
            surfaceCount_ = 0;
            ShowModel_ = true;
            progress.open();
        }))
        return false;

    if (!run.step([&] {
            if (triangleCount_ > 0) {
                buildTrianglePass(progress);
                buildSurfacePass(args, progress);
            } else {
                buildPointsOnly(args);
            }
        }))
        return false;

    // Texture pictures that cannot be found or read leave their surface
    // without a texture and report nothing.
    if (!run.step([&] { loadSurfaceTextures(args); })) return false;

    if (!run.step([&] {
            if (shadingMode_ >= 1 && shadingMode_ <= 4) applyShading(args);
        }))
        return false;

    if (!run.step([&] {
            setViewUnderside(-1);
            setShowModel(true);
            setModelAlpha(1.0f);
            progress.close();
        }))
        return false;

    // Without its vertex data on the device the model draws nothing: a failure
    // here is reported and fails the build.
    bool uploaded = false;
    if (!run.step([&] {
            createVertexBuffer();
            uploaded = true;
        }))
        return false;
    if (!uploaded) return false;
    built_ = true;
    // The plan grid of the picks is made now, so that the first pick answers
    // as quickly as any; without memory for it the first pick makes it.
    try {
        pickIndex();
    } catch (const std::bad_alloc&) {
        pickIndex_.reset();
    }

    if (!run.step([&] { readGridSpacingFromPresentation(); })) return built_;
    ShowRender = true;
    if (!pointsOnly_ && !run.step([&] { ModelServices::loadFeatures(*this, pointLabels_, args.progressForm); })) return built_;
    return built_;
}

// ---- Triangle pass and surface pass ----

void KVRModel::buildTrianglePass(ModelBuildProgress& progress) {
    const int32_t n = triangleCount_;
    // First the surface each triangle is drawn in (0: not drawn), the
    // triangles per surface and the points used, so that the drawing order
    // is made at its size.
    std::vector<uint8_t> surfaceOf(size_t(n) + 1, 0);
    std::array<int32_t, 256> perSurface{};
    pointUsed_.assign(size_t(pointCount_) + 1, 0);
    int64_t badSurface = 0, badPoint = 0;
    for (int32_t i = 1; i <= n; ++i) {
        if (triangleFlags_[i] == 0) continue;
        int s = triangleSurfaces_[i];
        if (s == 0) s = 1;
        const int32_t a = triangleVertices_(i, 1), b = triangleVertices_(i, 2), c = triangleVertices_(i, 3);
        if (s < 0 || s > 255) {
            ++badSurface;
        } else if (a < 1 || a > pointCount_ || b < 1 || b > pointCount_ || c < 1 || c > pointCount_) {
            ++badPoint;
        } else {
            surfaceOf[size_t(i)] = uint8_t(s);
            ++perSurface[size_t(s)];
            pointUsed_[size_t(a)] = pointUsed_[size_t(b)] = pointUsed_[size_t(c)] = 1;
        }
    }
    // Each surface's block of the drawing order, in ascending surface number.
    std::array<size_t, 256> next{};
    size_t drawn = 0;
    for (int s = 1; s <= 255; ++s) {
        next[size_t(s)] = drawn;
        drawn += size_t(perSurface[size_t(s)]);
        SurfaceRecord& r = surfaces_[size_t(s)];
        r.triangleCount = perSurface[size_t(s)];
        if (r.triangleCount == 0) continue;
        r.used = true;
        ++surfaceCount_;
    }
    drawOrder_.assign(drawn, 0);
    for (int32_t i = 1; i <= n; ++i) {
        const int s = surfaceOf[size_t(i)];
        if (s != 0) drawOrder_[next[size_t(s)]++] = i;
        progress.show(i, n);
    }
    if (badSurface > 0 || badPoint > 0) {
        std::string text = "Some triangles of the model were left out:";
        if (badSurface > 0)
            text += "\n" + std::to_string(badSurface) + " with a surface number outside 0 to 255";
        if (badPoint > 0)
            text += "\n" + std::to_string(badPoint) + " with a point number outside 1 to " + std::to_string(pointCount_);
        kvr::ui::msgBox(text, kvr::ui::vbExclamation, "Build Model");
    }
}

void KVRModel::buildSurfacePass(const ModelBuildArgs& args, ModelBuildProgress& progress) {
    const int32_t m = primitivesPerCall();

    // The extents of the points that drawn triangles use, in the model frame
    // (the centre taken off in double).
    D3DVECTOR lo = minimumCoord_, hi = maximumCoord_;
    for (int32_t v = 1; v <= pointCount_; ++v) {
        if (pointUsed_[size_t(v)] == 0) continue;
        const D3DVECTOR f = ModelFrame::toModel(centre_, pointX_[v], pointY_[v], pointZ_[v]);
        lo.x = std::min(lo.x, f.x), hi.x = std::max(hi.x, f.x);
        lo.y = std::min(lo.y, f.y), hi.y = std::max(hi.y, f.y);
        lo.z = std::min(lo.z, f.z), hi.z = std::max(hi.z, f.z);
    }
    minimumCoord_ = lo;
    maximumCoord_ = hi;

    pointUsed_ = {};

    // The vertex data themselves are made from the drawing order as they are uploaded.
    for (int s = 1; s <= 255; ++s) {
        SurfaceRecord& r = surfaces_[size_t(s)];
        r.name = args.layerNames[size_t(s)];
        r.dip = args.layerdips[size_t(s)];
        r.fillColour = args.LayerFillColours[size_t(s)];
        r.cutColour = args.LayerCutColours[size_t(s)];
        r.givenFillColour = args.LayerFillColours[size_t(s)];
        r.visible = args.UseLayer[size_t(s)] != 0;
        setMaterialColour(r.material, r.fillColour, 1.0f);
        if (r.used) {
            const BatchPlan plan = DrawBatches::planTriangles(r.triangleCount, m);
            r.batchCount = plan.batchCount;
            r.lastBatchSize = plan.lastBatchSize;
        }
        progress.show(s, 255);
    }
    vertexDataMade_ = true;
}

// ---- Points-only model ----

void KVRModel::buildPointsOnly(const ModelBuildArgs& args) {
    pointsOnly_ = true;
    builtWithoutTriangles_ = true;
    surfaceCount_ = 1;
    SurfaceRecord& r = surfaces_[1];
    r.fillColour = args.LayerFillColours[1];
    r.cutColour = args.LayerCutColours[1];
    r.givenFillColour = args.LayerFillColours[1];
    setMaterialColour(r.material, r.fillColour, 1.0f);
    r.material.Ambient = D3DCOLORVALUE{};
    r.visible = true;
    r.used = true;

    const int32_t n = pointCount_;
    const BatchPlan plan = DrawBatches::planPoints(n, primitivesPerCall());
    r.batchCount = plan.batchCount;
    r.lastBatchSize = plan.lastBatchSize;
    // Vertex j - 1 is point j, made from the point as it is uploaded.
    vertexCount_ = n;
    vertexDataMade_ = true;
}

// ---- Upload ----

void KVRModel::createVertexBuffer() {
    if (!device_) kvr::rt::raise(kvr::rt::InvalidCall, "The model has no device to draw on.");
    edgeBuffer_.release();
    edgesBefore_ = {};
    edgeListMade_ = false;
    const uint32_t count = uint32_t(vertexCount_);
    const bool withColours = !shadingColours_.empty();
    const bool textured = anySurfaceTextured();
    sharedVertices_.release();
    vertexBuffer_.release();
    // Where the device makes each triangle's attributes itself, one vertex
    // per point and an index per corner (a quarter of the memory or less).
    if (!builtWithoutTriangles_ && vertexDataMade_ && ModelSharedVertices::enabled() && device_->canShadeFaces() &&
        sharedVertices_.create(*device_, drawOrder_, triangleVertices_, pointX_, pointY_, pointZ_, pointCount_,
                               centre_, withColours ? &shadingColours_ : nullptr))
        return;
    if (withColours)
        vertexBuffer_.create(*device_, count, ShadedVertexFVF, sizeof(ShadedVertex));
    else if (textured)
        vertexBuffer_.create(*device_, count, LitVertexFVF, sizeof(LitVertex));
    else
        vertexBuffer_.create(*device_, count, PlainVertexFVF, sizeof(PlainVertex));
    // Made and uploaded a small block at a time: no copy of the whole data
    // is ever held in memory.
    const ModelVertexSource source = vertexSource();
    const uint32_t step = std::min<uint32_t>(ModelVertexBuffer::chunkVertices(), 65532);
    std::vector<LitVertex> block;
    std::vector<ShadedVertex> staging;
    std::vector<PlainVertex> slim;
    for (uint32_t first = 0; first < count; first += step) {
        const uint32_t n = std::min(step, count - first);
        block.resize(n);
        source.range(first, n, block.data());
        if (!withColours && textured) {
            vertexBuffer_.upload(first, n, block.data());
        } else if (!withColours) {
            slim.resize(n);
            for (uint32_t i = 0; i < n; ++i) slim[i] = plain(block[i]);
            vertexBuffer_.upload(first, n, slim.data());
        } else {
            staging.resize(n);
            for (uint32_t i = 0; i < n; ++i) {
                const int32_t q = source.pointOf(first + i);
                const uint32_t colour =
                    q > 0 && size_t(q) < shadingColours_.size() ? uint32_t(shadingColours_[size_t(q)]) : 0u;
                staging[i] = shaded(block[i], colour);
            }
            vertexBuffer_.upload(first, n, staging.data());
        }
    }
}

bool KVRModel::anySurfaceTextured() const {
    for (size_t s = 1; s < textures_.size(); ++s)
        if (textures_[s] && !textureNames_[s].empty()) return true;
    return false;
}

ModelVertexSource KVRModel::vertexSource() const {
    return ModelVertexSource(drawOrder_, triangleVertices_, pointX_, pointY_, pointZ_, pointCount_, centre_,
                             builtWithoutTriangles_, vertexDataMade_ ? vertexCount_ : 0);
}

const std::vector<LitVertex>& KVRModel::vertices() const {
    if (!vertexDataMade_) {
        vertexCopy_.clear();
        return vertexCopy_;
    }
    if (vertexCopyGeneration_ != vertexGeneration_ || vertexCopy_.size() != size_t(vertexCount_) + 1) {
        vertexCopy_.resize(size_t(vertexCount_) + 1);
        vertexSource().range(0, int64_t(vertexCount_) + 1, vertexCopy_.data());
        vertexCopyGeneration_ = vertexGeneration_;
    }
    return vertexCopy_;
}

std::vector<int32_t> KVRModel::vertexPoints() const {
    std::vector<int32_t> owner(size_t(vertexCount_), 0);
    if (builtWithoutTriangles_) {
        for (int32_t j = 1; j <= vertexCount_; ++j) owner[size_t(j) - 1] = j;
        return owner;
    }
    const size_t drawn = std::min(drawOrder_.size(), owner.size() / 3);
    for (size_t t = 0; t < drawn; ++t)
        ModelVertexSource::drawnCorners(triangleVertices_, drawOrder_[t], &owner[3 * t]);
    return owner;
}

std::span<const int32_t> KVRModel::pointVertexPositions(int32_t q) const {
    if (pointVertexGeneration_ != vertexGeneration_) {
        // Counted per point, then filled in the order of the vertex data.
        pointVertexStart_.assign(size_t(std::max(pointCount_, 0)) + 2, 0);
        pointVertexPositions_.clear();
        if (vertexDataMade_ && !builtWithoutTriangles_) {
            const std::vector<int32_t> owner = vertexPoints();
            for (const int32_t p : owner)
                if (p > 0 && p <= pointCount_) ++pointVertexStart_[size_t(p) + 1];
            for (size_t k = 1; k < pointVertexStart_.size(); ++k) pointVertexStart_[k] += pointVertexStart_[k - 1];
            pointVertexPositions_.resize(size_t(pointVertexStart_.back()));
            std::vector<int32_t> cursor(pointVertexStart_.begin(), pointVertexStart_.end() - 1);
            for (size_t v = 0; v < owner.size(); ++v)
                if (owner[v] > 0 && owner[v] <= pointCount_)
                    pointVertexPositions_[size_t(cursor[size_t(owner[v])]++)] = int32_t(v);
        } else {
            pointVertexStart_.clear();
        }
        pointVertexGeneration_ = vertexGeneration_;
    }
    if (q < 0 || size_t(q) + 1 >= pointVertexStart_.size()) return {};
    const int32_t from = pointVertexStart_[size_t(q)], to = pointVertexStart_[size_t(q) + 1];
    return std::span<const int32_t>(pointVertexPositions_.data() + from, size_t(to - from));
}

// ---- Grid spacing from the presentation file ----

void KVRModel::readGridSpacingFromPresentation() {
    if (modelname_.size() <= 4 || !Lib_Browse::doesFileExist(modelname_)) return;
    const std::string prs = modelname_.substr(0, modelname_.size() - 3) + "PRS";
    if (!Lib_Browse::doesFileExist(prs)) return;
    const std::string value = LIB_API::getIniString("grid", "size", prs, "Not Found", 1024);
    if (value.empty() || value == "Not Found" || !kvr::rt::IsNumeric(value)) return;
    GridSpacing_ = static_cast<float>(std::fabs(kvr::rt::Val(value)));
}
