// KVRModel::render: the surfaces batch by batch (shaded, wire frame, both, or
// as points), the grid, the features, the boreholes and the highlight marker.
//
// The wire frame is drawn from a list of the model's edges, each edge once,
// as lines; the fill-mode render state is still set as for a triangle wire
// frame, so the device is left in the state the drawing would leave it in.
#include <algorithm>

#include "D3DTypes.h"
#include "DirectXHelper.h"
#include "Errors.h"
#include "RtError.h"
#include "Direct3DDevice8.h"
#include "Direct3DTexture8.h"
#include "Direct3DVertexBuffer8.h"
#include "FeatureDrawing.h"
#include "KVRMesh.h"
#include "KVRModel.h"
#include "KVRPointFeature.h"
#include "PointSpriteBatch.h"
#include "ModelGlobals.h"
#include "ModelServices.h"
#include "ModelVertexFormats.h"

namespace {

D3DMATERIAL8 makeTextureMaterial() {
    D3DMATERIAL8 m;
    m.Diffuse = D3DCOLORVALUE{1, 1, 1, 1};
    m.Emissive = D3DCOLORVALUE{1, 1, 1, 1};
    return m;
}

D3DMATERIAL8 makePointMaterial() {
    D3DMATERIAL8 m;
    m.Diffuse = D3DCOLORVALUE{0, 0, 0, 1};
    m.Ambient = D3DCOLORVALUE{0, 0, 0, 1};
    return m;
}

}  // namespace

// While a model shaded by value draws, its surfaces take their colour from
// their vertices; textures, the single colour and the black points and wire
// frame take theirs from the material. A model whose vertex buffer has
// another layout than the lit vertex the display sets draws with its own;
// a model on shared vertices draws with face shading on. Put back as found
// at the end.
class KVRModel::VertexColourState {
public:
    VertexColourState(Direct3DDevice8& device, uint32_t fvf, bool faces)
        : device_(device), shaded_((fvf & D3DFVF_DIFFUSE) != 0), ownShader_(fvf != 0 && fvf != LitVertexFVF),
          faces_(faces), fvf_(fvf) {
        if (ownShader_) savedShader_ = device_.GetVertexShader();
        if (shaded_) {
            savedDiffuse_ = device_.GetRenderState(D3DRS_DIFFUSEMATERIALSOURCE);
            savedAmbient_ = device_.GetRenderState(D3DRS_AMBIENTMATERIALSOURCE);
        }
        if (ownShader_) device_.SetVertexShader(fvf);
        if (faces_) {
            savedFaces_ = device_.GetFaceShading();
            device_.SetFaceShading(true);
        }
    }
    ~VertexColourState() {
        try {
            if (shaded_) {
                device_.SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, savedDiffuse_);
                device_.SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, savedAmbient_);
            }
            if (faces_ && !savedFaces_) device_.SetFaceShading(false);
            if (ownShader_ && savedShader_ != 0) device_.SetVertexShader(savedShader_);
        } catch (...) {
        }
    }
    void useVertexColours(bool on) {
        if (!shaded_ || current_ == int(on)) return;
        const uint32_t source = on ? D3DMCS_COLOR1 : D3DMCS_MATERIAL;
        device_.SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, source);
        device_.SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, source);
        current_ = int(on);
    }
    bool shaded() const { return shaded_; }
    // The model's own vertex format, put back after lines drawn in another.
    uint32_t fvf() const { return fvf_; }

private:
    Direct3DDevice8& device_;
    bool shaded_, ownShader_, faces_;
    bool savedFaces_ = false;
    uint32_t fvf_;
    uint32_t savedShader_ = 0, savedDiffuse_ = 0, savedAmbient_ = 0;
    int current_ = -1;
};

void KVRModel::render() {
    if (!built_ || !ShowModel_ || !device_) return;  // no device after KillModel
    try {
        renderModel();
    } catch (...) {
        // A failure ends this model's drawing for the frame; the next frame tries again.
    }
}

void KVRModel::setUpSurface(int j, const D3DMATERIAL8& textureMaterial, VertexColourState& colours) {
    Direct3DDevice8& d = *device_;
    if (!textureNames_[size_t(j)].empty() && textures_[size_t(j)]) {
        d.SetTexture(0, textures_[size_t(j)]);
        colours.useVertexColours(false);
        d.SetMaterial(textureMaterial);
    } else {
        d.SetTexture(0, nullptr);
        if (useSingleColour_ == -1) {
            colours.useVertexColours(false);
            d.SetMaterial(singleColourMaterial_);
        } else {
            colours.useVertexColours(true);
            d.SetMaterial(surfaces_[size_t(j)].material);
        }
    }
}

