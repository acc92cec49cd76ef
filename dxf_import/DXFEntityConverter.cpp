/*
 * Builds the drawing-road entity conversion when a drawing state is attached and passes it the
 * section's end; a pair before attach raises an invalid-call error.
 */
#include "DXFEntityConverter.h"

#include "RtError.h"

namespace kvr::dxf {

DXFEntityConverter::DXFEntityConverter(DXFEntityLists& lists, DXFEntityOptions options)
    : lists_(lists), options_(std::move(options)) {
    // Forced whatever the caller passed, because the drawing's reader has already applied groups
    // 6, 8 and 62 to the shared state.
    options_.road = DXFEntityRoad::Drawing;
    options_.sharedGroupsApplied = true;
}

void DXFEntityConverter::attach(DXFDrawState& state, Lib_Autocad::LayerTable& layers) {
    // Emplacing again replaces any earlier conversion along with its entity in hand.
    entities_.emplace(lists_, layers, state, options_);
}

void DXFEntityConverter::unattached() {
    throw rt::Error(rt::InvalidCall, "The entity conversion was given no drawing state", 0);
}

void DXFEntityConverter::endOfSection() {
    if (entities_) entities_->endOfSection();
}

}  // namespace kvr::dxf
