#pragma once
// A bounding-volume hierarchy over the triangles of a model's vertex data, so
// that a pick tests only the few triangles near the pick line, nearest first,
// instead of every triangle along it.
//
// It is compact: the triangles' numbers in the order of their centres along a
// space-filling curve (four bytes a triangle), and over runs of `LeafSize` of
// them a tree of four children a node, each node the boxes of its four
// children side by side in one cache line, each box six 16-bit steps of the
// box of the whole model (the children found by their place, not by links: a
// level's node i has the next level's nodes 4i to 4i + 3 below it). A pick
// descends by a cache line a level, about half as many levels as a binary
// tree. No triangle's corners or box are kept: the pick reads the corners
// from the model's own data.
//
// The search only narrows the pick: `nearest` hands the triangles whose boxes
// can hold a point of the line to the caller's test, nearest boxes first, and
// stops when every box left lies beyond the best distance the test found. It
// keeps the smallest distance and, between equal distances, the lowest
// triangle number: the answer of a pass over every triangle in order that
// replaces its best only by a strictly nearer hit.
//
// Triangle t (from 0) is made of vertices 3t, 3t + 1 and 3t + 2.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "D3DBasicTypes.h"

class ModelPickBvh {
public:
    static constexpr int32_t LeafSize = 8;

    // Indexes `triangleCount` triangles whose corners `corners(t, out)` gives.
    // A triangle with a coordinate that is not a finite number can be hit by
    // no line and is left out.
    using CornerSource = std::function<void(int32_t triangle, D3DVECTOR corners[3])>;
    ModelPickBvh(const CornerSource& corners, int32_t triangleCount);

    int32_t triangleCount() const { return triangleCount_; }
    // The memory the index holds, in bytes.
    size_t bytes() const {
        return order_.capacity() * sizeof(uint32_t) + nodes_.capacity() * sizeof(Node) +
               (levelFirst_.capacity() + levelCount_.capacity()) * sizeof(uint32_t);
    }

    // The line through `origin` and `other` (both ways without end). For each
    // triangle whose box holds a point within rounding distance of the line,
    // nearest box first, `test(t)` gives the distance from `origin` of the
    // triangle's hit, or nothing for a miss. Returns the triangle of the
    // smallest distance (the lowest number among equal ones) and its distance;
    // nothing when no test hit, or the line has no direction.
    struct Hit {
        int32_t triangle;
        double distance;
    };
    template <class Test>
    std::optional<Hit> nearest(const D3DVECTOR& origin, const D3DVECTOR& other, Test&& test) const {
        return nearest(origin, other, test, [](int32_t) {});
    }
    // The same, calling `prefetch(t)` for each triangle of a run before the
    // first of them is tested, so that their reads wait for memory together.
    template <class Test, class Prefetch>
    std::optional<Hit> nearest(const D3DVECTOR& origin, const D3DVECTOR& other, Test&& test,
                               Prefetch&& prefetch) const;

    // Every triangle whose box holds a point within rounding distance of the
    // line, once each, ascending.
    void candidates(const D3DVECTOR& origin, const D3DVECTOR& other, std::vector<int32_t>& out) const;

    // The line through two points, for `mayHit`; false when it has no direction.
    struct Line {
        double a[3], d[3], inv[3];
        double length = 0, margin = 0;
        // The same in the frame of the 16-bit steps (a step of 1 on an axis
        // the model does not extend along).
        double qa[3], qinv[3], qmargin[3];
    };
    bool line(const D3DVECTOR& origin, const D3DVECTOR& other, Line& out) const;
    // False when no point of the line within rounding distance lies in the
    // box of the three corners: the pick's test of that triangle cannot hit
    // (its hit lies in the triangle's box, within rounding of the line). The
    // test the tree's boxes make, on one triangle's box.
    bool mayHit(const Line& l, const D3DVECTOR corners[3]) const;

private:
    static constexpr uint32_t Fan = 4;
    // The boxes of a node's children, axis by axis.
    struct alignas(64) Node {
        uint16_t lo[3][Fan], hi[3][Fan];
    };
    // A node to look at: its level (0: a leaf, a run of triangles) and its
    // number in that level.
    struct Place {
        uint32_t level, index;
        double nearest;  // the least distance from the line's origin any hit in it can have
    };

    // The least distance from the origin of a point of the line within child
    // c's box of the node (widened by the margin); false when the line misses it.
    bool meets(const Line& l, const Node& n, uint32_t c, double& nearest) const;
    const Node& node(uint32_t level, uint32_t index) const { return nodes_[levelFirst_[level] + index]; }
    // The children of a node that exist.
    uint32_t childCount(const Place& p) const {
        return std::min<uint32_t>(Fan, levelCount_[p.level - 1] - p.index * Fan);
    }
    uint32_t leafCount() const { return uint32_t((order_.size() + LeafSize - 1) / LeafSize); }

    int32_t triangleCount_ = 0;
    // The box of every indexed triangle together, and the size of one 16-bit step.
    double lo_[3] = {0, 0, 0}, step_[3] = {0, 0, 0};
    double largest_ = 0;  // the largest magnitude of any coordinate in the box
    std::vector<uint32_t> order_;
    // The nodes level by level; level 0 (the leaves) has no nodes of its own.
    std::vector<Node> nodes_;
    std::vector<uint32_t> levelFirst_, levelCount_;
};

template <class Test, class Prefetch>
std::optional<ModelPickBvh::Hit> ModelPickBvh::nearest(const D3DVECTOR& origin, const D3DVECTOR& other, Test&& test,
                                                       Prefetch&& prefetch) const {
    Line l;
    if (nodes_.empty() || !line(origin, other, l)) return std::nullopt;
    std::optional<Hit> best;
    std::array<Place, 256> stack;
    size_t top = 0;
    stack[top++] = Place{uint32_t(levelCount_.size() - 1), 0, 0};
    // A hit lies within the margin of the line, so within the margin of the
    // distance of a point of the line in its box.
    const double slack = 2 * l.margin;
    while (top > 0) {
        const Place p = stack[--top];
        if (best && p.nearest - slack > best->distance) continue;
        if (p.level == 0) {
            const size_t first = size_t(p.index) * LeafSize;
            const size_t last = std::min(first + LeafSize, order_.size());
            for (size_t k = first; k < last; ++k) prefetch(int32_t(order_[k]));
            for (size_t k = first; k < last; ++k) {
                const int32_t t = int32_t(order_[k]);
                const std::optional<double> d = test(t);
                if (d && (!best || *d < best->distance || (*d == best->distance && t < best->triangle)))
                    best = Hit{t, *d};
            }
            continue;
        }
        // The children the line meets, the nearest pushed last (looked at first).
        const Node& n = node(p.level, p.index);
        const uint32_t count = childCount(p);
        const size_t below = top;
        for (uint32_t c = 0; c < count; ++c) {
            Place child{p.level - 1, p.index * Fan + c, 0};
            if (!meets(l, n, c, child.nearest)) continue;
            if (child.level > 0) __builtin_prefetch(&node(child.level, child.index));
            size_t at = top++;
            while (at > below && stack[at - 1].nearest < child.nearest) {
                stack[at] = stack[at - 1];
                --at;
            }
            stack[at] = child;
        }
    }
    return best;
}