void KVRModel::renderModel() {
    Direct3DDevice8& d = *device_;
    SurfaceRecord& first = surfaces_[1];
    if (ShowRender && ShowTriangles)
        first.wireFrameType = 2;
    else if (ShowRender)
        first.wireFrameType = 0;
    else if (ShowTriangles)
        first.wireFrameType = 1;

    d.SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_MIRROR);
    d.SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_MIRROR);

    if (!builtWithoutTriangles_) pointsOnly_ = ShowPoints && !ShowRender && !ShowTriangles;

    const D3DMATERIAL8 textureMaterial = makeTextureMaterial();
    const D3DMATERIAL8 pointMaterial = makePointMaterial();
    vertexBuffer_.unbind();
    sharedVertices_.unbind();

    if (ShowTriangles || ShowRender || ShowPoints) {
        const bool shared = !sharedVertices_.empty();
        VertexColourState colours(d, shared ? sharedVertices_.fvf() : vertexBuffer_.fvf(), shared);
        colours_ = &colours;
        struct Forget {
            VertexColourState*& c;
            ~Forget() { c = nullptr; }
        } forget{colours_};
        // Corners `first` on of the one-vertex-per-corner order, from either layout.
        const auto drawCorners = [&](int32_t type, uint32_t first, uint32_t count) {
            if (shared)
                sharedVertices_.draw(d, type, first, count);
            else
                vertexBuffer_.draw(d, type, first, count);
        };
        const int32_t m = primitivesPerCall();
        const uint32_t cull = first.viewUnderside != 0 ? D3DCULL_NONE : D3DCULL_CCW;
        int visited = 0;
        uint32_t surfaceStart = 0;
        for (int j = 1; j <= 255 && visited < surfaceCount_; ++j) {
            const SurfaceRecord& r = surfaces_[size_t(j)];
            const uint32_t blockStart = surfaceStart;
            surfaceStart += 3 * uint32_t(r.used ? r.triangleCount : 0);
            if (!r.used) continue;
            ++visited;
            setUpSurface(j, textureMaterial, colours);
            if (shared)
                sharedVertices_.bind(d);
            else
                vertexBuffer_.bind(d, builtWithoutTriangles_ ? 0 : blockStart);
            uint32_t start = builtWithoutTriangles_ ? 0 : blockStart;
            const int32_t last = r.lastBatchSize < 0 ? -r.lastBatchSize : r.lastBatchSize;
            for (int32_t k = 1; k <= r.batchCount; ++k) {
                // Primitives of the batch and the vertices it holds.
                uint32_t n, held;
                if (!pointsOnly_) {
                    n = uint32_t(k < r.batchCount ? m : last);
                    held = 3 * n;
                } else if (builtWithoutTriangles_) {
                    n = uint32_t(k < r.batchCount ? 3 * m : last);
                    held = n;
                } else {
                    n = uint32_t(k < r.batchCount ? 3 * m : 3 * last);
                    held = n;
                }
                setUpSurface(j, textureMaterial, colours);
                if ((ShowTriangles || ShowRender) && r.visible) {
                    const int16_t wire = first.wireFrameType;
                    if (wire == 0 || wire == 1) {
                        setUpSurface(j, textureMaterial, colours);
                        d.SetRenderState(D3DRS_FILLMODE, wire == 1 ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
                        d.SetRenderState(D3DRS_CULLMODE, cull);
                        if (wire == 1 && !pointsOnly_)
                            drawWireBatch(start / 3, n);
                        else
                            drawCorners(pointsOnly_ ? D3DPT_POINTLIST : D3DPT_TRIANGLELIST, start, n);
                    } else {
                        setUpSurface(j, textureMaterial, colours);
                        d.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
                        d.SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
                        d.SetRenderState(D3DRS_CULLMODE, cull);
                        drawCorners(pointsOnly_ ? D3DPT_POINTLIST : D3DPT_TRIANGLELIST, start, n);
                        colours.useVertexColours(false);
                        d.SetMaterial(pointMaterial);
                        d.SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
                        d.SetRenderState(D3DRS_CULLMODE, cull);
                        if (!pointsOnly_)
                            drawWireBatch(start / 3, n);
                        else
                            drawCorners(D3DPT_POINTLIST, start, n);
                    }
                }
                if (ShowPoints) {
                    // Shaded by value, the points show their own colours.
                    colours.useVertexColours(true);
                    d.SetMaterial(colours.shaded() ? r.material : pointMaterial);
                    drawCorners(D3DPT_POINTLIST, start, held);
                }
                start += held;
            }
        }
    }

    if (ShowGrid_) {
        d.SetMaterial(gridMaterial_);
        d.SetStreamSource(0, gridBuffer_, sizeof(LitVertex));
        uint32_t firstVertex = 1;
        for (int32_t i = 1; i <= gridStripCount_; ++i) {
            const int32_t length = gridStripLengths_[size_t(i) - 1];
            if (length > 1) d.DrawPrimitive(D3DPT_LINESTRIP, firstVertex, uint32_t(length - 1));
            firstVertex += uint32_t(std::max(length, 0));
        }
    }

    for (const auto& line : lineFeatures) {
        if (!line) continue;
        if (ShowLines2D) line->render2D();
        if (ShowLines3D) line->render3D();
    }
    // Sprites of the model's own device are drawn in batches, in order; any
    // other feature's drawing first draws the sprites queued before it.
    PointSpriteBatch sprites(keptSprites_);
    const bool ordered = pointFeatureOrder.size() == pointFeatures.size();
    for (size_t k = 0; k < pointFeatures.size(); ++k) {
        const size_t index = ordered ? size_t(pointFeatureOrder[k]) : k;
        if (index >= pointFeatures.size() || !pointFeatures[index]) continue;
        if (ShowPointFeatures2D) pointFeatures[index]->render2D();
        if (!ShowPointFeatures3D) continue;
        auto* sprite = dynamic_cast<KVRPointFeature*>(pointFeatures[index].get());
        if (sprite && PointSpriteBatch::accepts(*sprite, d)) {
            sprites.add(*sprite);
        } else {
            sprites.flush(d);
            pointFeatures[index]->render3D();
        }
    }
    sprites.flush(d);

    if (boreholesLoaded_)
        for (const auto& b : boreholes_)
            if (b) b->render(d);

    if (highlightShown && highlightMesh) highlightMesh->render(d, highlightMatrix);
}

