#pragma once
// Drawing many point-feature sprites with few calls: the sprites of a run
// (in their drawing order) that share one picture are joined into one
// triangle strip, each sprite's own strip kept whole and joined to the next
// by two repeated vertices (sprites have an even number of vertices, so every
// sprite keeps its facing), and drawn blended in calls of at most the
// device's primitive limit, the device state put back afterwards. The
// picture is the same as drawing each sprite by itself.
//
// The joined strips are kept between frames: a flush whose sprites are those
// of the same flush in the frame before, in the same order, each with the
// same vertices and picture, draws the kept strips again without joining.
#include <cstdint>
#include <memory>
#include <vector>

#include "D3DBasicTypes.h"

class Direct3DDevice8;
class Direct3DTexture8;
class KVRPointFeature;

class PointSpriteBatch {
public:
    // The joined strips of a frame's flushes, kept by the caller between frames.
    struct Kept {
        struct Key {
            const KVRPointFeature* sprite;
            uint64_t revision;
            const Direct3DTexture8* texture;
            bool operator==(const Key&) const = default;
        };
        // One call: `count` vertices of the strip from `first`, in `texture`.
        struct Draw {
            std::shared_ptr<Direct3DTexture8> texture;
            size_t first, count;
        };
        struct Flush {
            std::vector<Key> keys;
            size_t maxTriangles = 0;
            std::vector<LitVertex> strip;
            std::vector<Draw> draws;
        };
        std::vector<Flush> flushes;
    };
    explicit PointSpriteBatch(Kept& kept) : kept_(kept) {}
    // True when the sprite would draw itself on this device (it has a
    // picture, is to be drawn and belongs to the device), so it may be batched.
    static bool accepts(const KVRPointFeature& f, const Direct3DDevice8& device);
    // Queues a sprite; sprites draw in the order queued.
    void add(KVRPointFeature& f) { queued_.push_back(&f); }
    // Draws the queued sprites and empties the queue.
    void flush(Direct3DDevice8& device);
    // Appends a sprite's strip (an even number of vertices) to a joined strip.
    static void join(std::vector<LitVertex>& strip, const std::vector<LitVertex>& sprite);

private:
    // Joins the queued sprites into `f`'s strip and notes its draws.
    static void build(const std::vector<KVRPointFeature*>& queued, size_t maxTriangles, Kept::Flush& f);

    std::vector<KVRPointFeature*> queued_;
    Kept& kept_;
    size_t flushes_ = 0;  // flushes made by this frame's batch
};
