#pragma once
// The entity sink that turns a drawing's ENTITIES section into entity
// records while the drawing reader reads: the pairs go to the entity
// conversion, which works on the reader's own state of the shared groups
// (layer, colour, linetype) and its layer lists, so there is one state only.
#include <optional>

#include "DXFEntities.h"
#include "DXFEntitySink.h"

namespace kvr::dxf {

class DXFEntityConverter final : public DXFEntitySink {
public:
    // Records go to `lists`; `options` as for the drawing road.
    explicit DXFEntityConverter(DXFEntityLists& lists, DXFEntityOptions options = {});

    void attach(DXFDrawState& state, Lib_Autocad::LayerTable& layers) override;
    void pair(const DxfPairReader& pair, const DXFDrawState& /*state*/) override {
        // The state handed here is the one attached: the conversion already works on it.
        if (!entities_) unattached();
        entities_->pair(pair);
    }
    void endOfSection() override;
    // The conversion the pairs go to, once attached.
    DXFEntities* entities() { return entities_ ? &*entities_ : nullptr; }

private:
    [[noreturn]] static void unattached();
    DXFEntityLists& lists_;
    DXFEntityOptions options_;
    std::optional<DXFEntities> entities_;
};

}  // namespace kvr::dxf
