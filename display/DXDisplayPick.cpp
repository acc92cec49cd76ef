// Picking the ground under a pixel, the section ends, and the two drag lines:
// the measurement line and the drag band of the triangle edit.
#include "D3DXMath.h"
#include "DXDisplay.h"
#include "Direct3DDevice8.h"
#include "Direct3DVertexBuffer8.h"
#include "DisplayModelServices.h"
#include "KVRModel.h"

SurveyVector DXDisplay::Pick(float x, float y, int32_t& triangle, bool CheckAllModels, bool showTri,
                            int& modelIndex) {
    const bool useRotation = cam_.view != 1;
    // The models are picked through the transform they are drawn with,
    // vertical exaggeration included.
    const D3DMATRIX modelMatrix =
        D3DXMatrixMultiply(D3DXMatrixScaling(1, 1, ModelVertScale == 0 ? 1.0f : ModelVertScale), cam_.rotationMatrix);
    bool accepted = false;
    double best = 0;
    D3DVECTOR hit;
    int hitModel = 0;
    for (int i = 1; i <= numModels(); ++i) {
        modelIndex = i;
        const auto& model = models_[size_t(i) - 1];
        if (!model) continue;
        const auto r = DisplayModelServices::PickPoint(*model, modelMatrix, cam_.panMatrix, x, y, useRotation, showTri);
        if (r.triangle == 0) continue;
        if (r.distance != 0 && (best == 0 || r.distance < best)) {
            accepted = true;
            triangle = r.triangle;
            hit = r.point;
            best = r.distance;
            hitModel = i;
        }
        if (!CheckAllModels) break;
    }
    // The model of the accepted hit, not the last one examined.
    if (accepted) {
        modelIndex = hitModel;
        return toSurvey(hit);
    }
    return toSurvey(pickPlane(x, y, useRotation));
}

D3DVECTOR DXDisplay::pickPlane(float x, float y, bool useRotation) const {
    if (!device_) return D3DVECTOR{};
    const D3DMATRIX world0 = device_->GetTransform(D3DTS_WORLD);
    const D3DMATRIX view = device_->GetTransform(D3DTS_VIEW);
    const D3DMATRIX projection = device_->GetTransform(D3DTS_PROJECTION);
    const D3DVIEWPORT8 viewport = device_->GetViewport();
    D3DMATRIX world = world0;
    if (useRotation) {
        const D3DMATRIX scale = D3DXMatrixScaling(1, 1, ModelVertScale == 0 ? 1.0f : ModelVertScale);
        world = D3DXMatrixMultiply(
            D3DXMatrixMultiply(D3DXMatrixMultiply(scale, cam_.rotationMatrix), cam_.panMatrix), world0);
    }
    const auto nearPoint = D3DXVec3Unproject(D3DVECTOR{x, y, 0}, viewport, projection, view, world);
    const auto farPoint = D3DXVec3Unproject(D3DVECTOR{x, y, 1}, viewport, projection, view, world);
    if (!nearPoint || !farPoint) return D3DVECTOR{};
    const D3DXPLANE ground = D3DXPlaneFromPoints(D3DVECTOR{0, 0, 0}, D3DVECTOR{1, 0, 0}, D3DVECTOR{0, 1, 0});
    // A ray along the ground meets it nowhere: the origin stands for it.
    return D3DXPlaneIntersectLine(ground, *nearPoint, *farPoint).value_or(D3DVECTOR{});
}

// ---- Section ends ----

D3DVECTOR DXDisplay::SectionStart() const {
    return D3DVECTOR{float(sectionPoints_[0][0]), float(sectionPoints_[0][1]), float(sectionPoints_[0][2])};
}

void DXDisplay::setSectionStart(const D3DVECTOR& p) {
    sectionPoints_[0][0] = p.x;
    sectionPoints_[0][1] = p.y;
    sectionPoints_[0][2] = p.z;
    GotSectionPt1 = -1;
}

D3DVECTOR DXDisplay::SectionEnd() const {
    return D3DVECTOR{float(sectionPoints_[1][0]), float(sectionPoints_[1][1]), float(sectionPoints_[1][2])};
}

void DXDisplay::setSectionEnd(const D3DVECTOR& p) {
    sectionPoints_[1][0] = p.x;
    sectionPoints_[1][1] = p.y;
    sectionPoints_[1][2] = p.z;
    GotSectionPt2 = -1;
}

SurveyVector DXDisplay::sectionStartSurvey() const {
    return SurveyVector{sectionPoints_[0][0], sectionPoints_[0][1], sectionPoints_[0][2]};
}

void DXDisplay::setSectionStart(const SurveyVector& p) {
    sectionPoints_[0][0] = p.x;
    sectionPoints_[0][1] = p.y;
    sectionPoints_[0][2] = p.z;
    GotSectionPt1 = -1;
}

SurveyVector DXDisplay::sectionEndSurvey() const {
    return SurveyVector{sectionPoints_[1][0], sectionPoints_[1][1], sectionPoints_[1][2]};
}

void DXDisplay::setSectionEnd(const SurveyVector& p) {
    sectionPoints_[1][0] = p.x;
    sectionPoints_[1][1] = p.y;
    sectionPoints_[1][2] = p.z;
    GotSectionPt2 = -1;
}

void DXDisplay::setShowSection(int16_t value) {
    drawSec = value;
    RenderDisplay();
}

// ---- Drag lines ----

void DXDisplay::drawDragLine(int modelNum, float x, float y) {
    (void)modelNum;
    if (GotMeasurePt1 == 0) return;
    int32_t triangle = 0;
    int modelIndex = 0;
    const SurveyVector picked = Pick(x, y, triangle, false, false, modelIndex);
    if (triangle == 0) return;
    auto line = DisplayModelServices::buildLine(device_, toRelative(measurePt1), toRelative(picked));
    if (!line) return;
    measureLine_ = std::move(line);
    RenderDisplay();
}

void DXDisplay::createDragLine(float x1, float y1, float x2, float y2) {
    int32_t triangle = 0;
    int modelIndex = 0;
    const D3DVECTOR a = toRelative(Pick(x1, y1, triangle, false, false, modelIndex));
    const D3DVECTOR b = toRelative(Pick(x2, y2, triangle, false, false, modelIndex));
    auto vertex = [](const D3DVECTOR& p, float dz) {
        LitVertex v;
        v.x = p.x;
        v.y = p.y;
        v.z = p.z + dz;
        return v;
    };
    dragBandVertices_[0] = vertex(a, -5);
    dragBandVertices_[1] = vertex(a, 5);
    dragBandVertices_[2] = vertex(b, -5);
    dragBandVertices_[3] = vertex(b, -5);
    dragBandVertices_[4] = vertex(b, 5);
    dragBandVertices_[5] = vertex(a, 5);
    if (!device_) return;
    const uint32_t bytes = uint32_t(sizeof(dragBandVertices_));
    dragBand_ = device_->CreateVertexBuffer(bytes, 0, LitVertexFVF, D3DPOOL_MANAGED);
    dragBand_->SetData(0, bytes, 0, dragBandVertices_);
    GotDragLine = -1;
    RenderDisplay();
    GotDragLine = 0;
}
