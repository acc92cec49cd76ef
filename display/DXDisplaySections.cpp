// Sections through the display's models: the profiles of every model along
// the line between the section's two ends, drawn into a picture as chainage
// against level, and the marker that shows the line in the 3D view.
#include "DXDisplay.h"
#include "Direct3DDevice8.h"
#include "Direct3DVertexBuffer8.h"
#include "DirectXHelper.h"
#include "KVRModel.h"
#include "LIB_DRAW.h"
#include "PictureBox.h"
#include "STRINGs.h"

void DXDisplay::CalcSectionThroughModels(kvr::plan::PictureBox& piccntrl) {
    if (GotSectionPt1 == 0 || GotSectionPt2 == 0) return;
    const SurveyVector start = sectionStartSurvey(), end = sectionEndSurvey();
    int slot = -1;
    if (!STRINGs::createStringFromPoints(start.x, start.y, end.x, end.y, slot, 0.0, false, 0.0)) return;
    // The line's slot is held while the models are cut and emptied after, so
    // that a section never takes the slot of a string someone has loaded.
    const STRINGs::HeldString line(slot, true);

    sectionExtents_ = {1E+20, 1E+20, -1E+20, -1E+20};
    const D3DVECTOR origin = modelOrigin();
    for (const auto& model : models_) {
        if (!model) continue;
        double lowX = 0, lowY = 0, highX = 0, highY = 0;
        int32_t numHits = 0;
        model->CalcSection(slot, lowX, lowY, highX, highY, start.x, start.y, numHits, origin);
        // A model crossed once gives no profile and takes no part in the extents.
        if (numHits <= 1) continue;
        if (lowX < sectionExtents_[0]) sectionExtents_[0] = lowX;
        if (lowY < sectionExtents_[1]) sectionExtents_[1] = lowY;
        if (highX > sectionExtents_[2]) sectionExtents_[2] = highX;
        if (highY > sectionExtents_[3]) sectionExtents_[3] = highY;
    }
    DrawSections(piccntrl);
    buildSectionMarker(start, end);
    drawSec = -1;
    RenderDisplay();
}

void DXDisplay::DrawSections(kvr::plan::PictureBox& piccntrl) {
    piccntrl.setDrawWidth(2);
    piccntrl.Cls();
    LIB_DRAW::scaleToFit(piccntrl, sectionExtents_[0], sectionExtents_[2], sectionExtents_[1], sectionExtents_[3],
                         2.0);
    const double verticalScale = 0;
    LIB_DRAW::drawGrid(piccntrl, 1, true, 0, true, "m", 2, 0.0, 0.0, true, 0xFFFFFF, verticalScale);
    for (const auto& model : models_)
        if (model) model->DrawSectionPicture(piccntrl);
}

void DXDisplay::buildSectionMarker(const SurveyVector& p, const SurveyVector& q) {
    const D3DVECTOR a = toRelative(p), b = toRelative(q);
    auto at = [](const D3DVECTOR& v, float dx, float dy, float dz) {
        LitVertex out;
        out.x = v.x + dx;
        out.y = v.y + dy;
        out.z = v.z + dz;
        return out;
    };
    auto& m = sectionMarkerVertices_;
    m = {at(a, 0, 0, -20), at(b, 0, 0, -20), at(b, 0, 0, 20), at(b, 0, 0, 20), at(a, 0, 0, 20),
         at(a, 0, 0, -20), at(a, -2, 0, 20), at(a, 2, 0, 20), at(a, -2, -2, 20)};
    const D3DVECTOR n = DirectXHelper::calcNormal(D3DVECTOR{m[0].x, m[0].y, m[0].z}, D3DVECTOR{m[1].x, m[1].y, m[1].z},
                                                  D3DVECTOR{m[2].x, m[2].y, m[2].z});
    for (LitVertex& v : m) {
        v.nx = n.x;
        v.ny = n.y;
        v.nz = n.z;
    }
    if (!device_) return;
    const uint32_t bytes = uint32_t(sizeof(LitVertex) * m.size());
    sectionMarker_ = device_->CreateVertexBuffer(bytes, 0, LitVertexFVF, D3DPOOL_MANAGED);
    sectionMarker_->SetData(0, bytes, 0, m.data());
}
