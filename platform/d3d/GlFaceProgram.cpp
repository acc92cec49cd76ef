#include "GlFaceProgram.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLShaderProgram>

#include <algorithm>

#include "D3DDeviceState.h"
#include "GlContext.h"
#include "GlResources.h"

namespace {

// Every corner of every triangle is one vertex of a plain draw of three
// vertices a triangle (gl_VertexID counts the index buffer's entries):
// attribute 0 is the corner's own index, and the triangle's three indices,
// its corners' positions and colours are fetched from the index and vertex
// buffers, viewed as buffer textures. The position is transformed as the
// fixed-function transform makes it, the eye position as fixed-function
// lighting makes it; the triangle's normal and texture coordinates are made
// from its corners, and the corner is lit with the fixed-function lighting
// operations in their order: scene colour, then per enabled light its
// ambient, diffuse and specular terms.
const char* vertexSource = R"(
in uint kvrCorner;
uniform usamplerBuffer kvrIndices;  // one index a texel, or a triangle's three (kvrTriples)
uniform samplerBuffer kvrPositions; // one word a texel, or a vertex a texel (kvrWholeVertices)
uniform samplerBuffer kvrColours;
uniform int kvrStart;         // the draw's first index
uniform int kvrStride;        // 4-byte words a vertex
uniform int kvrColourWord;    // the word of the vertex's colour (kvrVertexColours)
uniform int kvrBaseVertex;

vec4 transform(mat4 t, vec4 v) {
    return vec4(dot(v, t[0]), dot(v, t[1]), dot(v, t[2]), dot(v, t[3]));
}

int firstWord(uint index) { return (int(index) + kvrBaseVertex) * kvrStride; }

vec3 position(uint index) {
    if (kvrWholeVertices) return texelFetch(kvrPositions, int(index) + kvrBaseVertex).xyz;
    int w = firstWord(index);
    return vec3(texelFetch(kvrPositions, w).x, texelFetch(kvrPositions, w + 1).x, texelFetch(kvrPositions, w + 2).x);
}

vec4 lit(vec3 nObject, vec4 eye, vec4 colour) {
    if (!kvrLighting) return colour;
    mat3 m = gl_NormalMatrix;
    vec3 n = vec3(dot(nObject, vec3(m[0][0], m[1][0], m[2][0])), dot(nObject, vec3(m[0][1], m[1][1], m[2][1])),
                  dot(nObject, vec3(m[0][2], m[1][2], m[2][2])));
    if (kvrNormalize) n = n * inversesqrt(dot(n, n));
    bool tracked = kvrAmbientFromColour || kvrDiffuseFromColour;
    vec4 materialAmbient = kvrAmbientFromColour ? colour : gl_FrontMaterial.ambient;
    vec4 materialDiffuse = kvrDiffuseFromColour ? colour : gl_FrontMaterial.diffuse;
    vec4 col = gl_FrontLightModelProduct.sceneColor;
    if (tracked) {
        col = materialDiffuse;
        col.xyz = gl_LightModel.ambient.xyz * materialAmbient.xyz + gl_FrontMaterial.emission.xyz;
    }
    float alpha = col.w;
    bool shiny = kvrShiny;
    for (int i = 0; i < kvrLightCount; ++i) {
        vec4 position = gl_LightSource[i].position;
        vec4 VP;
        float dist = 0.0;
        bool positional = kvrPositional[i];
        if (!positional) {
            VP = position;
            float len = VP.x * VP.x + VP.y * VP.y + VP.z * VP.z;
            if (len != 0.0) {
                len = 1.0 / sqrt(len);
                VP.x = VP.x * len;
                VP.y = VP.y * len;
                VP.z = VP.z * len;
            }
        } else {
            VP = position - eye;
            dist = inversesqrt(dot(VP.xyz, VP.xyz));
            VP = VP * dist;
        }
        bool spot = kvrSpot[i];
        bool attenuated = kvrAttenuated[i];
        bool hasAtt = false;
        float att = 1.0;
        if (spot) {
            vec3 direction = normalize(gl_LightSource[i].spotDirection);
            float s = dot(-VP.xyz, direction);
            float inside = gl_LightSource[i].spotCosCutoff < s ? 1.0 : 0.0;
            att = inside * pow(abs(s), gl_LightSource[i].spotExponent);
            hasAtt = true;
        }
        if (attenuated && positional) {
            float d = 1.0 / dist;
            vec3 dv = vec3(dist * d, d, d * d);
            float a = dot(vec3(gl_LightSource[i].constantAttenuation, gl_LightSource[i].linearAttenuation,
                               gl_LightSource[i].quadraticAttenuation), dv);
            att = spot ? (1.0 / a) * att : 1.0 / a;
            hasAtt = true;
        }
        vec3 halfVector = vec3(0.0);
        if (shiny) {
            if (kvrLocalViewer) {
                vec3 eyeHat = eye.xyz * inversesqrt(dot(eye.xyz, eye.xyz));
                halfVector = VP.xyz - eyeHat;
            } else {
                halfVector = VP.xyz + vec3(0.0, 0.0, 1.0);
            }
            halfVector = halfVector * inversesqrt(dot(halfVector, halfVector));
        }
        float dx = dot(n, VP.xyz);
        vec4 ambient = gl_FrontLightProduct[i].ambient;
        vec4 diffuse = gl_FrontLightProduct[i].diffuse;
        if (kvrAmbientFromColour) ambient = gl_LightSource[i].ambient * materialAmbient;
        if (kvrDiffuseFromColour) diffuse = gl_LightSource[i].diffuse * materialDiffuse;
        vec4 specular = gl_FrontLightProduct[i].specular;
        vec4 l;
        if (hasAtt || shiny) {
            float dy = dot(n, halfVector);
            l = vec4(1.0, max(dx, 0.0), 0.0, 1.0);
            if (shiny)
                l.z = 0.0 < dx ? pow(max(dy, 0.0), clamp(gl_FrontMaterial.shininess, -128.0, 128.0)) : 0.0;
            else
                l.z = 0.0 < dx ? 1.0 : 0.0;
        } else {
            l = max(vec4(0.0, 0.0, 0.0, 1.0), vec4(dx));
            l.z = 0.0 < dx ? 1.0 : 0.0;
        }
        if (hasAtt) {
            l = l * att;
            col = l.x * ambient + col;
        } else {
            col = ambient + col;
        }
        col = l.y * diffuse + col;
        col = l.z * specular + col;
    }
    return clamp(vec4(col.xyz, alpha), 0.0, 1.0);
}

void main() {
    int first = kvrStart + ((gl_VertexID - kvrStart) / 3) * 3;
    uvec3 i = kvrTriples ? texelFetch(kvrIndices, first / 3).xyz
                         : uvec3(texelFetch(kvrIndices, first).x, texelFetch(kvrIndices, first + 1).x,
                                 texelFetch(kvrIndices, first + 2).x);
    vec3 a = position(i.x), b = position(i.y), c = position(i.z);
    vec3 p = kvrCorner == i.x ? a : kvrCorner == i.y ? b : c;
    vec4 v = vec4(p, 1.0);
    gl_Position = transform(gl_ModelViewProjectionMatrixTranspose, v);
    vec4 eye = transform(gl_ModelViewMatrixTranspose, v);
    // The colour word holds B, G, R, A bytes, as a vertex colour array reads them.
    vec4 colour = kvrVertexColours ? texelFetch(kvrColours, firstWord(kvrCorner) + kvrColourWord).bgra : gl_Color;

    float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    vec3 n = vec3(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx);
    float len = sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    n = len == 0.0 ? vec3(0.0) : vec3(n.x / len, n.y / len, n.z / len);
    if (n.z < 0.0) n = -n;
    float minX = min(min(a.x, b.x), c.x), maxX = max(max(a.x, b.x), c.x);
    float minZ = min(min(a.z, b.z), c.z), maxZ = max(max(a.z, b.z), c.z);
    float wx = abs(minX - maxX), wz = abs(minZ - maxZ);
    float u = p.x - minX;
    if (u != 0.0) u = abs(u / wx);
    float t = p.z - minZ;
    if (t != 0.0) t = abs(t / wz);
    gl_FrontColor = lit(n, eye, colour);
#ifdef KVR_TEXTURED
    gl_TexCoord[0] = vec4(u, t, 0.0, 1.0);
#endif
}
)";

