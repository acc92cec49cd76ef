#pragma once
// Drawing many point-feature sprites with few calls: the sprites of a run
// (in their drawing order) that share one picture are joined into one
// triangle strip, each sprite's own strip kept whole and joined to the next
// by two repeated vertices (sprites have an even number of vertices, so every
// sprite keeps its facing), and drawn blended in calls of at most the
// device's primitive limit, the device state put back afterwards. The
// picture is the same as drawing each sprite by itself.
#include <vector>

#include "D3DBasicTypes.h"

class Direct3DDevice8;
class KVRPointFeature;

class PointSpriteBatch {
public:
    // `scratch` holds the joined vertices while they are drawn; a caller
    // keeps it between frames so that its room is reused.
    explicit PointSpriteBatch(std::vector<LitVertex>& scratch) : strip_(scratch) {}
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
    void drawStrip(Direct3DDevice8& device);

    std::vector<KVRPointFeature*> queued_;
    std::vector<LitVertex>& strip_;
};
