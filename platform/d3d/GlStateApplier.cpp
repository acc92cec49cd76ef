#include "GlStateApplier.h"

#include <QOpenGLFunctions_2_1>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "D3DDeviceState.h"
#include "GlContext.h"
#include "GlResources.h"

#ifndef GL_FIRST_VERTEX_CONVENTION
#define GL_FIRST_VERTEX_CONVENTION 0x8E4D
#endif

namespace GlStateApplier {

namespace {

GLenum compareFunc(uint32_t f) {
    switch (f) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

GLenum blendFactor(uint32_t b) {
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
    }
}

GLenum wrapMode(uint32_t a) {
    switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

void colour4(const D3DCOLORVALUE& c, GLfloat (&out)[4]) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

void unpack(uint32_t argb, GLfloat (&out)[4]) {
    out[0] = float((argb >> 16) & 0xFF) / 255.0f;
    out[1] = float((argb >> 8) & 0xFF) / 255.0f;
    out[2] = float(argb & 0xFF) / 255.0f;
    out[3] = float(argb >> 24) / 255.0f;
}

void applyLights(QOpenGLFunctions_2_1& f, const D3DDeviceState& s) {
    f.glMatrixMode(GL_MODELVIEW);
    f.glLoadMatrixf(&s.view.m[0][0]);
    const std::vector<uint32_t> on = s.enabledLights();
    for (GLenum i = 0; i < 8; ++i) {
        const GLenum id = GL_LIGHT0 + i;
        if (i >= on.size()) {
            f.glDisable(id);
            continue;
        }
        const D3DLIGHT8& l = s.lights.at(on[i]);
        GLfloat c[4];
        colour4(l.Diffuse, c);
        f.glLightfv(id, GL_DIFFUSE, c);
        colour4(l.Specular, c);
        f.glLightfv(id, GL_SPECULAR, c);
        colour4(l.Ambient, c);
        f.glLightfv(id, GL_AMBIENT, c);
        if (l.Type == D3DLIGHT_DIRECTIONAL) {
            const GLfloat pos[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0.0f};
            f.glLightfv(id, GL_POSITION, pos);
            f.glLightf(id, GL_SPOT_CUTOFF, 180.0f);
        } else {
            const GLfloat pos[4] = {l.Position.x, l.Position.y, l.Position.z, 1.0f};
            f.glLightfv(id, GL_POSITION, pos);
            f.glLightf(id, GL_CONSTANT_ATTENUATION, l.Attenuation0);
            f.glLightf(id, GL_LINEAR_ATTENUATION, l.Attenuation1);
            f.glLightf(id, GL_QUADRATIC_ATTENUATION, l.Attenuation2);
            if (l.Type == D3DLIGHT_SPOT) {
                const GLfloat dir[3] = {l.Direction.x, l.Direction.y, l.Direction.z};
                f.glLightfv(id, GL_SPOT_DIRECTION, dir);
                f.glLightf(id, GL_SPOT_CUTOFF, std::clamp(l.Phi * 0.5f * 57.29578f, 0.0f, 90.0f));
                f.glLightf(id, GL_SPOT_EXPONENT, std::clamp(l.Falloff, 0.0f, 128.0f));
            } else {
                f.glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            }
        }
        // A light with every attenuation 0 would divide by zero: take it as 1.
        if (l.Type != D3DLIGHT_DIRECTIONAL && l.Attenuation0 == 0 && l.Attenuation1 == 0 && l.Attenuation2 == 0)
            f.glLightf(id, GL_CONSTANT_ATTENUATION, 1.0f);
        f.glEnable(id);
    }
}

void applyMaterial(QOpenGLFunctions_2_1& f, const D3DDeviceState& s) {
    const D3DMATERIAL8& m = s.material;
    GLfloat c[4];
    colour4(m.Diffuse, c);
    f.glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
    colour4(m.Ambient, c);
    f.glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, c);
    colour4(m.Emissive, c);
    f.glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, c);
    const bool specular = s.renderStates[D3DRS_SPECULARENABLE] != 0;
    D3DCOLORVALUE spec = specular ? m.Specular : D3DCOLORVALUE{};
    colour4(spec, c);
    f.glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, c);
    f.glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.Power, 0.0f, 128.0f));
}

