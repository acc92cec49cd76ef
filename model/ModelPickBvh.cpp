#include "ModelPickBvh.h"

namespace {

constexpr double Steps = 65535.0;

// The 10 bits of v spread to every third bit.
uint32_t spread(uint32_t v) {
    v &= 0x3FF;
    v = (v | (v << 16)) & 0x030000FF;
    v = (v | (v << 8)) & 0x0300F00F;
    v = (v | (v << 4)) & 0x030C30C3;
    v = (v | (v << 2)) & 0x09249249;
    return v;
}

bool finiteCorners(const D3DVECTOR p[3]) {
    for (int c = 0; c < 3; ++c)
        if (!std::isfinite(p[c].x) || !std::isfinite(p[c].y) || !std::isfinite(p[c].z)) return false;
    return true;
}

}  // namespace

ModelPickBvh::ModelPickBvh(const CornerSource& corners, int32_t triangleCount)
    : triangleCount_(std::max(triangleCount, 0)) {
    // First pass: the box of every triangle together. The triangles' boxes
    // and centres are worked out again in each pass rather than kept: a model
    // of millions of triangles would hold as many at once.
    float lo[3], hi[3];
    for (int k = 0; k < 3; ++k) lo[k] = std::numeric_limits<float>::infinity(), hi[k] = -lo[k];
    size_t indexed = 0;
    D3DVECTOR p[3];
    for (int32_t t = 0; t < triangleCount_; ++t) {
        corners(t, p);
        if (!finiteCorners(p)) continue;
        ++indexed;
        for (int c = 0; c < 3; ++c) {
            const float v[3] = {p[c].x, p[c].y, p[c].z};
            for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], v[k]), hi[k] = std::max(hi[k], v[k]);
        }
    }
    if (indexed == 0) return;
    for (int k = 0; k < 3; ++k) {
        lo_[k] = lo[k];
        step_[k] = (double(hi[k]) - double(lo[k])) / Steps;
        largest_ = std::max({largest_, std::abs(double(lo[k])), std::abs(double(hi[k]))});
    }

    // Second pass: the triangles in the order of their centres along a
    // three-dimensional Morton curve over a cube holding the box (so that a
    // flat model is ordered as a plan), by sorting each centre's key with the
    // triangle's number beneath it.
    {
        const double side = std::max({double(hi[0]) - lo[0], double(hi[1]) - lo[1], double(hi[2]) - lo[2]});
        const double scale = side > 0 ? 1023.0 / side : 0;
        std::vector<uint64_t> keys;
        keys.reserve(indexed);
        for (int32_t t = 0; t < triangleCount_; ++t) {
            corners(t, p);
            if (!finiteCorners(p)) continue;
            uint32_t code = 0;
            const float centre[3] = {(p[0].x + p[1].x + p[2].x) / 3, (p[0].y + p[1].y + p[2].y) / 3,
                                     (p[0].z + p[1].z + p[2].z) / 3};
            for (int k = 0; k < 3; ++k) {
                const double cell = std::clamp((double(centre[k]) - lo_[k]) * scale, 0.0, 1023.0);
                code |= spread(uint32_t(cell)) << k;
            }
            keys.push_back(uint64_t(code) << 32 | uint32_t(t));
        }
        std::sort(keys.begin(), keys.end());
        order_.resize(keys.size());
        for (size_t k = 0; k < keys.size(); ++k) order_[k] = uint32_t(keys[k]);
    }

    // Third pass: the boxes, leaves first in the tree's order, each inner
    // node the union of its children, rounded outwards to whole steps.
    const uint32_t leaves = leafCount();
    nodes_.resize(size_t(2) * leaves - 1);
    const auto quantise = [&](const float boxLo[3], const float boxHi[3], Node& n) {
        for (int k = 0; k < 3; ++k) {
            if (step_[k] == 0) {
                n.lo[k] = n.hi[k] = 0;
                continue;
            }
            double a = std::clamp(std::floor((double(boxLo[k]) - lo_[k]) / step_[k]), 0.0, Steps);
            double b = std::clamp(std::ceil((double(boxHi[k]) - lo_[k]) / step_[k]), 0.0, Steps);
            // The division rounds: the steps must hold the box whatever it did.
            while (a > 0 && lo_[k] + a * step_[k] > boxLo[k]) a -= 1;
            while (b < Steps && lo_[k] + b * step_[k] < boxHi[k]) b += 1;
            n.lo[k] = uint16_t(a);
            n.hi[k] = uint16_t(b);
        }
    };
    // Depth first, with the boxes of the nodes on the way down kept to
    // widen them on the way up.
    struct Frame {
        Place place;
        int state;  // 0: not started, 1: left done, 2: both done
        float lo[3], hi[3];
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{Place{0, 0, leaves, 0}, 0, {}, {}});
    for (int k = 0; k < 3; ++k)
        stack.back().lo[k] = std::numeric_limits<float>::infinity(), stack.back().hi[k] = -stack.back().lo[k];
    const auto widen = [](Frame& f, const float l[3], const float h[3]) {
        for (int k = 0; k < 3; ++k) f.lo[k] = std::min(f.lo[k], l[k]), f.hi[k] = std::max(f.hi[k], h[k]);
    };
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.place.leaves == 1) {
            const size_t first = size_t(f.place.firstLeaf) * LeafSize;
            const size_t last = std::min(first + LeafSize, order_.size());
            for (size_t k = first; k < last; ++k) {
                corners(int32_t(order_[k]), p);
                for (int c = 0; c < 3; ++c) {
                    const float v[3] = {p[c].x, p[c].y, p[c].z};
                    widen(f, v, v);
                }
            }
            f.state = 2;
        }
        if (f.state == 2) {
            quantise(f.lo, f.hi, nodes_[f.place.node]);
            const Frame done = f;
            stack.pop_back();
            if (!stack.empty()) widen(stack.back(), done.lo, done.hi);
            continue;
        }
        Place left, right;
        children(f.place, left, right);
        const Place next = f.state == 0 ? left : right;
        ++f.state;
        Frame child{next, 0, {}, {}};
        for (int k = 0; k < 3; ++k) child.lo[k] = std::numeric_limits<float>::infinity(), child.hi[k] = -child.lo[k];
        stack.push_back(child);
    }
}

