// The test host's selection driving: clicks on its picture pick entities,
// vertices or whole layers of the drawing, or clear the selection, through
// the reader's selection members. See CadReaderHost.h.
#include "CadReaderHost.h"

#include "PlanPointStyles.h"

namespace kvr::cad::test {

namespace {

// The entity and vertex nearest a world point through the reader's pick.
// The highlight is the plan's point marker pair; while no plan has set its
// styles the host gives them as a plan view would: a white square under a
// red disc, 2 mm across.
bool pick(Lib_DWGImport::PreviewDWG& reader, QPointF w, std::string& handle, int32_t& vertex) {
    if (PlanPointSizes[1] <= 0) {
        PlanPointStyles[0] = {0.2f, 0xFFFFFF, 1};
        PlanPointStyles[1] = {0.3f, 0x0000FF, 9};
        PlanPointSizes[0] = PlanPointSizes[1] = 2;
    }
    return reader.findNearestPoint(float(w.x()), float(w.y()), handle, vertex, false, false);
}

}  // namespace

bool CadReaderHost::selectEntityAt(QPoint pixel) {
    std::string handle;
    int32_t vertex = 0;
    if (!pick(*reader_, worldAt(pixel), handle, vertex)) return false;
    const bool added = reader_->AddSelectedPoint(handle, -1);
    reader_->HighlightEntity(*surface_, handle, -1, 0, 0, true, false);
    update();
    return added;
}

bool CadReaderHost::selectVertexAt(QPoint pixel) {
    std::string handle;
    int32_t vertex = 0;
    if (!pick(*reader_, worldAt(pixel), handle, vertex)) return false;
    const bool added = reader_->AddSelectedPoint(handle, vertex);
    reader_->HighlightEntity(*surface_, handle, vertex, 0, 0, true, false);
    update();
    return added;
}

bool CadReaderHost::selectLayerAt(QPoint pixel) {
    std::string handle;
    int32_t vertex = 0;
    if (!pick(*reader_, worldAt(pixel), handle, vertex)) return false;
    const Mod_DWG* r = reader_->Collect->find(handle);
    if (!r) return false;
    const bool any = reader_->SelectAllInDXF("|" + reader_->Layer_Name(r->p_LayerNo) + "|");
    reader_->Draw_Selecected(*surface_);
    update();
    return any;
}

void CadReaderHost::clearSelection() {
    reader_->Clear_Selecected(*surface_);
    update();
}

void CadReaderHost::selectOnClick(QPoint pixel) {
    clickSelected = false;
    switch (clickSelects) {
    case ClickSelects::Nothing: break;
    case ClickSelects::Entity: clickSelected = selectEntityAt(pixel); break;
    case ClickSelects::Vertex: clickSelected = selectVertexAt(pixel); break;
    case ClickSelects::Layer: clickSelected = selectLayerAt(pixel); break;
    case ClickSelects::Clear: clearSelection(); break;
    }
}

}  // namespace kvr::cad::test