// Texture stage 0 as the fixed-function combiner: arguments from the
// texture, the interpolated colour or the texture factor, complemented or
// alpha-replicated; the operation, its scale, and the result clamped.
const char* fragmentSource = R"(
uniform sampler2D kvrTexture;
uniform vec4 kvrFactor;
uniform int kvrColourArgs[3];  // source (0 colour, 1 texture, 2 factor) + 4 complement + 8 alpha
uniform int kvrAlphaArgs[3];
uniform int kvrColourMode;  // 0 replace, 1 modulate, 2 add, 3 add signed, 4 subtract, 5 interpolate
uniform int kvrAlphaMode;
uniform float kvrColourScale;
uniform float kvrAlphaScale;

vec4 argument(int a, vec4 primary, vec4 texel) {
    int source = a & 3;
    vec4 v = source == 1 ? texel : source == 2 ? kvrFactor : primary;
    if ((a & 8) != 0) v = vec4(v.w);
    if ((a & 4) != 0) v = vec4(1.0) - v;
    return v;
}

vec4 combine(int mode, vec4 a, vec4 b, vec4 c) {
    if (mode == 0) return a;
    if (mode == 1) return a * b;
    if (mode == 2) return a + b;
    if (mode == 3) return a + b - vec4(0.5);
    if (mode == 4) return a - b;
    return a * c + b * (vec4(1.0) - c);
}

