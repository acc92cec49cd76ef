#pragma once
// A bounding-volume hierarchy over the triangles of a model's vertex data, so
// that a pick tests only the few triangles near the pick line, nearest first,
// instead of every triangle along it.
//
// It is compact: the triangles' numbers in the order of their centres along a
// space-filling curve (four bytes a triangle), and over runs of `LeafSize` of
// them a balanced binary tree of boxes, each box six 16-bit steps of the box
// of the whole model (twelve bytes a node, the children found by their place,
// not by links). No triangle's corners or box are kept: the pick reads the
// corners from the model's own data.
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
    size_t bytes() const { return order_.capacity() * sizeof(uint32_t) + nodes_.capacity() * sizeof(Node); }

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
    std::optional<Hit> nearest(const D3DVECTOR& origin, const D3DVECTOR& other, Test&& test) const;

    // Every triangle whose box holds a point within rounding distance of the
    // line, once each, ascending.
    void candidates(const D3DVECTOR& origin, const D3DVECTOR& other, std::vector<int32_t>& out) const;

private:
    struct Node {
        uint16_t lo[3], hi[3];
    };
    struct Line {
        double a[3], d[3], inv[3];
        double length = 0, margin = 0;
    };
    // A node of the tree: its place in nodes_, its first leaf and its number of leaves.
    struct Place {
        uint32_t node, firstLeaf, leaves;
        double nearest;  // the least distance from the line's origin any hit in it can have
    };

    bool line(const D3DVECTOR& origin, const D3DVECTOR& other, Line& out) const;
    // The least distance from the origin of a point of the line within the
    // node's box (widened by the margin); false when the line misses it.
    bool meets(const Line& l, const Node& n, double& nearest) const;
    // The two children of an inner node.
    static void children(const Place& p, Place& left, Place& right) {
        const uint32_t leftLeaves = (p.leaves + 1) / 2;
        left = Place{p.node + 1, p.firstLeaf, leftLeaves, 0};
        right = Place{p.node + 2 * leftLeaves, p.firstLeaf + leftLeaves, p.leaves - leftLeaves, 0};
    }
    uint32_t leafCount() const { return uint32_t((order_.size() + LeafSize - 1) / LeafSize); }

    int32_t triangleCount_ = 0;
    // The box of every indexed triangle together, and the size of one 16-bit step.
    double lo_[3] = {0, 0, 0}, step_[3] = {0, 0, 0};
    double largest_ = 0;  // the largest magnitude of any coordinate in the box
    std::vector<uint32_t> order_;
    std::vector<Node> nodes_;
};

template <class Test>
std::optional<ModelPickBvh::Hit> ModelPickBvh::nearest(const D3DVECTOR& origin, const D3DVECTOR& other,
                                                       Test&& test) const {
    Line l;
    if (nodes_.empty() || !line(origin, other, l)) return std::nullopt;
    std::optional<Hit> best;
    std::array<Place, 64> stack;
    size_t top = 0;
    Place root{0, 0, leafCount(), 0};
    if (!meets(l, nodes_[0], root.nearest)) return std::nullopt;
    stack[top++] = root;
    // A hit lies within the margin of the line, so within the margin of the
    // distance of a point of the line in its box.
    const double slack = 2 * l.margin;
    while (top > 0) {
        const Place p = stack[--top];
        if (best && p.nearest - slack > best->distance) continue;
        if (p.leaves == 1) {
            const size_t first = size_t(p.firstLeaf) * LeafSize;
            const size_t last = std::min(first + LeafSize, order_.size());
            for (size_t k = first; k < last; ++k) {
                const int32_t t = int32_t(order_[k]);
                const std::optional<double> d = test(t);
                if (d && (!best || *d < best->distance || (*d == best->distance && t < best->triangle)))
                    best = Hit{t, *d};
            }
            continue;
        }
        Place a, b;
        children(p, a, b);
        const bool hitA = meets(l, nodes_[a.node], a.nearest), hitB = meets(l, nodes_[b.node], b.nearest);
        if (hitA && hitB) {
            // The nearer one is looked at first: pushed last.
            if (a.nearest < b.nearest) std::swap(a, b);
            stack[top++] = a;
            stack[top++] = b;
        } else if (hitA) {
            stack[top++] = a;
        } else if (hitB) {
            stack[top++] = b;
        }
    }
    return best;
}
