#pragma once
// A model's vertex data on the device, kept in chunks of vertex buffers so
// that no single allocation or upload has to hold a whole large model. A
// chunk holds a multiple of six vertices, so a triangle or a line never
// crosses from one chunk into the next; a draw call over a range that does
// is split at the chunk boundary. For models up to the chunk size this is
// one buffer, drawn exactly as one buffer would be.
#include <cstdint>
#include <memory>
#include <vector>

class Direct3DDevice8;
class Direct3DVertexBuffer8;

class ModelVertexBuffer {
public:
    // Vertices per chunk of new buffers (rounded down to a multiple of 6, at
    // least 6). Tests make it small to see the splitting.
    static void setChunkVertices(uint32_t vertices);
    static uint32_t chunkVertices();

    // Makes buffers for `vertexCount` vertices of format `fvf`, `stride` bytes
    // each (managed pool, usage 0). A count of 0 is refused by the device;
    // any failure raises and leaves this object empty.
    void create(Direct3DDevice8& device, uint32_t vertexCount, uint32_t fvf, uint32_t stride);
    // Copies `count` vertices from `data` into the buffers from vertex `first` on.
    void upload(uint32_t first, uint32_t count, const void* data);
    void release();

    bool empty() const { return chunks_.empty(); }
    uint32_t vertexCount() const { return vertexCount_; }
    uint32_t stride() const { return stride_; }
    uint32_t fvf() const { return fvf_; }
    const std::vector<std::shared_ptr<Direct3DVertexBuffer8>>& chunks() const { return chunks_; }

    // Sets the stream source to the chunk that holds vertex `vertex`.
    void bind(Direct3DDevice8& device, uint32_t vertex);
    // Draws `count` primitives of `type` from vertex `start`, setting the
    // stream source only when the range lies in another chunk than the one
    // bound last.
    void draw(Direct3DDevice8& device, int32_t type, uint32_t start, uint32_t count);
    // Forget which chunk is bound (someone else may have set the stream source).
    void unbind() { bound_ = -1; }

private:
    std::vector<std::shared_ptr<Direct3DVertexBuffer8>> chunks_;
    uint32_t vertexCount_ = 0, stride_ = 0, fvf_ = 0, perChunk_ = 0;
    int64_t bound_ = -1;
};
