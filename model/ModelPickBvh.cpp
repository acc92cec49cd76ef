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

    // Third pass: the box of each run of triangles (a leaf), then level by
    // level upwards each node's children's boxes, rounded outwards to whole
    // steps, and the node's own box (in single precision, unrounded) for the
    // level above.
    const auto quantise = [&](const float boxLo[3], const float boxHi[3], Node& n, uint32_t c) {
        for (int k = 0; k < 3; ++k) {
            if (step_[k] == 0) {
                n.lo[k][c] = n.hi[k][c] = 0;
                continue;
            }
            double a = std::clamp(std::floor((double(boxLo[k]) - lo_[k]) / step_[k]), 0.0, Steps);
            double b = std::clamp(std::ceil((double(boxHi[k]) - lo_[k]) / step_[k]), 0.0, Steps);
            // The division rounds: the steps must hold the box whatever it did.
            while (a > 0 && lo_[k] + a * step_[k] > boxLo[k]) a -= 1;
            while (b < Steps && lo_[k] + b * step_[k] < boxHi[k]) b += 1;
            n.lo[k][c] = uint16_t(a);
            n.hi[k][c] = uint16_t(b);
        }
    };
    struct Box {
        float lo[3], hi[3];
        void clear() {
            for (int k = 0; k < 3; ++k) lo[k] = std::numeric_limits<float>::infinity(), hi[k] = -lo[k];
        }
        void widen(const float l[3], const float h[3]) {
            for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], l[k]), hi[k] = std::max(hi[k], h[k]);
        }
    };
    std::vector<Box> boxes(leafCount());
    for (uint32_t leaf = 0; leaf < boxes.size(); ++leaf) {
        Box& b = boxes[leaf];
        b.clear();
        const size_t first = size_t(leaf) * LeafSize;
        const size_t last = std::min(first + LeafSize, order_.size());
        for (size_t k = first; k < last; ++k) {
            corners(int32_t(order_[k]), p);
            for (int c = 0; c < 3; ++c) {
                const float v[3] = {p[c].x, p[c].y, p[c].z};
                b.widen(v, v);
            }
        }
    }
    // The levels' sizes, from the leaves up to a single node.
    levelCount_.push_back(uint32_t(boxes.size()));
    do levelCount_.push_back((levelCount_.back() + Fan - 1) / Fan);
    while (levelCount_.back() > 1);
    levelFirst_.assign(levelCount_.size(), 0);
    size_t total = 0;
    for (size_t h = 1; h < levelCount_.size(); ++h) {
        levelFirst_[h] = uint32_t(total);
        total += levelCount_[h];
    }
    nodes_.assign(total, Node{});
    for (size_t h = 1; h < levelCount_.size(); ++h) {
        std::vector<Box> above(levelCount_[h]);
        for (uint32_t i = 0; i < levelCount_[h]; ++i) {
            Node& n = nodes_[levelFirst_[h] + i];
            above[i].clear();
            for (uint32_t c = 0; c < Fan; ++c) {
                const size_t child = size_t(i) * Fan + c;
                if (child >= boxes.size()) break;
                quantise(boxes[child].lo, boxes[child].hi, n, c);
                above[i].widen(boxes[child].lo, boxes[child].hi);
            }
        }
        boxes.swap(above);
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
    // The nodes' boxes are tested in steps: the line's parameter is the same
    // in either frame.
    for (int k = 0; k < 3; ++k) {
        const double step = step_[k] > 0 ? step_[k] : 1;
        l.qa[k] = (l.a[k] - lo_[k]) / step;
        l.qinv[k] = l.d[k] == 0 ? 0 : step / l.d[k];
        l.qmargin[k] = l.margin / step;
    }
    return true;
}

bool ModelPickBvh::meets(const Line& l, const Node& n, uint32_t c, double& nearest) const {
    double t0 = -std::numeric_limits<double>::infinity(), t1 = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 3; ++k) {
        const double lo = double(n.lo[k][c]) - l.qmargin[k], hi = double(n.hi[k][c]) + l.qmargin[k];
        if (l.qinv[k] == 0) {
            if (l.qa[k] < lo || l.qa[k] > hi) return false;
            continue;
        }
        double ta = (lo - l.qa[k]) * l.qinv[k], tb = (hi - l.qa[k]) * l.qinv[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    if (!(t0 <= t1)) return false;
    nearest = (t0 <= 0 && t1 >= 0) ? 0 : std::min(std::abs(t0), std::abs(t1)) * l.length;
    return true;
}

bool ModelPickBvh::mayHit(const Line& l, const D3DVECTOR c[3]) const {
    double t0 = -std::numeric_limits<double>::infinity(), t1 = std::numeric_limits<double>::infinity();
    const auto axis = [](const D3DVECTOR& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; };
    for (int k = 0; k < 3; ++k) {
        const float p = axis(c[0], k), q = axis(c[1], k), r = axis(c[2], k);
        const double lo = double(std::min({p, q, r})) - l.margin, hi = double(std::max({p, q, r})) + l.margin;
        if (l.d[k] == 0) {
            if (l.a[k] < lo || l.a[k] > hi) return false;
            continue;
        }
        double ta = (lo - l.a[k]) * l.inv[k], tb = (hi - l.a[k]) * l.inv[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    return t0 <= t1;
}

void ModelPickBvh::candidates(const D3DVECTOR& origin, const D3DVECTOR& other, std::vector<int32_t>& out) const {
    out.clear();
    Line l;
    if (nodes_.empty() || !line(origin, other, l)) return;
    std::array<Place, 256> stack;
    size_t top = 0;
    stack[top++] = Place{uint32_t(levelCount_.size() - 1), 0, 0};
    double unused = 0;
    while (top > 0) {
        const Place p = stack[--top];
        if (p.level == 0) {
            const size_t first = size_t(p.index) * LeafSize;
            const size_t last = std::min(first + LeafSize, order_.size());
            for (size_t k = first; k < last; ++k) out.push_back(int32_t(order_[k]));
            continue;
        }
        const Node& n = node(p.level, p.index);
        for (uint32_t c = 0, count = childCount(p); c < count; ++c)
            if (meets(l, n, c, unused)) stack[top++] = Place{p.level - 1, p.index * Fan + c, 0};
    }
    std::sort(out.begin(), out.end());
}
