#pragma once
// One point feature of a model: an upright sprite at the point, turned by a
// fixed angle about the vertical (style 1: two crossed pictures, any other
// style: one picture), and the flat outline of its plan symbol. Sprite
// vertices are kept already placed in the model frame and drawn from memory,
// blended, with the device state put back afterwards.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "D3DBasicTypes.h"
#include "D3DTypes.h"
#include "FeatureDrawing.h"
#include "IFeature.h"
#include "KVRPointFeature2D.h"

class Direct3DDevice8;
class Direct3DTexture8;

class KVRPointFeature : public DrawableFeature, public IFeature {
public:
    KVRPointFeature() : vertices_(4) {}
    ~KVRPointFeature() override { killMe(); }
    KVRPointFeature(const KVRPointFeature&) = delete;
    KVRPointFeature& operator=(const KVRPointFeature&) = delete;

    bool customTexture = false;
    bool customHeight = false;
    bool customWidth = false;
    std::shared_ptr<Direct3DTexture8> texture;
    std::shared_ptr<Direct3DDevice8> device;
    int32_t effect = 0;
    std::string FieldCode;
    std::string CodeReference;
    bool renderp = false;
    int16_t PointIndex = 0;

    void Init(std::shared_ptr<Direct3DDevice8> device_, std::shared_ptr<Direct3DTexture8> texture_, float width_,
              float height_, float rotation_, int32_t effect_);
    void moveto(float x_, float y_, float z_);
    void move(float dx, float dy, float dz) { moveto(x_ + dx, y_ + dy, z_ + dz); }
    // Width and height; a value of 0 becomes 1.
    void resize(float width_, float height_);
    void setRotation(float angle_, bool inDegrees);
    void rotate(float angle_, bool inDegrees) { setRotation(rotation_ + angle_, inDegrees); }
    void finalize();
    void render3D() override;
    void render2D() override;
    void killMe() override;
    void FinalizeFeature(int32_t Colour);
    void AddPointToFeature(float X, float Y, float z);
    D3DVECTOR position() const { return D3DVECTOR{x_, y_, z_}; }
    // The squared distance from camPos to the position.
    double sortIndex(const D3DVECTOR& camPos) const;
    int32_t style() const { return effect; }
    void setStyle(int32_t s);
    // Width and height as given, 0 included.
    void setHeight(float newHeight);
    void setWidth(float newWidth);

    float width() const { return width_; }
    float height() const { return height_; }
    float rotation() const { return rotation_; }
    bool finalized() const { return finalized_; }
    // Changes whenever the vertices do; no two vertex sets of any sprites share one.
    uint64_t revision() const { return revision_; }
    const std::vector<LitVertex>& vertices() const { return vertices_; }
    const KVRPointFeature2D* outline() const { return outline_.get(); }

    std::string IFeature_FieldCode() const override { return FieldCode; }
    void setIFeature_FieldCode(const std::string& code) override { FieldCode = code; }
    std::string IFeature_CodeReference() const override { return CodeReference; }
    void setIFeature_CodeReference(const std::string& name) override { CodeReference = name; }

private:
    void buildQuad();
    void buildCrossedQuads();
    void transformVertices();
    void calcNormals();
    void draw(uint32_t triangles);

    float height_ = 0, width_ = 0;
    float x_ = 0, y_ = 0, z_ = 0;
    float rotation_ = 0;
    bool finalized_ = false;
    uint64_t revision_ = 0;
    std::vector<LitVertex> vertices_;
    std::unique_ptr<KVRPointFeature2D> outline_;
};