// One texture combiner argument: source and operand.
void combinerArg(QOpenGLFunctions_2_1& f, bool alpha, int slot, uint32_t arg) {
    GLenum source;
    switch (arg & 0x0F) {
    case D3DTA_TEXTURE: source = GL_TEXTURE; break;
    case D3DTA_TFACTOR: source = GL_CONSTANT; break;
    case D3DTA_CURRENT: source = GL_PREVIOUS; break;
    default: source = GL_PRIMARY_COLOR; break;
    }
    const bool complement = arg & D3DTA_COMPLEMENT;
    const bool replicate = alpha || (arg & D3DTA_ALPHAREPLICATE);
    const GLenum operand = replicate ? (complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA)
                                     : (complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR);
    f.glTexEnvi(GL_TEXTURE_ENV, GLenum((alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB) + slot), GLint(source));
    f.glTexEnvi(GL_TEXTURE_ENV, GLenum((alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB) + slot), GLint(operand));
}

void combiner(QOpenGLFunctions_2_1& f, bool alpha, uint32_t op, uint32_t arg1, uint32_t arg2) {
    GLenum mode = GL_MODULATE;
    GLfloat scale = 1.0f;
    uint32_t a = arg1, b = arg2;
    switch (op) {
    case D3DTOP_SELECTARG1: mode = GL_REPLACE; break;
    case D3DTOP_SELECTARG2: mode = GL_REPLACE; a = arg2; break;
    case D3DTOP_MODULATE2X: scale = 2.0f; break;
    case D3DTOP_MODULATE4X: scale = 4.0f; break;
    case D3DTOP_ADD: mode = GL_ADD; break;
    case D3DTOP_ADDSIGNED: mode = GL_ADD_SIGNED; break;
    case D3DTOP_SUBTRACT: mode = GL_SUBTRACT; break;
    case D3DTOP_BLENDDIFFUSEALPHA:
    case D3DTOP_BLENDTEXTUREALPHA: mode = GL_INTERPOLATE; break;
    case D3DTOP_DISABLE: mode = GL_REPLACE; a = D3DTA_CURRENT; break;
    default: break;
    }
    f.glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB, GLint(mode));
    f.glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, scale);
    combinerArg(f, alpha, 0, a);
    combinerArg(f, alpha, 1, b);
    if (mode == GL_INTERPOLATE) {
        const GLenum src = op == D3DTOP_BLENDTEXTUREALPHA ? GL_TEXTURE : GL_PRIMARY_COLOR;
        f.glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_SRC2_ALPHA : GL_SRC2_RGB, GLint(src));
        f.glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_OPERAND2_ALPHA : GL_OPERAND2_RGB, GL_SRC_ALPHA);
    }
}

void applyStage0(QOpenGLFunctions_2_1& f, const D3DDeviceState& s) {
    const auto& ts = s.stageStates[0];
    auto* texture = dynamic_cast<GlTexture8*>(s.textures[0].get());
    f.glActiveTexture(GL_TEXTURE0);
    if (!texture || ts[D3DTSS_COLOROP] == D3DTOP_DISABLE) {
        f.glDisable(GL_TEXTURE_2D);
        f.glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    f.glEnable(GL_TEXTURE_2D);
    f.glBindTexture(GL_TEXTURE_2D, texture->name());
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(wrapMode(ts[D3DTSS_ADDRESSU])));
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(wrapMode(ts[D3DTSS_ADDRESSV])));
    const bool magLinear = ts[D3DTSS_MAGFILTER] >= D3DTEXF_LINEAR;
    const bool minLinear = ts[D3DTSS_MINFILTER] >= D3DTEXF_LINEAR;
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    GLenum minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
    if (texture->hasMipmaps() && ts[D3DTSS_MIPFILTER] == D3DTEXF_POINT)
        minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (texture->hasMipmaps() && ts[D3DTSS_MIPFILTER] >= D3DTEXF_LINEAR)
        minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    f.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    GLfloat factor[4];
    unpack(s.renderStates[D3DRS_TEXTUREFACTOR], factor);
    f.glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
    combiner(f, false, ts[D3DTSS_COLOROP], ts[D3DTSS_COLORARG1], ts[D3DTSS_COLORARG2]);
    const uint32_t alphaOp = ts[D3DTSS_ALPHAOP] == D3DTOP_DISABLE ? D3DTOP_SELECTARG1 : ts[D3DTSS_ALPHAOP];
    const uint32_t alphaArg1 = ts[D3DTSS_ALPHAOP] == D3DTOP_DISABLE ? D3DTA_DIFFUSE : ts[D3DTSS_ALPHAARG1];
    combiner(f, true, alphaOp, alphaArg1, ts[D3DTSS_ALPHAARG2]);
}

