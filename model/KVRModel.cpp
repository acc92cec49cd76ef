#include "KVRModel.h"

#include "Errors.h"
#include "GridLines.h"
#include "Lib_Browse.h"
#include "PathLayer.h"
#include "PrivateProfile.h"
#include "RtNumber.h"

#include "D3DXMath.h"
#include "Direct3DDevice8.h"
#include "Direct3DTexture8.h"
#include "Direct3DVertexBuffer8.h"
#include "FeatureDrawing.h"
#include "ModelServices.h"
#include "RtError.h"

namespace {

void checkSurface(int16_t surface) {
    if (surface < 0 || surface > 255) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
}

}  // namespace

KVRModel::KVRModel() {
    minimumCoord_ = D3DVECTOR{1E+20f, 1E+20f, 1E+20f};
    maximumCoord_ = D3DVECTOR{-1E+20f, -1E+20f, -1E+20f};
    highlightMatrix = D3DXMatrixIdentity();
}

KVRModel::~KVRModel() { KillModel(); }

// ---- Rendering properties ----

void KVRModel::setModelAlpha(float alpha) {
    // Every surface in use takes the alpha, whatever its number, and surface 1
    // too, which the getter reads.
    surfaces_[1].material.Diffuse.a = alpha;
    for (int s = 1; s <= 255; ++s)
        if (surfaces_[size_t(s)].used) surfaces_[size_t(s)].material.Diffuse.a = alpha;
    singleColourMaterial_.Diffuse.a = alpha;
}

void KVRModel::setSingleColourValue(int32_t colour) {
    SingleColourValue_ = colour;
    auto& d = singleColourMaterial_.Diffuse;
    d.r = float(colour & 0xFF) / 255.0f;
    d.g = float((colour >> 8) & 0xFF) / 255.0f;
    d.b = float(colour / 65536) / 255.0f;
    d.a = surfaces_[1].material.Diffuse.a;
}

// ---- Surface settings ----

void KVRModel::getLayerSettings(SurfaceSettings& settings) const {
    settings = SurfaceSettings{};
    for (size_t s = 0; s < 256; ++s) {
        const SurfaceRecord& r = surfaces_[s];
        settings.cutColours[s] = r.cutColour;
        settings.fillColours[s] = r.givenFillColour;
        settings.dips[s] = r.dip;
        settings.tex[s] = textureNames_[s];
        settings.layerNames[s] = r.name;
        settings.include[s] = r.visible ? -1 : 0;
    }
}

void KVRModel::setLayerSettings(const SurfaceSettings& settings) {
    for (size_t s = 0; s < 256; ++s) {
        SurfaceRecord& r = surfaces_[s];
        r.cutColour = settings.cutColours[s];
        r.givenFillColour = settings.fillColours[s];
        r.fillColour = settings.fillColours[s];
        r.dip = settings.dips[s];
        r.name = settings.layerNames[s];
        setMaterialColour(r.material, r.fillColour, 1.0f);
    }
}

void KVRModel::SetCutColour(int16_t surface, int32_t col) {
    checkSurface(surface);
    surfaces_[size_t(surface)].cutColour = col;
}

void KVRModel::setFilColour(int16_t surface, int32_t col) {
    checkSurface(surface);
    SurfaceRecord& r = surfaces_[size_t(surface)];
    r.givenFillColour = col;
    r.fillColour = col;
    setMaterialColour(r.material, col, 1.0f);
}

void KVRModel::SetSurfaceVisible(int16_t surface, bool visible) {
    checkSurface(surface);
    surfaces_[size_t(surface)].visible = visible;
}

void KVRModel::setSurfaceName(int16_t surface, const std::string& newName) {
    checkSurface(surface);
    surfaces_[size_t(surface)].name = newName;
}

void KVRModel::setSurfaceDip(int16_t surface, double newDip) {
    checkSurface(surface);
    surfaces_[size_t(surface)].dip = newDip;
}

// ---- Grid colour, boreholes, small members ----

float KVRModel::GridSpacing() {
    if (!(GridSpacing_ > 0)) GridSpacing_ = 5;
    return GridSpacing_;
}

void KVRModel::setGridSpacing(float spacing) {
    if (spacing == GridSpacing_) return;
    GridSpacing_ = spacing;
    ModelServices::buildGrid(*this);
    writeGridSetting("size", kvr::rt::CStrSingle(spacing));
}