void KVRModel::drawWireBatch(uint32_t firstTriangle, uint32_t triangles) {
    ensureEdgeList();
    if (edgeBuffer_.empty() || edgesBefore_.empty()) return;
    const size_t last = edgesBefore_.size() - 1;
    const uint32_t from = edgesBefore_[std::min<size_t>(firstTriangle, last)];
    const uint32_t to = edgesBefore_[std::min<size_t>(size_t(firstTriangle) + triangles, last)];
    edgeBuffer_.unbind();
    // Shared vertices have no normals: the lines draw in their own format.
    const bool ownFormat = !sharedVertices_.empty() && colours_;
    if (ownFormat) device_->SetVertexShader(edgeBuffer_.fvf());
    if (to > from) edgeBuffer_.draw(*device_, D3DPT_LINELIST, 2 * from, to - from);
    if (ownFormat) device_->SetVertexShader(colours_->fvf());
    vertexBuffer_.unbind();
    sharedVertices_.unbind();
}

void KVRModel::drawLine(const D3DVECTOR& start, const D3DVECTOR& end, int32_t colour) {
    Errors::StepRunner run("drawline");
    const auto dev = [this]() -> Direct3DDevice8& {
        if (!device_) kvr::rt::raise(kvr::rt::InvalidCall);
        return *device_;
    };
    D3DMATERIAL8 material;
    LitVertex line[2];
    if (!run.step([&] {
            const D3DCOLORVALUE c = DirectXHelper::longToColourValue(colour);
            material.Diffuse = c;
            material.Ambient = c;
        }))
        return;
    if (!run.step([&] { dev().SetMaterial(material); })) return;
    if (!run.step([&] {
            line[0] = LitVertex{start.x, start.y, start.z, 0, 0, 0, 0, 0};
            line[1] = LitVertex{end.x, end.y, end.z, 0, 0, 0, 0, 0};
        }))
        return;
    if (!run.step([&] { dev().SetVertexShader(LitVertexFVF); })) return;
    run.step([&] { dev().DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(LitVertex)); });
}
