// The D3DX math routines against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "D3DXMath.h"

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

std::vector<float> flat(const D3DMATRIX& m) {
    std::vector<float> v;
    for (const auto& row : m.m) v.insert(v.end(), row, row + 4);
    return v;
}
std::vector<float> flat(const D3DVECTOR& v) { return {v.x, v.y, v.z}; }
std::vector<float> flat(const D3DXQUATERNION& q) { return {q.x, q.y, q.z, q.w}; }
std::vector<float> flat(const D3DXPLANE& p) { return {p.a, p.b, p.c, p.d}; }
std::vector<float> flat(const std::optional<D3DVECTOR>& v) { return v ? flat(*v) : std::vector<float>{}; }

std::vector<float> rows(std::initializer_list<std::initializer_list<float>> r) {
    std::vector<float> v;
    for (auto row : r) v.insert(v.end(), row);
    return v;
}

D3DXQUATERNION zRotation(float angle) { return D3DXQuaternionRotationAxis({0, 0, 1}, angle); }
const D3DVECTOR Zero{0, 0, 0};
const D3DXQUATERNION NoRotation{0, 0, 0, 0};

struct Case {
    std::string name;
    std::function<std::vector<float>()> got;
    std::vector<float> want;
    float tolerance = 1e-5f;
};

const D3DVIEWPORT8 Viewport{0, 0, 200, 100, 0.0f, 1.0f};
// 90° vertical field of view, twice as wide as high, near 1, far 101.
const D3DMATRIX Projection = D3DXMatrixPerspectiveFovLH(Pi / 2, 2.0f, 1.0f, 101.0f);

D3DVECTOR unproject(float x, float y, float depth) {
    return D3DXVec3Unproject({x, y, depth}, Viewport, Projection, D3DXMatrixIdentity(), D3DXMatrixIdentity())
        .value_or(D3DVECTOR{-999, -999, -999});
}

}  // namespace

