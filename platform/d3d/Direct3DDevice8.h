#pragma once
// The 3D device at the level of the calls the program makes: frames (Clear,
// BeginScene, EndScene, Present), transforms (world 256, view 2, projection 3),
// viewport, material, lights, render states by number, texture stage states,
// textures, vertex format, stream source, primitives from buffers and from
// memory, resources, front-buffer copy and Reset.
//
// This class keeps the state and checks every call; a failing call raises the
// device error (kvr::rt::Error carrying the code) and changes nothing. The
// OpenGL device draws; the recording device writes down every call for tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "D3DDeviceState.h"
#include "D3DTypes.h"

class D3DWindow;
class D3DXFont;
class D3DXMesh;
class Direct3DIndexBuffer8;
class Direct3DSurface8;
class Direct3DTexture8;
class Direct3DVertexBuffer8;

inline constexpr int32_t D3DFMT_INDEX16 = 101;
inline constexpr int32_t D3DFMT_INDEX32 = 102;

// One call as the recording device writes it down.
struct D3DCall {
    std::string name;
    std::vector<double> args;
    std::string text;
    std::shared_ptr<const D3DDeviceState> state;  // the state a draw call drew with
};

class Direct3DDevice8 {
public:
    virtual ~Direct3DDevice8() = default;
    Direct3DDevice8(const Direct3DDevice8&) = delete;
    Direct3DDevice8& operator=(const Direct3DDevice8&) = delete;

    // Frames.
    void Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z, uint32_t stencil);
    void BeginScene();
    void EndScene();
    void Present();
    // New presentation parameters (size, window); every state goes back to its default.
    void Reset(const D3DPRESENT_PARAMETERS& params);
    bool inScene() const { return inScene_; }

    D3DCAPS8 GetDeviceCaps() const { return caps_; }
    D3DDISPLAYMODE GetDisplayMode() const { return displayMode_; }
    int32_t deviceType() const { return caps_.DeviceType; }
    D3DWindow* window() const { return window_; }
    uint32_t backBufferWidth() const { return width_; }
    uint32_t backBufferHeight() const { return height_; }
    const D3DPRESENT_PARAMETERS& presentParameters() const { return params_; }

    // Transforms.
    void SetTransform(int32_t state, const D3DMATRIX& m);
    D3DMATRIX GetTransform(int32_t state) const;
    void MultiplyTransform(int32_t state, const D3DMATRIX& m);  // current := m × current

    void SetViewport(const D3DVIEWPORT8& vp);
    D3DVIEWPORT8 GetViewport() const { return state_.viewport; }
    void SetMaterial(const D3DMATERIAL8& m);
    D3DMATERIAL8 GetMaterial() const { return state_.material; }
    void SetLight(uint32_t index, const D3DLIGHT8& light);
    D3DLIGHT8 GetLight(uint32_t index) const;
    void LightEnable(uint32_t index, bool enable);
    bool GetLightEnable(uint32_t index) const;
    void SetRenderState(int32_t state, uint32_t value);
    uint32_t GetRenderState(int32_t state) const;
    void SetTextureStageState(uint32_t stage, int32_t type, uint32_t value);
    uint32_t GetTextureStageState(uint32_t stage, int32_t type) const;
    void SetTexture(uint32_t stage, std::shared_ptr<Direct3DTexture8> texture);
    std::shared_ptr<Direct3DTexture8> GetTexture(uint32_t stage) const;
    void SetVertexShader(uint32_t fvf);
    uint32_t GetVertexShader() const { return state_.vertexShader; }
    void SetStreamSource(uint32_t stream, std::shared_ptr<Direct3DVertexBuffer8> buffer, uint32_t stride);
    std::shared_ptr<Direct3DVertexBuffer8> GetStreamSource(uint32_t stream, uint32_t* stride = nullptr) const;

    // The index buffer of DrawIndexedPrimitive; its indices count from
    // vertex `baseVertexIndex` of the stream source.
    void SetIndices(std::shared_ptr<Direct3DIndexBuffer8> indices, uint32_t baseVertexIndex);
    std::shared_ptr<Direct3DIndexBuffer8> GetIndices(uint32_t* baseVertexIndex = nullptr) const;

    // Face shading, on devices that can shade faces (canShadeFaces): the
    // stream source then holds positions (and, with D3DFVF_DIFFUSE, a
    // colour) shared by the triangles that meet there, and
    // DrawIndexedPrimitive gives every corner of each triangle the
    // triangle's own attributes, made from its three positions p0, p1, p2
    // in the model's frame: the flat normal, unit (p1 - p0) x (p2 - p0)
    // turned to face +z (0 for a triangle without area), and texture
    // coordinates spanning 0 to 1 over the triangle's own extent in x (u)
    // and z (v). A point list then draws the corners of the triangles of
    // the index range, three indices a triangle, each lit as its
    // triangle's corner. Lighting, material, texture stage 0 and every
    // render state apply as to any vertex. Other draw calls are not
    // affected. A device that cannot shade faces refuses to turn it on.
    virtual bool canShadeFaces() const { return false; }
    // The longest vertex or index buffer, in bytes, a face-shaded draw can
    // read (0 when the device cannot shade faces); a longer one is refused.
    virtual uint64_t faceShadingBufferLimit() const { return canShadeFaces() ? UINT64_MAX : 0; }
    void SetFaceShading(bool on);
    bool GetFaceShading() const { return state_.faceShading; }

    // Primitives: from the stream source, from memory, and indexed from memory.
    void DrawPrimitive(int32_t type, uint32_t startVertex, uint32_t primitiveCount);
    // Indexed from the index buffer (SetIndices) into the stream source:
    // `primitiveCount` primitives from index `startIndex`, their indices
    // (plus the base vertex index) within minIndex .. minIndex + numVertices - 1.
    void DrawIndexedPrimitive(int32_t type, uint32_t minIndex, uint32_t numVertices, uint32_t startIndex,
                              uint32_t primitiveCount);
    void DrawPrimitiveUP(int32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride);
    void DrawIndexedPrimitiveUP(int32_t type, uint32_t minIndex, uint32_t numVertices, uint32_t primitiveCount,
                                const void* indices, int32_t indexFormat, const void* vertices, uint32_t stride);

    // Resources. A buffer of no bytes is refused (invalid call).
    std::shared_ptr<Direct3DVertexBuffer8> CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf,
                                                              int32_t pool);
    // Format D3DFMT_INDEX16 or D3DFMT_INDEX32.
    std::shared_ptr<Direct3DIndexBuffer8> CreateIndexBuffer(uint32_t length, uint32_t usage, int32_t format,
                                                            int32_t pool);
    std::shared_ptr<Direct3DTexture8> CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                                    uint32_t usage, int32_t format, int32_t pool);
    std::shared_ptr<Direct3DSurface8> CreateImageSurface(uint32_t width, uint32_t height, int32_t format);
    // Copies the last presented frame into the top left of `surface` (alpha 255);
    // a surface smaller than the frame is refused.
    void GetFrontBuffer(Direct3DSurface8& surface);

    // What D3DX draws through the device: a line of text and a mesh subset.
    int drawText(const D3DXFont& font, D3DCOLOR colour, const std::string& text, const RECT& rect, uint32_t format);
    void drawMeshSubset(const D3DXMesh& mesh, uint32_t subset);

    const D3DDeviceState& state() const { return state_; }

    // Number of vertices that `count` primitives of `type` use.
    static uint32_t vertexCountOf(int32_t type, uint32_t count);

