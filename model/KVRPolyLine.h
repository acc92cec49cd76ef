#pragma once
// One line feature of a model: a thin line along its points and an upright
// textured ribbon standing on them, the picture repeated along the line with
// neighbouring tiles mirrored. Vertices come in stations of two (bottom, then
// top); coordinates are in the owning model's frame, z up. Drawing expects the
// lit-vertex format and the model's transforms set by the caller; the ribbon
// draws blended and puts the device state it changed back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "D3DBasicTypes.h"
#include "D3DTypes.h"
#include "FeatureDrawing.h"
#include "IFeature.h"
#include "PagedArray.h"

class Direct3DDevice8;
class Direct3DTexture8;
class Direct3DVertexBuffer8;

class KVRPolyLine : public DrawableFeature, public IFeature {
public:
    std::string FieldCode;
    std::string CodeReference;
    bool renderp2D = false;
    bool renderp3D = false;
    std::shared_ptr<Direct3DTexture8> texture;
    bool customTexture = false;
    bool customHeight = false;
    int16_t LineIndex = 0;

    // Points 1 to numPts of X, Y, z (model frame); Colour is a program colour
    // 0x00BBGGRR; lCode is accepted and unused.
    void BuildPolyLine(std::shared_ptr<Direct3DDevice8> d3ddev, std::shared_ptr<Direct3DTexture8> tex,
                       int32_t Colour, const kvr::PagedArray<std::string>* lCode, const std::vector<double>& X,
                       const std::vector<double>& Y, const std::vector<double>& z, float Height, int32_t numPts,
                       bool ScaledtoNext);
    void finalize();
    void render2D() override;
    void render3D() override;
    void renderLine();
    void killMe() override;

    D3DVECTOR start() const;
    D3DVECTOR finish() const;
    int32_t numPoints() const { return numPoints_; }
    D3DVECTOR GetPoint(int32_t Index) const;  // from 1
    float Height() const { return height_; }
    void setHeight(float h);
    void scaleToNext(bool b);

    // What the tests and the depth code read.
    const std::vector<LitVertex>& vertices() const { return vertices_; }
    bool scaledToNext() const { return scaleToNext_; }
    const D3DMATERIAL8& lineMaterial() const { return material_; }

    std::string IFeature_FieldCode() const override { return FieldCode; }
    void setIFeature_FieldCode(const std::string& code) override { FieldCode = code; }
    std::string IFeature_CodeReference() const override { return CodeReference; }
    void setIFeature_CodeReference(const std::string& name) override { CodeReference = name; }

private:
    void addVertexPair(const D3DVECTOR& p, float height);
    void addSegment(const D3DVECTOR& p1, const D3DVECTOR& p2, float height);
    void calcNormals();
    void createVertexBuffer();

    std::shared_ptr<Direct3DDevice8> device_;
    D3DMATERIAL8 material_{};
    float height_ = 0;
    bool scaleToNext_ = false;
    std::vector<D3DVECTOR> points_;
    int32_t numPoints_ = 0;
    std::vector<LitVertex> vertices_;  // the stations in use
    std::shared_ptr<Direct3DVertexBuffer8> buffer_;
    bool ready_ = false;
};