TEST(D3DXMath, TableOfHandComputedCases) {
    const std::vector<Case> cases = {
        {"look-at from -z onto the origin",
         [] { return flat(D3DXMatrixLookAtLH({0, 0, -10}, Zero, {0, 1, 0})); },
         rows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 10, 1}})},
        {"look-at of the start view: eye on +z, east (−x) to the right",
         [] { return flat(D3DXMatrixLookAtLH({0, 0, 100}, Zero, {0, 1, 0})); },
         rows({{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, 100, 1}})},
        {"perspective 90°, square, near 1, far 101",
         [] { return flat(D3DXMatrixPerspectiveFovLH(Pi / 2, 1.0f, 1.0f, 101.0f)); },
         rows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.01f, 1}, {0, 0, -1.01f, 0}})},
        {"perspective with aspect 2 halves x", [] { return flat(Projection); },
         rows({{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.01f, 1}, {0, 0, -1.01f, 0}})},
        {"transformation: turn 90° about (1,0,0), then move up 5",
         [] {
             const D3DMATRIX m = D3DXMatrixTransformation(Zero, NoRotation, {1, 1, 1}, {1, 0, 0}, zRotation(Pi / 2),
                                                          {0, 0, 5});
             return flat(D3DXVec3TransformCoord({2, 0, 0}, m));
         },
         {1, 1, 5}},
        {"transformation: z doubled about z = 1 before the turn",
         [] {
             const D3DMATRIX m = D3DXMatrixTransformation({0, 0, 1}, NoRotation, {1, 1, 2}, {1, 0, 0},
                                                          zRotation(Pi / 2), {0, 0, 5});
             return flat(D3DXVec3TransformCoord({2, 0, 3}, m));
         },
         {1, 1, 10}},
        {"transformation with zero centres and rotations is the scaling",
         [] { return flat(D3DXMatrixTransformation(Zero, NoRotation, {1, 1, 3}, Zero, NoRotation, Zero)); },
         flat(D3DXMatrixScaling(1, 1, 3))},
        {"quaternion from axis (0,0,2) and 90°", [] { return flat(D3DXQuaternionRotationAxis({0, 0, 2}, Pi / 2)); },
         {0, 0, std::sqrt(0.5f), std::sqrt(0.5f)}},
        {"quaternion from a zero axis is the identity",
         [] { return flat(D3DXQuaternionRotationAxis(Zero, 1.0f)); }, {0, 0, 0, 1}},
        {"quaternion about z turns x towards y",
         [] { return flat(D3DXVec3TransformCoord({1, 0, 0}, D3DXMatrixRotationQuaternion(zRotation(Pi / 2)))); },
         {0, 1, 0}},
        {"matrix to quaternion and back",
         [] {
             const D3DXQUATERNION q = D3DXQuaternionRotationAxis({1, 2, 3}, 1.0f);
             return flat(D3DXQuaternionRotationMatrix(D3DXMatrixRotationQuaternion(q)));
         },
         flat(D3DXQuaternionRotationAxis({1, 2, 3}, 1.0f))},
        {"yaw 90° turns z to x",
         [] { return flat(D3DXVec3TransformCoord({0, 0, 1}, D3DXMatrixRotationYawPitchRoll(Pi / 2, 0, 0))); },
         {1, 0, 0}},
        {"pitch 90° turns y to z",
         [] { return flat(D3DXVec3TransformCoord({0, 1, 0}, D3DXMatrixRotationYawPitchRoll(0, Pi / 2, 0))); },
         {0, 0, 1}},
        {"roll, then pitch, then yaw",
         [] {
             return flat(D3DXVec3TransformCoord({0, 0, 1}, D3DXMatrixRotationYawPitchRoll(Pi / 2, Pi / 2, Pi / 2)));
         },
         {0, -1, 0}},
        {"unproject the centre at depth 0 lies on the near plane", [] { return flat(unproject(100, 50, 0)); },
         {0, 0, 1}, 1e-4f},
        {"unproject the centre at depth 1 lies on the far plane", [] { return flat(unproject(100, 50, 1)); },
         {0, 0, 101}, 1e-2f},
        {"unproject the top right corner at depth 0", [] { return flat(unproject(200, 0, 0)); }, {2, 1, 1}, 1e-4f},
        {"unproject the bottom left corner at depth 1", [] { return flat(unproject(0, 100, 1)); },
         {-202, -101, 101}, 2e-2f},
        {"plane through three points: z = 0",
         [] { return flat(D3DXPlaneFromPoints(Zero, {1, 0, 0}, {0, 1, 0})); }, {0, 0, 1, 0}},
        {"plane through three points turned the other way: −z + 5 = 0",
         [] { return flat(D3DXPlaneFromPoints({0, 0, 5}, {0, 1, 5}, {1, 0, 5})); }, {0, 0, -1, 5}},
        {"plane meets line beyond the segment",
         [] { return flat(D3DXPlaneIntersectLine({0, 0, 1, 0}, {1, 2, 10}, {1, 2, 5})); }, {1, 2, 0}},
        {"a line parallel to the plane meets nothing",
         [] { return flat(D3DXPlaneIntersectLine({0, 0, 1, 0}, {0, 0, 1}, {1, 0, 1})); }, {}},
        {"plane and line at survey-size coordinates",
         [] {
             const D3DXPLANE p =
                 D3DXPlaneFromPoints({500000, 6000000, 10}, {500010, 6000000, 10}, {500000, 6000010, 10});
             return flat(D3DXPlaneIntersectLine(p, {500005, 6000005, 100}, {500005, 6000005, 50}));
         },
         {500005, 6000005, 10}},
        {"transform a point", [] { return flat(D3DXVec3TransformCoord({1, 2, 3}, D3DXMatrixTranslation(10, 20, 30))); },
         {11, 22, 33}},
        {"transform a direction ignores the translation",
         [] { return flat(D3DXVec3TransformNormal({1, 2, 3}, D3DXMatrixTranslation(10, 20, 30))); }, {1, 2, 3}},
        {"transform through the projection divides by w",
         [] { return flat(D3DXVec3TransformCoord({2, 1, 1}, Projection)); }, {1, 1, 0}},
        {"inverse of a translation", [] { return flat(*D3DXMatrixInverse(D3DXMatrixTranslation(1, 2, 3))); },
         flat(D3DXMatrixTranslation(-1, -2, -3))},
        {"a flattening matrix has no inverse",
         [] {
             return D3DXMatrixInverse(D3DXMatrixScaling(1, 0, 1)) ? std::vector<float>{1} : std::vector<float>{};
         },
         {}},
        {"length and difference",
         [] { return std::vector<float>{D3DXVec3Length(D3DXVec3Subtract({4, 6, 3}, {1, 2, 3}))}; }, {5}},
    };
    for (const Case& c : cases) {
        const std::vector<float> got = c.got();
        ASSERT_EQ(got.size(), c.want.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.want[i], c.tolerance) << c.name << " [" << i << "]";
    }
}

TEST(D3DXMath, ColourFromRedGreenBlue) {
    EXPECT_EQ(D3DColorXRGB(150, 150, 150), 0xFF969696u);
    EXPECT_EQ(D3DColorRGBA(0x12, 0x34, 0x56, 0x80), 0x80123456u);
}