void applyRenderStates(GlContext& gl, const D3DDeviceState& s) {
    auto& f = gl.gl();
    const auto& rs = s.renderStates;
    if (rs[D3DRS_ZENABLE] != D3DZB_FALSE) {
        f.glEnable(GL_DEPTH_TEST);
        f.glDepthFunc(compareFunc(rs[D3DRS_ZFUNC]));
    } else {
        f.glDisable(GL_DEPTH_TEST);
    }
    f.glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);

    if (rs[D3DRS_ALPHABLENDENABLE]) {
        f.glEnable(GL_BLEND);
        f.glBlendFunc(blendFactor(rs[D3DRS_SRCBLEND]), blendFactor(rs[D3DRS_DESTBLEND]));
    } else {
        f.glDisable(GL_BLEND);
    }
    if (rs[D3DRS_ALPHATESTENABLE]) {
        f.glEnable(GL_ALPHA_TEST);
        f.glAlphaFunc(compareFunc(rs[D3DRS_ALPHAFUNC]), float(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
    } else {
        f.glDisable(GL_ALPHA_TEST);
    }

    f.glFrontFace(GL_CW);
    switch (rs[D3DRS_CULLMODE]) {
    case D3DCULL_CCW: f.glEnable(GL_CULL_FACE); f.glCullFace(GL_BACK); break;
    case D3DCULL_CW: f.glEnable(GL_CULL_FACE); f.glCullFace(GL_FRONT); break;
    default: f.glDisable(GL_CULL_FACE); break;
    }
    const GLenum fill = rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                        : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                                  : GL_FILL;
    f.glPolygonMode(GL_FRONT_AND_BACK, fill);
    f.glShadeModel(rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
    if (gl.provokingVertex) gl.provokingVertex(GL_FIRST_VERTEX_CONVENTION);
    if (rs[D3DRS_NORMALIZENORMALS]) f.glEnable(GL_NORMALIZE);
    else f.glDisable(GL_NORMALIZE);
    f.glPointSize(std::max(1.0f, s.renderStateFloat(D3DRS_POINTSIZE)));
    f.glDisable(GL_FOG);
    f.glDisable(GL_DITHER);

    if (rs[D3DRS_LIGHTING]) f.glEnable(GL_LIGHTING);
    else f.glDisable(GL_LIGHTING);
    GLfloat ambient[4];
    unpack(rs[D3DRS_AMBIENT], ambient);
    f.glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    f.glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, rs[D3DRS_LOCALVIEWER] ? 1 : 0);
    f.glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
}

}  // namespace

void glProjection(const float (&d)[4][4], float (&out)[16]) {
    // Row-vector matrix P followed by z' = 2z − w: column 2 becomes 2·col2 − col3.
    for (int r = 0; r < 4; ++r) {
        out[r * 4 + 0] = d[r][0];
        out[r * 4 + 1] = d[r][1];
        out[r * 4 + 2] = 2.0f * d[r][2] - d[r][3];
        out[r * 4 + 3] = d[r][3];
    }
}

namespace {

template <class T>
bool sameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The lights as applyLights places them: the enabled ones, each as set.
bool sameLights(const std::map<uint32_t, D3DLIGHT8>& kept, const std::vector<uint32_t>& keptOn,
                const D3DDeviceState& s, const std::vector<uint32_t>& on) {
    if (keptOn != on) return false;
    for (uint32_t i : on) {
        const auto a = kept.find(i);
        if (a == kept.end() || !sameBytes(a->second, s.lights.at(i))) return false;
    }
    return true;
}

}  // namespace