protected:
    Direct3DDevice8(D3DWindow* window, const D3DPRESENT_PARAMETERS& params, const D3DCAPS8& caps,
                    const D3DDISPLAYMODE& displayMode);

    // One draw call, checked.
    struct DrawBatch {
        int32_t type = 0;
        uint32_t primitiveCount = 0;
        uint32_t vertexCount = 0;
        uint32_t fvf = 0;
        uint32_t stride = 0;
        Direct3DVertexBuffer8* buffer = nullptr;  // drawing from the stream source...
        uint32_t startVertex = 0;
        const void* vertices = nullptr;  // ...or from memory
        const void* indices = nullptr;   // indexed: primitive vertices by index
        Direct3DIndexBuffer8* indexBuffer = nullptr;  // ...or from an index buffer, from startIndex
        uint32_t startIndex = 0, baseVertex = 0;
        bool faceShading = false;
        bool index32 = false;
        uint32_t indexCount = 0;
        uint32_t minIndex = 0, numVertices = 0;
    };

    // A call about to be made; the recording device writes it down (and may
    // raise an error it was told to raise). Nothing has changed yet. Called
    // only on a device that notes its calls, so that the others never build
    // the arguments.
    virtual void noteCall(const char* name, std::vector<double> args = {}, std::string text = {}) {}
    // A checked draw call with its state; the recording device keeps a copy.
    virtual void noteDraw(const char* name, const DrawBatch& batch) {}

    virtual void doClear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z,
                         uint32_t stencil) = 0;
    virtual void doBeginScene() {}
    virtual void doEndScene() {}
    virtual void doPresent() = 0;
    virtual void doReset() = 0;  // the back buffer is now width() × height()
    virtual void doDraw(const DrawBatch& batch) = 0;
    virtual std::shared_ptr<Direct3DVertexBuffer8> doCreateVertexBuffer(uint32_t length, uint32_t usage,
                                                                        uint32_t fvf, int32_t pool) = 0;
    virtual std::shared_ptr<Direct3DIndexBuffer8> doCreateIndexBuffer(uint32_t length, uint32_t usage,
                                                                      int32_t format, int32_t pool) = 0;
    virtual std::shared_ptr<Direct3DTexture8> doCreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                                              int32_t format) = 0;
    // The last presented frame, width() × height() pixels, top row first (0xAARRGGBB).
    virtual std::vector<uint32_t> doReadFrontBuffer() = 0;
    virtual int doDrawText(const D3DXFont& font, D3DCOLOR colour, const std::string& text, const RECT& rect,
                           uint32_t format) = 0;

    // What changed since the OpenGL device last applied the state.
    enum Dirty : uint32_t {
        DirtyTransforms = 1,
        DirtyLights = 2,
        DirtyMaterial = 4,
        DirtyRenderStates = 8,
        DirtyStages = 16,
        DirtyTextures = 32,
        DirtyViewport = 64,
        DirtyAll = 0xFFFFFFFFu,
    };
    uint32_t dirty_ = DirtyAll;
    D3DDeviceState state_;
    bool notesCalls_ = false;  // set by a device that writes its calls down

private:
    DrawBatch batchOf(int32_t type, uint32_t count, uint32_t stride) const;
    void checkDrawable(const DrawBatch& b) const;
    void resizeFromParams(const D3DPRESENT_PARAMETERS& params);

    D3DWindow* window_;
    D3DPRESENT_PARAMETERS params_;
    D3DCAPS8 caps_;
    D3DDISPLAYMODE displayMode_;
    uint32_t width_ = 1, height_ = 1;
    bool inScene_ = false;
};
