#pragma once
// The records and numbers of the 3D device layer: matrices (row vectors,
// p' = p × M), quaternions, planes, materials, lights, viewports, display
// modes, presentation parameters, capabilities, and the numeric codes of
// render states, primitive types, formats and errors as the program passes them.
#include <cstdint>
#include <string>

#include "D3DBasicTypes.h"

class D3DWindow;

using D3DCOLOR = uint32_t;  // 0xAARRGGBB

struct D3DVECTOR2 {
    float x = 0, y = 0;
};

struct D3DXVECTOR4 {
    float x = 0, y = 0, z = 0, w = 0;
};

// 4 × 4 matrix of Singles, m[row][column]; a point is a row vector on the left.
struct D3DMATRIX {
    float m[4][4] = {};
    float& operator()(int r, int c) { return m[r][c]; }
    float operator()(int r, int c) const { return m[r][c]; }
    friend bool operator==(const D3DMATRIX&, const D3DMATRIX&) = default;
};

struct D3DXQUATERNION {
    float x = 0, y = 0, z = 0, w = 0;
};

// Plane a·x + b·y + c·z + d = 0.
struct D3DXPLANE {
    float a = 0, b = 0, c = 0, d = 0;
};

struct D3DMATERIAL8 {
    D3DCOLORVALUE Diffuse, Ambient, Specular, Emissive;
    float Power = 0;
};

inline constexpr int32_t D3DLIGHT_POINT = 1;
inline constexpr int32_t D3DLIGHT_SPOT = 2;
inline constexpr int32_t D3DLIGHT_DIRECTIONAL = 3;

struct D3DLIGHT8 {
    int32_t Type = 0;
    D3DCOLORVALUE Diffuse, Specular, Ambient;
    D3DVECTOR Position, Direction;
    float Range = 0, Falloff = 0, Attenuation0 = 0, Attenuation1 = 0, Attenuation2 = 0, Theta = 0, Phi = 0;
};

struct D3DVIEWPORT8 {
    uint32_t X = 0, Y = 0, Width = 0, Height = 0;
    float MinZ = 0, MaxZ = 1;
    friend bool operator==(const D3DVIEWPORT8&, const D3DVIEWPORT8&) = default;
};