void main() {
    vec4 primary = gl_Color;
#ifndef KVR_TEXTURED
    gl_FragColor = primary;
#else
    vec4 texel = texture2DProj(kvrTexture, gl_TexCoord[0]);
    vec4 rgb = combine(kvrColourMode, argument(kvrColourArgs[0], primary, texel),
                       argument(kvrColourArgs[1], primary, texel), argument(kvrColourArgs[2], primary, texel));
    vec4 alpha = combine(kvrAlphaMode, argument(kvrAlphaArgs[0], primary, texel),
                         argument(kvrAlphaArgs[1], primary, texel), argument(kvrAlphaArgs[2], primary, texel));
    if (kvrColourScale != 1.0) rgb = rgb * kvrColourScale;
    if (kvrAlphaScale != 1.0) alpha = alpha * kvrAlphaScale;
    gl_FragColor = clamp(vec4(rgb.xyz, alpha.w), 0.0, 1.0);
#endif
}
)";

// The program for one variant: its constants, made from the state, come
// ahead of the sources (a textured stage 0, or none: then no texture
// coordinates are made or interpolated).
std::unique_ptr<QOpenGLShaderProgram> build(const QByteArray& constants) {
    auto program = std::make_unique<QOpenGLShaderProgram>();
    const QByteArray head = "#version 150 compatibility\n" + constants;
    if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex, head + vertexSource) ||
        !program->addShaderFromSourceCode(QOpenGLShader::Fragment, head + fragmentSource))
        return nullptr;
    program->bindAttributeLocation("kvrCorner", 0);
    if (!program->link()) return nullptr;
    return program;
}

// One combiner argument as the fragment stage reads it.
int argumentCode(uint32_t arg, bool alpha) {
    int source = 0;
    switch (arg & 0x0F) {
    case D3DTA_TEXTURE: source = 1; break;
    case D3DTA_TFACTOR: source = 2; break;
    default: source = 0; break;  // the diffuse colour, and at stage 0 the current colour
    }
    if (arg & D3DTA_COMPLEMENT) source |= 4;
    if (alpha || (arg & D3DTA_ALPHAREPLICATE)) source |= 8;
    return source;
}

struct Combiner {
    int mode = 1;
    float scale = 1;
    int a = 0, b = 0, c = 0;
};

Combiner combinerFor(uint32_t op, uint32_t arg1, uint32_t arg2, bool alpha) {
    Combiner k;
    uint32_t first = arg1, second = arg2;
    switch (op) {
    case D3DTOP_SELECTARG1: k.mode = 0; break;
    case D3DTOP_SELECTARG2: k.mode = 0; first = arg2; break;
    case D3DTOP_MODULATE2X: k.scale = 2; break;
    case D3DTOP_MODULATE4X: k.scale = 4; break;
    case D3DTOP_ADD: k.mode = 2; break;
    case D3DTOP_ADDSIGNED: k.mode = 3; break;
    case D3DTOP_SUBTRACT: k.mode = 4; break;
    case D3DTOP_BLENDDIFFUSEALPHA: k.mode = 5; k.c = 8; break;
    case D3DTOP_BLENDTEXTUREALPHA: k.mode = 5; k.c = 1 | 8; break;
    case D3DTOP_DISABLE: k.mode = 0; first = D3DTA_CURRENT; break;
    default: break;
    }
    k.a = argumentCode(first, alpha);
    k.b = argumentCode(second, alpha);
    return k;
}

}  // namespace