void apply(GlContext& gl, const D3DDeviceState& s, uint32_t backBufferHeight, Applied* last) {
    auto& f = gl.gl();
    const D3DVIEWPORT8& vp = s.viewport;
    f.glViewport(GLint(vp.X), GLint(backBufferHeight) - GLint(vp.Y) - GLint(vp.Height), GLsizei(vp.Width),
                 GLsizei(vp.Height));
    f.glDepthRange(vp.MinZ, vp.MaxZ);
    f.glDisable(GL_SCISSOR_TEST);
    f.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);  // the back buffer's alpha stays 1

    const bool known = last && last->valid_;
    const std::vector<uint32_t> on = s.enabledLights();
    if (!known || !sameBytes(last->projection_, s.projection) || !sameBytes(last->view_, s.view) ||
        !sameBytes(last->world_, s.world) || !sameLights(last->lights_, last->enabled_, s, on)) {
        float projection[16];
        glProjection(s.projection.m, projection);
        f.glMatrixMode(GL_PROJECTION);
        f.glLoadMatrixf(projection);
        applyLights(f, s);  // leaves the view loaded
        f.glMultMatrixf(&s.world.m[0][0]);
        if (last) {
            last->projection_ = s.projection;
            last->view_ = s.view;
            last->world_ = s.world;
            last->enabled_ = on;
            last->lights_.clear();
            for (uint32_t i : on) last->lights_.emplace(i, s.lights.at(i));
        }
    }
    // The material's specular part follows a render state.
    const bool specularChanged =
        known && last->renderStates_[D3DRS_SPECULARENABLE] != s.renderStates[D3DRS_SPECULARENABLE];
    if (!known || last->renderStates_ != s.renderStates) {
        applyRenderStates(gl, s);
        if (last) last->renderStates_ = s.renderStates;
    }
    if (!known || !last->materialValid_ || specularChanged || !sameBytes(last->material_, s.material)) {
        applyMaterial(f, s);
        if (last) {
            last->material_ = s.material;
            last->materialValid_ = true;
        }
    }
    applyStage0(f, s);
    if (last) last->valid_ = true;
}

bool bindVertexFormat(GlContext& gl, const D3DDeviceState& s, uint32_t fvf, const char* base, uint32_t stride) {
    auto& f = gl.gl();
    // With a vertex buffer bound, base is null and the pointers are offsets
    // into the buffer: they are formed as addresses, never by pointer
    // arithmetic on a null pointer.
    const auto at = [base](size_t bytes) {
        return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(base) + bytes);
    };
    size_t offset = 12;
    f.glEnableClientState(GL_VERTEX_ARRAY);
    f.glVertexPointer(3, GL_FLOAT, GLsizei(stride), base);
    if (fvf & D3DFVF_NORMAL) {
        f.glEnableClientState(GL_NORMAL_ARRAY);
        f.glNormalPointer(GL_FLOAT, GLsizei(stride), at(offset));
        offset += 12;
    } else {
        f.glDisableClientState(GL_NORMAL_ARRAY);
        f.glNormal3f(0, 0, 0);
    }
    if (fvf & D3DFVF_PSIZE) offset += 4;
    const bool lighting = s.renderStates[D3DRS_LIGHTING] != 0;
    bool colourMaterial = false;
    if (fvf & D3DFVF_DIFFUSE) {
        f.glEnableClientState(GL_COLOR_ARRAY);
        f.glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, GLsizei(stride), at(offset));
        offset += 4;
        const bool diffuseFrom = s.renderStates[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
        const bool ambientFrom = s.renderStates[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
        if (lighting && s.renderStates[D3DRS_COLORVERTEX] && (diffuseFrom || ambientFrom)) {
            f.glColorMaterial(GL_FRONT_AND_BACK, diffuseFrom && ambientFrom ? GL_AMBIENT_AND_DIFFUSE
                                                 : diffuseFrom              ? GL_DIFFUSE
                                                                            : GL_AMBIENT);
            f.glEnable(GL_COLOR_MATERIAL);
            colourMaterial = true;
        } else {
            f.glDisable(GL_COLOR_MATERIAL);
        }
    } else {
        f.glDisableClientState(GL_COLOR_ARRAY);
        f.glDisable(GL_COLOR_MATERIAL);
        f.glColor4f(1, 1, 1, 1);  // unlit vertices without a colour are white
    }
    if (fvf & D3DFVF_SPECULAR) offset += 4;
    const uint32_t texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    const uint32_t set = s.stageStates[0][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
    if (texCount > 0) {
        f.glClientActiveTexture(GL_TEXTURE0);
        f.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        f.glTexCoordPointer(2, GL_FLOAT, GLsizei(stride), at(offset + 8 * std::min(set, texCount - 1)));
    } else {
        f.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        f.glMultiTexCoord2f(GL_TEXTURE0, 0, 0);
    }
    return colourMaterial;
}

void unbindVertexFormat(GlContext& gl) {
    auto& f = gl.gl();
    f.glDisableClientState(GL_VERTEX_ARRAY);
    f.glDisableClientState(GL_NORMAL_ARRAY);
    f.glDisableClientState(GL_COLOR_ARRAY);
    f.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    f.glDisable(GL_COLOR_MATERIAL);
}

unsigned primitiveMode(int32_t type) {
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

}  // namespace GlStateApplier
