#pragma once
// A device that draws nothing and writes down every call, for tests: the
// calls in order (name, numbers, text), and with each draw call a copy of the
// state it drew with. Vertex buffers and textures keep their contents. A test
// can arm a call to fail with a code (the call then changes nothing), and
// read the "front buffer": the clear colour of the last presented frame.
#include <QFont>
#include <map>
#include <string>
#include <vector>

#include "Direct3DDevice8.h"

class RecordingDevice8 final : public Direct3DDevice8 {
public:
    RecordingDevice8(D3DWindow* window, const D3DPRESENT_PARAMETERS& params, const D3DCAPS8& caps,
                     const D3DDISPLAYMODE& displayMode);

    const std::vector<D3DCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Calls named `name`, in order, and how many there were.
    std::vector<D3DCall> callsNamed(const std::string& name) const;
    size_t count(const std::string& name) const;
    // The names of all calls in order.
    std::vector<std::string> names() const;

    // The next `times` calls named `name` raise `code`.
    void failOn(const std::string& name, int32_t code, int times = 1);

    int presents() const { return presents_; }
    // The font of the last text drawn.
    const QFont& lastTextFont() const { return lastTextFont_; }

    // Whether the device says it can shade faces (no by default).
    void setCanShadeFaces(bool can) { canShadeFaces_ = can; }
    bool canShadeFaces() const override { return canShadeFaces_; }

protected:
    void noteCall(const char* name, std::vector<double> args, std::string text) override;
    void noteDraw(const char* name, const DrawBatch& batch) override;
    void doClear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z,
                 uint32_t stencil) override;
    void doPresent() override;
    void doReset() override {}
    void doDraw(const DrawBatch&) override {}
    std::shared_ptr<Direct3DVertexBuffer8> doCreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf,
                                                                int32_t pool) override;
    std::shared_ptr<Direct3DIndexBuffer8> doCreateIndexBuffer(uint32_t length, uint32_t usage, int32_t format,
                                                              int32_t pool) override;
    std::shared_ptr<Direct3DTexture8> doCreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                                      int32_t format) override;
    std::vector<uint32_t> doReadFrontBuffer() override;
    int doDrawText(const D3DXFont& font, D3DCOLOR colour, const std::string& text, const RECT& rect,
                   uint32_t format) override;

private:
    std::vector<D3DCall> calls_;
    std::map<std::string, std::pair<int32_t, int>> failures_;
    int presents_ = 0;
    bool canShadeFaces_ = false;
    D3DCOLOR backColour_ = 0, frontColour_ = 0;
    QFont lastTextFont_;
};