std::unique_ptr<GlFaceProgram> GlFaceProgram::create(GlContext& gl) {
    QOpenGLContext* context = gl.context();
    if (!context || context->isOpenGLES()) return nullptr;
    if (context->format().version() < qMakePair(3, 2) || !QOpenGLShaderProgram::hasOpenGLShaderPrograms(context))
        return nullptr;
    std::unique_ptr<GlFaceProgram> p(new GlFaceProgram);
    auto& f = gl.gl();
    GLint texels = 0;
    f.glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &texels);
    if (f.glGetError() != GL_NO_ERROR || texels <= 0) return nullptr;
    p->limit_ = uint64_t(texels) * 4;  // the narrowest view reads 4-byte texels
    p->wideViews_ = context->format().version() >= qMakePair(4, 0) ||
                    context->hasExtension("GL_ARB_texture_buffer_object_rgb32");
    // The plainest variant, so that a context that cannot build the program has no face shading.
    Draw d;
    if (!p->program(D3DDeviceState{}, d, false)) return nullptr;
    return p;
}

GlFaceProgram::~GlFaceProgram() = default;

QByteArray GlFaceProgram::constants(const D3DDeviceState& s, const Draw& d, bool texturing) {
    const auto& rs = s.renderStates;
    const auto flag = [](bool on) { return on ? "true" : "false"; };
    const bool lighting = rs[D3DRS_LIGHTING] != 0;
    // Colours follow the vertex's only when its format has one (as the
    // device's colour material does).
    const bool colours = (s.vertexShader & D3DFVF_DIFFUSE) != 0 && lighting && rs[D3DRS_COLORVERTEX] != 0;
    const std::vector<uint32_t> on = s.enabledLights();
    const size_t count = std::min<size_t>(8, on.size());
    // Per light, what fixed-function lighting reads off the light the state
    // applier sets: a position (not a direction), a spot cone, and an
    // attenuation other than none (all three 0 is taken as none).
    QByteArray positional, spot, attenuated;
    for (size_t i = 0; i < 8; ++i) {
        const D3DLIGHT8* l = i < count ? &s.lights.at(on[i]) : nullptr;
        const bool point = l && l->Type != D3DLIGHT_DIRECTIONAL;
        const float a0 = l && l->Attenuation0 == 0 && l->Attenuation1 == 0 && l->Attenuation2 == 0 ? 1.0f
                         : l                                                                      ? l->Attenuation0
                                                                                                  : 1.0f;
        const QByteArray comma = i ? "," : "";
        positional += comma + flag(point);
        spot += comma + flag(point && l->Type == D3DLIGHT_SPOT);
        attenuated += comma + flag(point && (a0 != 1.0f || l->Attenuation1 != 0 || l->Attenuation2 != 0));
    }
    QByteArray c;
    if (texturing) c += "#define KVR_TEXTURED\n";
    c += QByteArray("const bool kvrTriples = ") + flag(d.triples) + ";\n";
    c += QByteArray("const bool kvrWholeVertices = ") + flag(d.wholeVertices) + ";\n";
    c += QByteArray("const bool kvrVertexColours = ") + flag(d.colourWord >= 0) + ";\n";
    c += QByteArray("const bool kvrLighting = ") + flag(lighting) + ";\n";
    c += QByteArray("const bool kvrNormalize = ") + flag(rs[D3DRS_NORMALIZENORMALS] != 0) + ";\n";
    c += QByteArray("const bool kvrLocalViewer = ") + flag(rs[D3DRS_LOCALVIEWER] != 0) + ";\n";
    c += QByteArray("const bool kvrShiny = ") + flag(std::clamp(s.material.Power, 0.0f, 128.0f) != 0) + ";\n";
    c += QByteArray("const bool kvrAmbientFromColour = ") +
         flag(colours && rs[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1) + ";\n";
    c += QByteArray("const bool kvrDiffuseFromColour = ") +
         flag(colours && rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1) + ";\n";
    c += "const int kvrLightCount = " + QByteArray::number(qulonglong(count)) + ";\n";
    c += "const bool kvrPositional[8] = bool[8](" + positional + ");\n";
    c += "const bool kvrSpot[8] = bool[8](" + spot + ");\n";
    c += "const bool kvrAttenuated[8] = bool[8](" + attenuated + ");\n";
    return c;
}

QOpenGLShaderProgram* GlFaceProgram::program(const D3DDeviceState& s, const Draw& d, bool texturing) {
    const QByteArray key = constants(s, d, texturing);
    auto found = programs_.find(key);
    if (found != programs_.end()) return found->second.get();
    auto made = build(key);
    if (!made) return nullptr;
    made->bind();
    made->setUniformValue("kvrTexture", 0);
    made->setUniformValue("kvrIndices", IndexUnit);
    made->setUniformValue("kvrPositions", PositionUnit);
    made->setUniformValue("kvrColours", ColourUnit);
    made->release();
    return programs_.emplace(key, std::move(made)).first->second.get();
}

void GlFaceProgram::setCombiner(QOpenGLShaderProgram& p, const D3DDeviceState& s) {
    const auto& rs = s.renderStates;
    const auto& ts = s.stageStates[0];
    const uint32_t f = rs[D3DRS_TEXTUREFACTOR];
    p.setUniformValue("kvrFactor", float((f >> 16) & 0xFF) / 255.0f, float((f >> 8) & 0xFF) / 255.0f,
                      float(f & 0xFF) / 255.0f, float(f >> 24) / 255.0f);
    const Combiner colour = combinerFor(ts[D3DTSS_COLOROP], ts[D3DTSS_COLORARG1], ts[D3DTSS_COLORARG2], false);
    const bool alphaOff = ts[D3DTSS_ALPHAOP] == D3DTOP_DISABLE;
    const Combiner alpha = combinerFor(alphaOff ? D3DTOP_SELECTARG1 : ts[D3DTSS_ALPHAOP],
                                       alphaOff ? D3DTA_DIFFUSE : ts[D3DTSS_ALPHAARG1], ts[D3DTSS_ALPHAARG2], true);
    const GLint colourArgs[3] = {colour.a, colour.b, colour.c}, alphaArgs[3] = {alpha.a, alpha.b, alpha.c};
    p.setUniformValueArray("kvrColourArgs", colourArgs, 3);
    p.setUniformValueArray("kvrAlphaArgs", alphaArgs, 3);
    p.setUniformValue("kvrColourMode", colour.mode);
    p.setUniformValue("kvrAlphaMode", alpha.mode);
    p.setUniformValue("kvrColourScale", colour.scale);
    p.setUniformValue("kvrAlphaScale", alpha.scale);
}

namespace {

// The software driver's bins of a run of small triangles come to a few MB,
// and a flush every run costs the frame no measurable time.
uint32_t& perFlush() {
    static uint32_t triangles = 32768;
    return triangles;
}

}  // namespace

uint32_t GlFaceProgram::trianglesPerFlush() { return perFlush(); }
void GlFaceProgram::setTrianglesPerFlush(uint32_t triangles) { perFlush() = std::max<uint32_t>(triangles, 1); }

void GlFaceProgram::draw(GlContext& gl, const D3DDeviceState& s, const Draw& d) {
    auto& f = gl.gl();
    auto& x = gl.extra();
    const auto& ts = s.stageStates[0];
    const bool texturing = dynamic_cast<GlTexture8*>(s.textures[0].get()) && ts[D3DTSS_COLOROP] != D3DTOP_DISABLE;
    QOpenGLShaderProgram* made = program(s, d, texturing);
    if (!made) d3dRaise(D3DERR_NOTAVAILABLE);
    QOpenGLShaderProgram& p = *made;
    p.bind();
    if (texturing) setCombiner(p, s);
    p.setUniformValue("kvrStart", GLint(d.first));
    p.setUniformValue("kvrStride", GLint(d.strideWords));
    p.setUniformValue("kvrColourWord", GLint(d.colourWord));
    p.setUniformValue("kvrBaseVertex", GLint(d.baseVertex));
    const auto view = [&](int unit, unsigned texture) {
        f.glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        f.glBindTexture(GL_TEXTURE_BUFFER, texture);
    };
    view(IndexUnit, d.indexView);
    view(PositionUnit, d.positionView);
    view(ColourUnit, d.colourView);
    f.glActiveTexture(GL_TEXTURE0);
    // Attribute 0, each corner's own index, read from the index buffer.
    f.glBindBuffer(GL_ARRAY_BUFFER, d.indexBuffer);
    x.glEnableVertexAttribArray(0);
    x.glVertexAttribIPointer(0, 1, d.index32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, 0, nullptr);
    // Whole triangles a run, so that a run of triples starts on a triangle.
    const uint32_t run = 3 * perFlush();
    for (uint32_t done = 0; done < d.count; done += run) {
        f.glDrawArrays(d.points ? GL_POINTS : GL_TRIANGLES, GLint(d.first + done),
                       GLsizei(std::min(run, d.count - done)));
        if (run < d.count) f.glFlush();
    }
    x.glDisableVertexAttribArray(0);
    f.glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (int unit : {IndexUnit, PositionUnit, ColourUnit}) view(unit, 0);
    f.glActiveTexture(GL_TEXTURE0);
    p.release();
}