void KVRModel::setShowGrid(bool show) {
    if (!gridBuilt_) ModelServices::buildGrid(*this);
    ShowGrid_ = show;
    writeGridSetting("show", show ? "True" : "False");
}

void KVRModel::calcGrid() {
    if (!(GridSpacing_ > 0)) GridSpacing_ = 5;
    const GridModel m{pointX_,         pointY_,        pointZ_, triangleVertices_, triangleFlags_,
                      triangleCount_, centre_,        minimumCoord_, maximumCoord_};
    Errors::StepRunner run("Calculating Grid");
    run.step([&] {
        GridLineSet lines = makeGridLines(m, GridSpacing_);
        setGridLines(lines.vertices, std::move(lines.stripLengths));
    });
}

// The grid settings go into section "grid" of the model's presentation
// file, only when the model's own file exists.
void KVRModel::writeGridSetting(const char* key, const std::string& value) {
    if (modelname_.size() <= 3 || !Lib_Browse::doesFileExist(modelname_)) return;
    const std::string prs = modelname_.substr(0, modelname_.size() - 3) + "PRS";
    const auto target = kvr::path::resolveExisting(prs);
    kvr::ini::WritePrivateProfileString("grid", key, value, target ? target->string() : prs);
}

void KVRModel::setGridColour(int32_t colour) {
    gridColour_ = colour;
    // Remainders keep the sign of the dividend (Mod).
    const int32_t red = colour % 256;
    const int32_t green = (colour / 256) % 256;
    const int32_t blue = (colour / 256) / 256;
    gridMaterial_.Diffuse = D3DCOLORVALUE{float(double(red) / 255.0), float(double(green) / 255.0),
                                          float(double(blue) / 255.0), 1.0f};
    gridMaterial_.Ambient = gridMaterial_.Diffuse;
}

void KVRModel::setGridLines(const std::vector<LitVertex>& gridVertices, std::vector<int32_t> stripLengths) {
    // The buffer holds a zero vertex 0 and the strips from vertex 1 on.
    std::vector<LitVertex> data(gridVertices.size() + 1);
    std::copy(gridVertices.begin(), gridVertices.end(), data.begin() + 1);
    gridBuffer_.reset();
    if (device_) {
        const auto bytes = uint32_t(data.size() * sizeof(LitVertex));
        gridBuffer_ = device_->CreateVertexBuffer(bytes, 0, LitVertexFVF, D3DPOOL_MANAGED);
        gridBuffer_->SetData(0, bytes, 0, data.data());
    }
    gridStripLengths_ = std::move(stripLengths);
    gridStripCount_ = int32_t(gridStripLengths_.size());
    gridVertexCount_ = int32_t(gridVertices.size());
    gridBuilt_ = true;
}

void KVRModel::readBoreholes(const std::string& fileName) {
    try {
        auto loaded = ModelServices::loadBoreholes3D(fileName, centre_);
        boreholes_ = std::move(loaded);
        boreholesLoaded_ = true;
    } catch (...) {
        boreholesLoaded_ = false;
    }
}

void KVRModel::KillModel() {
    for (auto& name : textureNames_) name.clear();
    drawOrder_ = {};
    vertexDataMade_ = false;
    ++vertexGeneration_;
    vertexCopy_ = {};
    pointVertexStart_ = {};
    pointVertexPositions_ = {};
    pointX_ = {};
    pointY_ = {};
    pointZ_ = {};
    triangleVertices_ = {};
    triangleNeighbours_ = {};
    triangleFlags_ = {};
    triangleSurfaces_ = {};
    pointLabels_ = {};
    pointRecords_ = {};
    pointNotes_ = {};
    gridStripLengths_ = {};
    shadingColours_ = {};
    shadingRadii_ = {};
    for (auto& f : pointFeatures)
        if (f) f->killMe();
    pointFeatures.clear();
    pointFeatureOrder.clear();
    keptSprites_ = {};
    for (auto& f : lineFeatures)
        if (f) f->killMe();
    lineFeatures.clear();
    featureItems = {};
    pointCodeFlags = {};
    vertexBuffer_.release();
    sharedVertices_.release();
    edgeBuffer_.release();
    edgesBefore_ = {};
    edgeListMade_ = false;
    gridBuffer_.reset();
    selectedTriBuffer_.reset();
    pickIndex_.reset();
    levelStart_.clear();
    for (auto& t : textures_) t.reset();
    device_.reset();
    textureCache.reset();
}