struct D3DRECT {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct RECT {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Formats.
inline constexpr int32_t D3DFMT_UNKNOWN = 0;
inline constexpr int32_t D3DFMT_R8G8B8 = 20;
inline constexpr int32_t D3DFMT_A8R8G8B8 = 21;
inline constexpr int32_t D3DFMT_X8R8G8B8 = 22;
inline constexpr int32_t D3DFMT_R5G6B5 = 23;
inline constexpr int32_t D3DFMT_X1R5G5B5 = 24;
inline constexpr int32_t D3DFMT_D24S8 = 75;
inline constexpr int32_t D3DFMT_D16 = 80;

struct D3DDISPLAYMODE {
    uint32_t Width = 0, Height = 0, RefreshRate = 0;
    int32_t Format = D3DFMT_UNKNOWN;
};

inline constexpr int32_t D3DSWAPEFFECT_DISCARD = 1;

struct D3DPRESENT_PARAMETERS {
    uint32_t BackBufferWidth = 0, BackBufferHeight = 0;
    int32_t BackBufferFormat = D3DFMT_UNKNOWN;
    uint32_t BackBufferCount = 0;
    int32_t MultiSampleType = 0;
    int32_t SwapEffect = 0;
    D3DWindow* hDeviceWindow = nullptr;
    int32_t Windowed = 0;
    int32_t EnableAutoDepthStencil = 0;
    int32_t AutoDepthStencilFormat = D3DFMT_UNKNOWN;
    uint32_t Flags = 0;
    uint32_t FullScreen_RefreshRateInHz = 0;
    uint32_t FullScreen_PresentationInterval = 0;
};

// Device types and behaviour flags.
inline constexpr int32_t D3DDEVTYPE_HAL = 1;
inline constexpr int32_t D3DDEVTYPE_REF = 2;
inline constexpr int32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
inline constexpr int32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
inline constexpr uint32_t D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;

struct D3DCAPS8 {
    int32_t DeviceType = 0;
    uint32_t AdapterOrdinal = 0;
    uint32_t DevCaps = 0;
    uint32_t MaxTextureWidth = 0, MaxTextureHeight = 0;
    uint32_t MaxTextureBlendStages = 0, MaxSimultaneousTextures = 0;
    uint32_t MaxActiveLights = 0;
    float MaxPointSize = 0;
    uint32_t MaxPrimitiveCount = 0, MaxVertexIndex = 0;
    uint32_t MaxStreams = 0, MaxStreamStride = 0;
};

struct D3DADAPTER_IDENTIFIER8 {
    std::string Driver, Description;
    uint32_t VendorId = 0, DeviceId = 0, SubSysId = 0, Revision = 0;
};

// Transform states.
inline constexpr int32_t D3DTS_VIEW = 2;
inline constexpr int32_t D3DTS_PROJECTION = 3;
inline constexpr int32_t D3DTS_TEXTURE0 = 16;
inline constexpr int32_t D3DTS_WORLD = 256;

// Clear flags.
inline constexpr uint32_t D3DCLEAR_TARGET = 1;
inline constexpr uint32_t D3DCLEAR_ZBUFFER = 2;
inline constexpr uint32_t D3DCLEAR_STENCIL = 4;

// Primitive types.
inline constexpr int32_t D3DPT_POINTLIST = 1;
inline constexpr int32_t D3DPT_LINELIST = 2;
inline constexpr int32_t D3DPT_LINESTRIP = 3;
inline constexpr int32_t D3DPT_TRIANGLELIST = 4;
inline constexpr int32_t D3DPT_TRIANGLESTRIP = 5;
inline constexpr int32_t D3DPT_TRIANGLEFAN = 6;

// Render states (those the device acts on; any other number is kept and read back).
inline constexpr int32_t D3DRS_ZENABLE = 7;
inline constexpr int32_t D3DRS_FILLMODE = 8;
inline constexpr int32_t D3DRS_SHADEMODE = 9;
inline constexpr int32_t D3DRS_ZWRITEENABLE = 14;
inline constexpr int32_t D3DRS_ALPHATESTENABLE = 15;
inline constexpr int32_t D3DRS_SRCBLEND = 19;
inline constexpr int32_t D3DRS_DESTBLEND = 20;
inline constexpr int32_t D3DRS_CULLMODE = 22;
inline constexpr int32_t D3DRS_ZFUNC = 23;
inline constexpr int32_t D3DRS_ALPHAREF = 24;
inline constexpr int32_t D3DRS_ALPHAFUNC = 25;
inline constexpr int32_t D3DRS_DITHERENABLE = 26;
inline constexpr int32_t D3DRS_ALPHABLENDENABLE = 27;
inline constexpr int32_t D3DRS_FOGENABLE = 28;
inline constexpr int32_t D3DRS_SPECULARENABLE = 29;
inline constexpr int32_t D3DRS_TEXTUREFACTOR = 60;
inline constexpr int32_t D3DRS_LIGHTING = 137;
inline constexpr int32_t D3DRS_AMBIENT = 139;
inline constexpr int32_t D3DRS_COLORVERTEX = 141;
inline constexpr int32_t D3DRS_LOCALVIEWER = 142;
inline constexpr int32_t D3DRS_NORMALIZENORMALS = 143;
inline constexpr int32_t D3DRS_DIFFUSEMATERIALSOURCE = 145;
inline constexpr int32_t D3DRS_SPECULARMATERIALSOURCE = 146;
inline constexpr int32_t D3DRS_AMBIENTMATERIALSOURCE = 147;
inline constexpr int32_t D3DRS_EMISSIVEMATERIALSOURCE = 148;
inline constexpr int32_t D3DRS_POINTSIZE = 154;

inline constexpr uint32_t D3DZB_FALSE = 0;
inline constexpr uint32_t D3DZB_TRUE = 1;
inline constexpr uint32_t D3DFILL_POINT = 1;
inline constexpr uint32_t D3DFILL_WIREFRAME = 2;
inline constexpr uint32_t D3DFILL_SOLID = 3;
inline constexpr uint32_t D3DSHADE_FLAT = 1;
inline constexpr uint32_t D3DSHADE_GOURAUD = 2;
inline constexpr uint32_t D3DCULL_NONE = 1;
inline constexpr uint32_t D3DCULL_CW = 2;
inline constexpr uint32_t D3DCULL_CCW = 3;
inline constexpr uint32_t D3DCMP_NEVER = 1;
inline constexpr uint32_t D3DCMP_LESS = 2;
inline constexpr uint32_t D3DCMP_EQUAL = 3;
inline constexpr uint32_t D3DCMP_LESSEQUAL = 4;
inline constexpr uint32_t D3DCMP_GREATER = 5;
inline constexpr uint32_t D3DCMP_NOTEQUAL = 6;
inline constexpr uint32_t D3DCMP_GREATEREQUAL = 7;
inline constexpr uint32_t D3DCMP_ALWAYS = 8;
inline constexpr uint32_t D3DBLEND_ZERO = 1;
inline constexpr uint32_t D3DBLEND_ONE = 2;
inline constexpr uint32_t D3DBLEND_SRCCOLOR = 3;
inline constexpr uint32_t D3DBLEND_INVSRCCOLOR = 4;
inline constexpr uint32_t D3DBLEND_SRCALPHA = 5;
inline constexpr uint32_t D3DBLEND_INVSRCALPHA = 6;
inline constexpr uint32_t D3DBLEND_DESTALPHA = 7;
inline constexpr uint32_t D3DBLEND_INVDESTALPHA = 8;
inline constexpr uint32_t D3DBLEND_DESTCOLOR = 9;
inline constexpr uint32_t D3DBLEND_INVDESTCOLOR = 10;
inline constexpr uint32_t D3DBLEND_SRCALPHASAT = 11;
inline constexpr uint32_t D3DMCS_MATERIAL = 0;
inline constexpr uint32_t D3DMCS_COLOR1 = 1;
inline constexpr uint32_t D3DMCS_COLOR2 = 2;

// Texture stage states and their values.
inline constexpr int32_t D3DTSS_COLOROP = 1;
inline constexpr int32_t D3DTSS_COLORARG1 = 2;
inline constexpr int32_t D3DTSS_COLORARG2 = 3;
inline constexpr int32_t D3DTSS_ALPHAOP = 4;
inline constexpr int32_t D3DTSS_ALPHAARG1 = 5;
inline constexpr int32_t D3DTSS_ALPHAARG2 = 6;
inline constexpr int32_t D3DTSS_TEXCOORDINDEX = 11;
inline constexpr int32_t D3DTSS_ADDRESSU = 13;
inline constexpr int32_t D3DTSS_ADDRESSV = 14;
inline constexpr int32_t D3DTSS_MAGFILTER = 16;
inline constexpr int32_t D3DTSS_MINFILTER = 17;
inline constexpr int32_t D3DTSS_MIPFILTER = 18;

inline constexpr uint32_t D3DTOP_DISABLE = 1;
inline constexpr uint32_t D3DTOP_SELECTARG1 = 2;
inline constexpr uint32_t D3DTOP_SELECTARG2 = 3;
inline constexpr uint32_t D3DTOP_MODULATE = 4;
inline constexpr uint32_t D3DTOP_MODULATE2X = 5;
inline constexpr uint32_t D3DTOP_MODULATE4X = 6;
inline constexpr uint32_t D3DTOP_ADD = 7;
inline constexpr uint32_t D3DTOP_ADDSIGNED = 8;
inline constexpr uint32_t D3DTOP_SUBTRACT = 10;
inline constexpr uint32_t D3DTOP_BLENDDIFFUSEALPHA = 12;
inline constexpr uint32_t D3DTOP_BLENDTEXTUREALPHA = 13;

inline constexpr uint32_t D3DTA_DIFFUSE = 0;
inline constexpr uint32_t D3DTA_CURRENT = 1;
inline constexpr uint32_t D3DTA_TEXTURE = 2;
inline constexpr uint32_t D3DTA_TFACTOR = 3;
inline constexpr uint32_t D3DTA_SPECULAR = 4;
inline constexpr uint32_t D3DTA_COMPLEMENT = 0x10;
inline constexpr uint32_t D3DTA_ALPHAREPLICATE = 0x20;

inline constexpr uint32_t D3DTADDRESS_WRAP = 1;
inline constexpr uint32_t D3DTADDRESS_MIRROR = 2;
inline constexpr uint32_t D3DTADDRESS_CLAMP = 3;
inline constexpr uint32_t D3DTADDRESS_BORDER = 4;

inline constexpr uint32_t D3DTEXF_NONE = 0;
inline constexpr uint32_t D3DTEXF_POINT = 1;
inline constexpr uint32_t D3DTEXF_LINEAR = 2;

// Vertex formats beyond those of D3DBasicTypes.h.
inline constexpr uint32_t D3DFVF_XYZRHW = 0x004;
inline constexpr uint32_t D3DFVF_POSITION_MASK = 0x00E;
inline constexpr uint32_t D3DFVF_PSIZE = 0x020;
inline constexpr uint32_t D3DFVF_DIFFUSE = 0x040;
inline constexpr uint32_t D3DFVF_SPECULAR = 0x080;
inline constexpr uint32_t D3DFVF_TEXCOUNT_MASK = 0xF00;
inline constexpr uint32_t D3DFVF_TEXCOUNT_SHIFT = 8;

// Pools and usage.
inline constexpr int32_t D3DPOOL_DEFAULT = 0;
inline constexpr int32_t D3DPOOL_MANAGED = 1;
inline constexpr int32_t D3DPOOL_SYSTEMMEM = 2;

// D3DX values.
inline constexpr uint32_t D3DX_DEFAULT = 0xFFFFFFFFu;
inline constexpr uint32_t D3DX_FILTER_NONE = 1;
inline constexpr uint32_t D3DX_FILTER_POINT = 2;
inline constexpr uint32_t D3DX_FILTER_LINEAR = 3;
inline constexpr uint32_t D3DX_FILTER_TRIANGLE = 4;
inline constexpr uint32_t D3DX_FILTER_BOX = 5;
inline constexpr int32_t D3DXIFF_BMP = 0;
inline constexpr int32_t D3DXIFF_JPG = 1;
inline constexpr int32_t D3DXIFF_TGA = 2;
inline constexpr int32_t D3DXIFF_PNG = 3;
inline constexpr int32_t D3DXIFF_PPM = 5;
inline constexpr uint32_t D3DXMESH_MANAGED = 0x220;

// Text formats of the font's DrawText.
inline constexpr uint32_t DT_TOP = 0x000;
inline constexpr uint32_t DT_LEFT = 0x000;
inline constexpr uint32_t DT_CENTER = 0x001;
inline constexpr uint32_t DT_RIGHT = 0x002;
inline constexpr uint32_t DT_VCENTER = 0x004;
inline constexpr uint32_t DT_BOTTOM = 0x008;
inline constexpr uint32_t DT_WORDBREAK = 0x010;
inline constexpr uint32_t DT_SINGLELINE = 0x020;
inline constexpr uint32_t DT_NOCLIP = 0x100;
inline constexpr uint32_t DT_CALCRECT = 0x400;

// Result codes (the 32-bit patterns, read as signed numbers).
inline constexpr int32_t D3D_OK = 0;
inline constexpr int32_t E_FAIL = static_cast<int32_t>(0x80004005u);
inline constexpr int32_t E_OUTOFMEMORY = static_cast<int32_t>(0x8007000Eu);
inline constexpr int32_t D3DERR_OUTOFVIDEOMEMORY = static_cast<int32_t>(0x8876017Cu);
inline constexpr int32_t D3DERR_WRONGTEXTUREFORMAT = static_cast<int32_t>(0x88760818u);
inline constexpr int32_t D3DERR_UNSUPPORTEDCOLOROPERATION = static_cast<int32_t>(0x88760819u);
inline constexpr int32_t D3DERR_UNSUPPORTEDCOLORARG = static_cast<int32_t>(0x8876081Au);
inline constexpr int32_t D3DERR_UNSUPPORTEDALPHAOPERATION = static_cast<int32_t>(0x8876081Bu);
inline constexpr int32_t D3DERR_UNSUPPORTEDALPHAARG = static_cast<int32_t>(0x8876081Cu);
inline constexpr int32_t D3DERR_TOOMANYOPERATIONS = static_cast<int32_t>(0x8876081Du);
inline constexpr int32_t D3DERR_CONFLICTINGTEXTUREFILTER = static_cast<int32_t>(0x8876081Eu);
inline constexpr int32_t D3DERR_UNSUPPORTEDFACTORVALUE = static_cast<int32_t>(0x8876081Fu);
inline constexpr int32_t D3DERR_CONFLICTINGRENDERSTATE = static_cast<int32_t>(0x88760821u);
inline constexpr int32_t D3DERR_UNSUPPORTEDTEXTUREFILTER = static_cast<int32_t>(0x88760822u);
inline constexpr int32_t D3DERR_CONFLICTINGTEXTUREPALETTE = static_cast<int32_t>(0x88760826u);
inline constexpr int32_t D3DERR_DRIVERINTERNALERROR = static_cast<int32_t>(0x88760827u);
inline constexpr int32_t D3DERR_NOTFOUND = static_cast<int32_t>(0x88760866u);
inline constexpr int32_t D3DERR_MOREDATA = static_cast<int32_t>(0x88760867u);
inline constexpr int32_t D3DERR_DEVICELOST = static_cast<int32_t>(0x88760868u);
inline constexpr int32_t D3DERR_DEVICENOTRESET = static_cast<int32_t>(0x88760869u);
inline constexpr int32_t D3DERR_NOTAVAILABLE = static_cast<int32_t>(0x8876086Au);
inline constexpr int32_t D3DERR_INVALIDDEVICE = static_cast<int32_t>(0x8876086Bu);
inline constexpr int32_t D3DERR_INVALIDCALL = static_cast<int32_t>(0x8876086Cu);
inline constexpr int32_t D3DXERR_INVALIDDATA = static_cast<int32_t>(0x88760B59u);

// Raises the device error `code` as a runtime error carrying that number.
[[noreturn]] void d3dRaise(int32_t code);

// Colour packing: 0xAARRGGBB from components 0 to 255 (each kept to its low byte).
inline constexpr D3DCOLOR D3DColorARGB(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return ((a & 0xFFu) << 24) | ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}
// Colour from red, green and blue 0 to 255, fully opaque.
inline constexpr D3DCOLOR D3DColorXRGB(uint32_t r, uint32_t g, uint32_t b) { return D3DColorARGB(255, r, g, b); }
inline constexpr D3DCOLOR D3DColorRGBA(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return D3DColorARGB(a, r, g, b); }

// Size in bytes of one vertex of a vertex format; 0 for a format the device cannot draw.
uint32_t fvfVertexSize(uint32_t fvf);
