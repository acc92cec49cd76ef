#include "RecordingDevice8.h"

#include <cstring>

#include "D3DXFont.h"
#include "RecordingResources.h"

RecordingDevice8::RecordingDevice8(D3DWindow* window, const D3DPRESENT_PARAMETERS& params, const D3DCAPS8& caps,
                                   const D3DDISPLAYMODE& displayMode)
    : Direct3DDevice8(window, params, caps, displayMode) {
    notesCalls_ = true;
}

std::vector<D3DCall> RecordingDevice8::callsNamed(const std::string& name) const {
    std::vector<D3DCall> out;
    for (const auto& c : calls_)
        if (c.name == name) out.push_back(c);
    return out;
}

size_t RecordingDevice8::count(const std::string& name) const {
    size_t n = 0;
    for (const auto& c : calls_) n += c.name == name;
    return n;
}

std::vector<std::string> RecordingDevice8::names() const {
    std::vector<std::string> out;
    for (const auto& c : calls_) out.push_back(c.name);
    return out;
}

void RecordingDevice8::failOn(const std::string& name, int32_t code, int times) { failures_[name] = {code, times}; }

void RecordingDevice8::noteCall(const char* name, std::vector<double> args, std::string text) {
    calls_.push_back({name, std::move(args), std::move(text), nullptr});
    auto it = failures_.find(name);
    if (it != failures_.end() && it->second.second > 0) {
        --it->second.second;
        d3dRaise(it->second.first);
    }
}

void RecordingDevice8::noteDraw(const char*, const DrawBatch&) {
    // The draw call's own entry is the last one written; give it the state.
    if (!calls_.empty()) calls_.back().state = std::make_shared<const D3DDeviceState>(state_);
}

void RecordingDevice8::doClear(uint32_t, const D3DRECT*, uint32_t flags, D3DCOLOR colour, float, uint32_t) {
    if (flags & D3DCLEAR_TARGET) backColour_ = colour;
}

void RecordingDevice8::doPresent() {
    frontColour_ = backColour_;
    ++presents_;
}

std::shared_ptr<Direct3DVertexBuffer8> RecordingDevice8::doCreateVertexBuffer(uint32_t length, uint32_t usage,
                                                                              uint32_t fvf, int32_t pool) {
    return std::make_shared<RecordingVertexBuffer8>(length, usage, fvf, pool);
}

std::shared_ptr<Direct3DIndexBuffer8> RecordingDevice8::doCreateIndexBuffer(uint32_t length, uint32_t usage,
                                                                            int32_t format, int32_t pool) {
    return std::make_shared<RecordingIndexBuffer8>(length, usage, format, pool);
}

std::shared_ptr<Direct3DTexture8> RecordingDevice8::doCreateTexture(uint32_t width, uint32_t height,
                                                                    uint32_t levels, int32_t format) {
    return std::make_shared<RecordingTexture8>(width, height, levels, format);
}

std::vector<uint32_t> RecordingDevice8::doReadFrontBuffer() {
    return std::vector<uint32_t>(size_t(backBufferWidth()) * backBufferHeight(), frontColour_);
}

int RecordingDevice8::doDrawText(const D3DXFont& font, D3DCOLOR, const std::string&, const RECT&, uint32_t) {
    // No layout without a screen: the font's height in pixels at 96 dots per inch.
    const QFont& f = font.font();
    lastTextFont_ = f;
    return f.pixelSize() > 0 ? f.pixelSize() : int(f.pointSizeF() * 96.0 / 72.0 + 0.5);
}
