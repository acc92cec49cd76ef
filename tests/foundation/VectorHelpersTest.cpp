#include <gtest/gtest.h>

#include <cmath>

#include "RtError.h"
#include "SpriteHelper.h"
#include "mxtDXutils.h"
#include "TestSupport.h"

using kvr::test::errorNumberOf;

namespace {

constexpr float Pi = 3.14159265f;

void expectVector(const D3DVECTOR& v, float x, float y, float z, float tol = 1e-5f) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

}  // namespace

TEST(SphericalToVector, CasesOfRadiusAndAngles) {
    struct Case {
        float r, theta, phi, x, y, z;
    } cases[] = {
        {2, 0, Pi / 2, 2, 0, 0},
        {1, 1.234f, 0, 0, 0, 1},  // polar angle 0: straight up whatever the azimuth
        {3, Pi / 2, Pi / 2, 0, 3, 0},
        {1, Pi, Pi, 0, 0, -1},
        {2, Pi / 4, Pi / 4, 1, 1, std::sqrt(2.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.theta << " " << c.phi);
        expectVector(SpriteHelper::sphericalToVector(c.r, c.theta, c.phi), c.x, c.y, c.z);
    }
}

TEST(BuildCylinderVertices, FourFacesRunAnticlockwiseAndClose) {
    const auto v = mxtDXutils::buildCylinderVertices({10, 20, 5}, 1, 2, 4);
    ASSERT_EQ(v.size(), 10u);
    const float expected[][3] = {{11, 20, 5}, {11, 20, 3}, {10, 21, 5}, {10, 21, 3}, {9, 20, 5},
                                 {9, 20, 3},  {10, 19, 5}, {10, 19, 3}, {11, 20, 5}, {11, 20, 3}};
    for (size_t i = 0; i < v.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(v[i].x, expected[i][0], 1e-5);
        EXPECT_NEAR(v[i].y, expected[i][1], 1e-5);
        EXPECT_FLOAT_EQ(v[i].z, expected[i][2]);
        EXPECT_FLOAT_EQ(v[i].nx, 0);
        EXPECT_FLOAT_EQ(v[i].ny, 0);
        EXPECT_FLOAT_EQ(v[i].nz, 1);
        EXPECT_FLOAT_EQ(v[i].tu, 0);
        EXPECT_FLOAT_EQ(v[i].tv, 0);
    }
    // The strip closes exactly on its first pair.
    EXPECT_EQ(v[8].x, v[0].x);
    EXPECT_EQ(v[8].y, v[0].y);
}

TEST(BuildCylinderVertices, ManyFacesStayOnTheRimAndSurveyOffsetsKeepMillimetres) {
    // A borehole at Easting 500000.25, Northing 6000000.75 drawn relative to a
    // model origin of (500000, 6000000): the origin comes off in double first.
    const double originE = 500000.0, originN = 6000000.0;
    const D3DVECTOR top{static_cast<float>(500000.25 - originE), static_cast<float>(6000000.75 - originN), 12.5f};
    const int16_t n = 600;  // more than a 16-bit byte count would allow
    const auto v = mxtDXutils::buildCylinderVertices(top, 0.15f, 3.0f, n);
    ASSERT_EQ(v.size(), 2u * n + 2);
    for (size_t i = 0; i < v.size(); i += 2) {
        const double r = std::hypot(v[i].x - top.x, v[i].y - top.y);
        ASSERT_NEAR(r, 0.15, 1e-5) << i;
        ASSERT_FLOAT_EQ(v[i + 1].z, 9.5f);
    }
    EXPECT_NEAR(v[0].x + originE, 500000.40, 1e-6);
    EXPECT_NEAR(v[n].x + originE, 500000.10, 1e-5);  // half-way round
    EXPECT_EQ(errorNumberOf([] { mxtDXutils::buildCylinderVertices({0, 0, 0}, 1, 1, 0); }), 5);
}

TEST(VectorHelpers, ProjectedLengthAndAngles) {
    struct Case {
        D3DVECTOR a, b, d;
        float length;
    } cases[] = {
        {{0, 0, 0}, {3, 4, 0}, {1, 0, 0}, 3},
        {{1, 1, 1}, {1, 1, 5}, {0, 0, -2}, -4},
        {{500000, 6000000, 10}, {500003, 6000004, 10}, {3, 4, 0}, 5},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(mxtDXutils::projectedLength(c.a, c.b, c.d), c.length);
    EXPECT_EQ(errorNumberOf([] { mxtDXutils::projectedLength({0, 0, 0}, {1, 0, 0}, {0, 0, 0}); }), 6);  // 0 / 0

    // Parallel vectors whose cosine rounds above 1 still give 0; opposite ones π.
    const D3DVECTOR p{0.1f, 0.7f, 0.3f}, q{0.3f, 2.1f, 0.9f};
    EXPECT_FLOAT_EQ(mxtDXutils::angleBetweenVectors(p, q), 0.0f);
    EXPECT_FLOAT_EQ(mxtDXutils::angleBetweenVectors(p, {-0.2f, -1.4f, -0.6f}), Pi);
    EXPECT_NEAR(mxtDXutils::angleBetweenVectors({1, 0, 0}, {0, 5, 0}), Pi / 2, 1e-6);
    EXPECT_NEAR(mxtDXutils::angleBetweenVectors({1, 0, 0}, {1, 1, 0}), Pi / 4, 1e-6);
    EXPECT_NEAR(mxtDXutils::angleBetweenVectors({500000, 6000000, 0}, {6000000, -500000, 0}), Pi / 2, 1e-6);
    EXPECT_EQ(errorNumberOf([] { mxtDXutils::angleBetweenVectors({0, 0, 0}, {1, 0, 0}); }), 6);
}

TEST(VectorHelpers, VertexToVectorReadsThePagedArrays) {
    kvr::PagedArray<double> X(2), Y(2), Z(2);
    X.at(1) = 1.5;
    Y.at(1) = -2.25;
    Z.at(1) = 3;
    X.at(250) = 500000.123;
    Y.at(250) = 6000000.456;
    Z.at(250) = -999;
    expectVector(mxtDXutils::vertexToVector(X, Y, Z, 1), 1.5f, -2.25f, 3);
    const D3DVECTOR v = mxtDXutils::vertexToVector(X, Y, Z, 250);
    EXPECT_EQ(v.x, static_cast<float>(500000.123));
    EXPECT_EQ(v.y, static_cast<float>(6000000.456));
    EXPECT_EQ(v.z, -999.0f);
    EXPECT_EQ(errorNumberOf([&] { mxtDXutils::vertexToVector(X, Y, Z, 300); }), 9);
}
