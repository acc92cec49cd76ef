#pragma once
// Blended, textured drawing of a feature: on entry saves the device's
// material, stage-0 texture and the three blend states, sets alpha blending
// (source alpha, inverse source alpha) with a white material; on leaving,
// normally or by an error, puts all five back.
#include <memory>

#include "D3DTypes.h"
#include "Direct3DDevice8.h"

class FeatureBlendState {
public:
    explicit FeatureBlendState(Direct3DDevice8& d)
        : d_(d), material_(d.GetMaterial()), texture_(d.GetTexture(0)),
          blend_(d.GetRenderState(D3DRS_ALPHABLENDENABLE)), src_(d.GetRenderState(D3DRS_SRCBLEND)),
          dest_(d.GetRenderState(D3DRS_DESTBLEND)) {
        D3DMATERIAL8 white{};
        white.Diffuse = white.Ambient = D3DCOLORVALUE{1, 1, 1, 1};
        d.SetMaterial(white);
        d.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        d.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    ~FeatureBlendState() {
        d_.SetMaterial(material_);
        d_.SetTexture(0, texture_);
        d_.SetRenderState(D3DRS_ALPHABLENDENABLE, blend_);
        d_.SetRenderState(D3DRS_SRCBLEND, src_);
        d_.SetRenderState(D3DRS_DESTBLEND, dest_);
    }
    FeatureBlendState(const FeatureBlendState&) = delete;
    FeatureBlendState& operator=(const FeatureBlendState&) = delete;

private:
    Direct3DDevice8& d_;
    D3DMATERIAL8 material_;
    std::shared_ptr<Direct3DTexture8> texture_;
    uint32_t blend_, src_, dest_;
};