bool ModelPickBvh::line(const D3DVECTOR& origin, const D3DVECTOR& other, Line& l) const {
    l.a[0] = origin.x, l.a[1] = origin.y, l.a[2] = origin.z;
    l.d[0] = double(other.x) - origin.x, l.d[1] = double(other.y) - origin.y, l.d[2] = double(other.z) - origin.z;
    if (l.d[0] == 0 && l.d[1] == 0 && l.d[2] == 0) return false;
    for (int k = 0; k < 3; ++k) l.inv[k] = l.d[k] == 0 ? 0 : 1 / l.d[k];
    l.length = std::sqrt(l.d[0] * l.d[0] + l.d[1] * l.d[1] + l.d[2] * l.d[2]);
    // A hit the pick accepts lies in a triangle's box and is computed in
    // single precision as a point of the line: within a few units of the
    // last place of the larger of the origin and the box of the line itself.
    // The margin is many times that, and more than the boxes' rounding.
    const double largestOrigin = std::max({std::abs(l.a[0]), std::abs(l.a[1]), std::abs(l.a[2])});
    l.margin = 2e-5 * (largestOrigin + 2 * largest_) + 1e-6;
    return true;
}

bool ModelPickBvh::meets(const Line& l, const Node& n, double& nearest) const {
    double t0 = -std::numeric_limits<double>::infinity(), t1 = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 3; ++k) {
        const double lo = lo_[k] + n.lo[k] * step_[k] - l.margin, hi = lo_[k] + n.hi[k] * step_[k] + l.margin;
        if (l.d[k] == 0) {
            if (l.a[k] < lo || l.a[k] > hi) return false;
            continue;
        }
        double ta = (lo - l.a[k]) * l.inv[k], tb = (hi - l.a[k]) * l.inv[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    if (!(t0 <= t1)) return false;
    nearest = (t0 <= 0 && t1 >= 0) ? 0 : std::min(std::abs(t0), std::abs(t1)) * l.length;
    return true;
}

void ModelPickBvh::candidates(const D3DVECTOR& origin, const D3DVECTOR& other, std::vector<int32_t>& out) const {
    out.clear();
    Line l;
    if (nodes_.empty() || !line(origin, other, l)) return;
    std::array<Place, 64> stack;
    size_t top = 0;
    double unused = 0;
    if (meets(l, nodes_[0], unused)) stack[top++] = Place{0, 0, leafCount(), 0};
    while (top > 0) {
        const Place p = stack[--top];
        if (p.leaves == 1) {
            const size_t first = size_t(p.firstLeaf) * LeafSize;
            const size_t last = std::min(first + LeafSize, order_.size());
            for (size_t k = first; k < last; ++k) out.push_back(int32_t(order_[k]));
            continue;
        }
        Place a, b;
        children(p, a, b);
        if (meets(l, nodes_[a.node], unused)) stack[top++] = a;
        if (meets(l, nodes_[b.node], unused)) stack[top++] = b;
    }
    std::sort(out.begin(), out.end());
}
