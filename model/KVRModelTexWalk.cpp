// The texture-coordinate walk: a flat frame on triangle 1, carried from
// triangle to triangle over shared edges and unfolded about each edge, so
// that a picture flows over the surface at a fixed ground scale. Point
// differences are taken in double before they become single precision.
#include <cmath>
#include <vector>

#include "D3DXMath.h"
#include "Errors.h"
#include "KVRModel.h"
#include "RtError.h"
#include "SpriteHelperRoutines.h"
#include "mxtDXutils.h"

namespace {

struct Points {
    const kvr::PagedArray<double>& X;
    const kvr::PagedArray<double>& Y;
    const kvr::PagedArray<double>& z;
    int32_t count;  // points 0 to count exist

    void check(int32_t n) const {
        if (n < 0 || n > count) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    }
    // P(a) - P(b).
    D3DVECTOR diff(int32_t a, int32_t b) const {
        check(a);
        check(b);
        return D3DVECTOR{float(X[a] - X[b]), float(Y[a] - Y[b]), float(z[a] - z[b])};
    }
};

// The length of d along w.
float proj(const D3DVECTOR& d, const D3DVECTOR& w) {
    if (w.x == 0 && w.y == 0 && w.z == 0) kvr::rt::raise(kvr::rt::DivisionByZero);
    return mxtDXutils::projectedLength(D3DVECTOR{}, d, w);
}

void checkTriangle(const kvr::PagedArray3<int32_t>& tri, int32_t n) {
    if (n < 0 || n >= tri.capacity()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
}

template <class T>
T& flag(std::vector<T>& v, int32_t n) {
    if (n < 0 || size_t(n) >= v.size()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return v[size_t(n)];
}

}  // namespace

std::vector<TexCoord> KVRModel::calcTexCoords(const kvr::PagedArray3<int32_t>& tri,
                                              const kvr::PagedArray3<int32_t>& adj,
                                              const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
                                              const kvr::PagedArray<double>& z, int32_t numcoords, int32_t NumTris) {
    Errors::StepRunner run("calc Text Coords");
    std::vector<TexCoord> texCoords(size_t(std::max(numcoords, 0)) + 1);
    std::vector<uint8_t> doneCoord(texCoords.size(), 0);
    std::vector<uint8_t> doneTri(size_t(std::max(NumTris, 0)) + 1, 0);
    const Points P{X, Y, z, numcoords};

    int32_t a = 0, b = 0, c = 0;
    D3DVECTOR uVec, vVec;
    if (!run.step([&] {
            checkTriangle(tri, 1);
            a = tri.at(1, 1), b = tri.at(1, 2), c = tri.at(1, 3);
        }))
        return texCoords;
    if (!run.step([&] {
            uVec = P.diff(b, a);
            const D3DVECTOR e = P.diff(c, a);
            const D3DVECTOR normal = D3DXVec3Cross(e, uVec);
            vVec = D3DXVec3Cross(uVec, normal);
        }))
        return texCoords;
    if (!run.step([&] {
            flag(texCoords, a) = TexCoord{0, 0};
            const D3DVECTOR db = P.diff(b, a), dc = P.diff(c, a);
            flag(texCoords, b) = TexCoord{proj(db, uVec), proj(db, vVec)};
            flag(texCoords, c) = TexCoord{proj(dc, uVec), proj(dc, vVec)};
        }))
        return texCoords;
    if (!run.step([&] {
            flag(doneCoord, a) = flag(doneCoord, b) = flag(doneCoord, c) = 1;
            flag(doneTri, 1) = 1;
        }))
        return texCoords;
    // Each of triangle 1's neighbours is walked from triangle 1's frame.
    for (int k = 1; k <= 3; ++k) {
        int32_t m = 0;
        if (!run.step([&] { m = adj.at(1, k); })) return texCoords;
        if (m != 0) walkAdj(texCoords, tri, adj, X, Y, z, doneTri, doneCoord, uVec, vVec, 1, m);
    }
    return texCoords;
}

void KVRModel::walkAdj(std::vector<TexCoord>& texCoords, const kvr::PagedArray3<int32_t>& tri,
                       const kvr::PagedArray3<int32_t>& adj, const kvr::PagedArray<double>& X,
                       const kvr::PagedArray<double>& Y, const kvr::PagedArray<double>& z,
                       std::vector<uint8_t>& doneTri, std::vector<uint8_t>& doneCoord, D3DVECTOR uVec,
                       D3DVECTOR vVec, int32_t prevTri, int32_t n) {
    // One pending triangle: its carried frame and the next neighbour slot to look at.
    struct Pending {
        int32_t n;
        D3DVECTOR u, v;
        int k;
    };
    std::vector<Pending> stack;

    // The start of one walk step: visit n from prev, mark it, and put it on
    // the stack; false when the step was left.
    const auto enter = [&](int32_t from, int32_t to, D3DVECTOR u, D3DVECTOR v) {
        Errors::StepRunner run("Walk Adj");
        if (!run.step([&] { visitTri(tri, X, Y, z, doneCoord, texCoords, u, v, from, to); })) return;
        if (!run.step([&] { flag(doneTri, to) = 1; })) return;
        stack.push_back(Pending{to, u, v, 1});
    };

    enter(prevTri, n, uVec, vVec);
    while (!stack.empty()) {
        Pending& top = stack.back();
        if (top.k > 3) {
            stack.pop_back();
            continue;
        }
        const int k = top.k++;
        int32_t m = 0;
        bool walk = false;
        Errors::StepRunner run("Walk Adj");
        if (!run.step([&] {
                checkTriangle(adj, top.n);
                m = adj.at(top.n, k);
                walk = m != 0 && !flag(doneTri, m);
            })) {
            stack.pop_back();  // this triangle's walk was left
            continue;
        }
        if (walk) {
            const Pending parent = top;  // `top` may move when the stack grows
            enter(parent.n, m, parent.u, parent.v);
        }
    }
}

void KVRModel::visitTri(const kvr::PagedArray3<int32_t>& tri, const kvr::PagedArray<double>& X,
                        const kvr::PagedArray<double>& Y, const kvr::PagedArray<double>& z,
                        std::vector<uint8_t>& doneCoord, std::vector<TexCoord>& texCoords, D3DVECTOR& uVec,
                        D3DVECTOR& vVec, int32_t prevTri, int32_t n) {
    Errors::StepRunner run("VisitTri");
    const Points P{X, Y, z, int32_t(texCoords.size()) - 1};
    int32_t vert1 = 0, vert2 = 0, third = 0;
    if (!run.step([&] {
            if (!findCommonEdge(tri, prevTri, n, vert1, vert2))
                kvr::rt::raise(999, "Error during recursion: triangles not adjacent.");
        }))
        return;
    if (!run.step([&] {
            checkTriangle(tri, n);
            for (int s = 1; s <= 3; ++s) {
                const int32_t p = tri.at(n, s);
                if (p != vert1 && p != vert2) third = p;
            }
        }))
        return;
    D3DVECTOR nNew, nOld;
    if (!run.step([&] {
            nNew = D3DXVec3Cross(P.diff(third, vert1), P.diff(third, vert2));
            if (nNew.z < 0) nNew = D3DVECTOR{-nNew.x, -nNew.y, -nNew.z};
            nOld = D3DXVec3Cross(uVec, vVec);
            if (nOld.z < 0) nOld = D3DVECTOR{-nOld.x, -nOld.y, -nOld.z};
        }))
        return;
    const auto squared = [](const D3DVECTOR& v) { return v.x * v.x + v.y * v.y + v.z * v.z; };
    if (squared(nNew) == 0 || squared(nOld) == 0) return;  // a flat triangle keeps the frame
    float angle = 0;
    if (!run.step([&] { angle = mxtDXutils::angleBetweenVectors(nOld, nNew); })) return;
    if (!run.step([&] {
            // Turned about the shared edge, from vert1 towards vert2.
            const D3DVECTOR axis = P.diff(vert2, vert1);
            uVec = SpriteHelper::rotateAboutAxis(uVec, angle, D3DVECTOR{}, axis);
            vVec = SpriteHelper::rotateAboutAxis(vVec, angle, D3DVECTOR{}, axis);
        }))
        return;
    TexCoord coord;
    if (!run.step([&] {
            const D3DVECTOR d = P.diff(third, vert1);
            const TexCoord& base = flag(texCoords, vert1);
            coord = TexCoord{proj(d, uVec) + base.u, proj(d, vVec) + base.v};
        }))
        return;
    if (!run.step([&] {
            flag(texCoords, third) = coord;
            flag(doneCoord, third) = 1;
        }))
        return;
}

bool KVRModel::findCommonEdge(const kvr::PagedArray3<int32_t>& Tris, int32_t tri1, int32_t tri2, int32_t& vert1,
                              int32_t& vert2) {
    checkTriangle(Tris, tri1);
    checkTriangle(Tris, tri2);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            if (Tris.at(tri1, i) == Tris.at(tri2, j)) {
                if (vert1 != 0) {
                    vert2 = Tris.at(tri1, i);
                    return true;
                }
                vert1 = Tris.at(tri1, i);
            }
    return false;
}

float KVRModel::distXZ(const D3DVECTOR& v1, const D3DVECTOR& v2) {
    const float dx = v2.x - v1.x, dz = v2.z - v1.z;
    const float d = std::sqrt(dz * dz + dx * dx);
    return dx < 0 ? -d : d;
}

float KVRModel::distYZ(const D3DVECTOR& v1, const D3DVECTOR& v2) {
    const float dy = v2.y - v1.y, dz = v2.z - v1.z;
    const float d = std::sqrt(dy * dy + dz * dz);
    return dy < 0 ? -d : d;
}

TexCoord KVRModel::calcTexCoord(const TexCoord& tc1, const D3DVECTOR& v1, const D3DVECTOR& v2) {
    return TexCoord{tc1.u + distXZ(v1, v2), tc1.v + distYZ(v1, v2)};
}
