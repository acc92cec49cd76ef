#pragma once
// Puts the device's state into OpenGL's fixed-function pipeline so that a
// draw call gives the picture the device's rules give:
// - matrices are loaded as they are kept (row vectors read as OpenGL's
//   columns), with the projection's depth 0..1 widened to OpenGL's −1..1;
// - lights are placed while only the view is loaded (a directional light's
//   direction becomes position (−direction, 0)); the global ambient is the
//   ambient render state (OpenGL's own default of 0.2 is replaced);
// - the front of a face is its clockwise side on screen, culling mode 3
//   removes the counter-clockwise faces and mode 2 the clockwise ones;
// - flat shading takes the first vertex's colour;
// - stage 0's colour and alpha operations are built with texture combiners;
// - a viewport's top is counted from the top of the back buffer.
#include <cstdint>

#include "D3DDeviceState.h"

class GlContext;

namespace GlStateApplier {

// What the last apply put into OpenGL: a draw whose transforms and lights,
// render states or material are those already in place does not set them
// again (setting them again makes the driver work out its lighting and
// vertex stage anew). Whoever changes OpenGL's state other than through
// apply calls forget(); a draw whose vertex colours write the material
// calls forgetMaterial().
class Applied {
public:
    void forget() { valid_ = false; }
    void forgetMaterial() { materialValid_ = false; }

private:
    friend void apply(GlContext&, const D3DDeviceState&, uint32_t, Applied*);
    bool valid_ = false, materialValid_ = false;
    D3DMATRIX world_{}, view_{}, projection_{};
    std::map<uint32_t, D3DLIGHT8> lights_;
    std::vector<uint32_t> enabled_;
    std::array<uint32_t, D3DMaxRenderState> renderStates_{};
    D3DMATERIAL8 material_{};
};

// Applies everything but the vertex format; with `last`, only what differs
// from what it says is in place, and it is brought up to date.
void apply(GlContext& gl, const D3DDeviceState& state, uint32_t backBufferHeight, Applied* last = nullptr);

// Sets the vertex arrays for vertices of format `fvf` at `base` (an offset
// into the bound buffer, or memory), `stride` bytes apart. True when the
// vertices' colours are to write the material as they draw.
bool bindVertexFormat(GlContext& gl, const D3DDeviceState& state, uint32_t fvf, const char* base, uint32_t stride);
void unbindVertexFormat(GlContext& gl);

// OpenGL's primitive mode for a primitive type.
unsigned primitiveMode(int32_t type);

// The projection as OpenGL takes it: depth 0..1 mapped to −1..1.
void glProjection(const float (&d3d)[4][4], float (&out)[16]);

}  // namespace GlStateApplier
