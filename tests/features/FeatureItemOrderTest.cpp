/*
 * Tests the steps that put feature items in order: chaining line vertices by their links, a stable
 * sort of items by definition, and grouping of line and point items. Helpers build a 1-based paged
 * table of line items from (point, link) pairs and read it back, so each chaining case is just an
 * input list and the order expected after ChainLineVertices.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "FeatureItemOrder.h"
#include "LineVertexChain.h"

using namespace feature_Render;

namespace {

using Vertex = std::pair<int32_t, int32_t>;  // point -> link

// Items start at index 1; entry 0 is left default.
kvr::PagedArray<LineFeatureItem> vertices(const std::vector<Vertex>& v) {
    kvr::PagedArray<LineFeatureItem> items;
    for (size_t i = 0; i < v.size(); ++i) {
        items[int64_t(i) + 1].PointNumber = v[i].first;
        items[int64_t(i) + 1].Link = v[i].second;
    }
    return items;
}
std::vector<Vertex> read(const kvr::PagedArray<LineFeatureItem>& items, size_t n) {
    std::vector<Vertex> out;
    for (size_t i = 1; i <= n; ++i) out.emplace_back(items[int64_t(i)].PointNumber, items[int64_t(i)].Link);
    return out;
}

struct ChainCase {
    const char* name;
    std::vector<Vertex> in, out;
};

TEST(ChainLineVertices, Table) {
    // Linked vertices form runs in which each link names the next vertex's point, and unlinked
    // vertices go after them in input order. A link to a point no vertex has ends its run.
    const ChainCase cases[] = {
        {"AlreadyChained", {{10, 11}, {11, 12}, {12, 0}}, {{10, 11}, {11, 12}, {12, 0}}},
        {"RunsReversed", {{12, 13}, {10, 11}, {11, 12}}, {{10, 11}, {11, 12}, {12, 13}}},
        {"UnlinkedEndTheRange", {{5, 0}, {6, 8}, {7, 0}, {8, 9}}, {{6, 8}, {8, 9}, {5, 0}, {7, 0}}},
        {"OneLinkedIsOnlyPartitioned", {{5, 0}, {6, 8}}, {{6, 8}, {5, 0}}},
        {"NoneLinkedStays", {{5, 0}, {3, 0}}, {{5, 0}, {3, 0}}},
        {"LinkToNoVertexEndsItsRun", {{10, 20}, {11, 12}, {12, 13}}, {{11, 12}, {12, 13}, {10, 20}}},
        {"NearerOfTwoIsTaken", {{10, 11}, {5, 6}, {11, 12}, {11, 13}}, {{11, 13}, {10, 11}, {11, 12}, {5, 6}}},
    };
    for (const auto& c : cases) {
        auto items = vertices(c.in);
        ChainLineVertices(items, int32_t(c.in.size()), 1);  // either order of the ends
        EXPECT_EQ(read(items, c.in.size()), c.out) << c.name;
    }
}

TEST(SortFeatureItems, StableByDefinitionAndNothingMovesForOneKey) {
    kvr::PagedArray<PointFeatureItem> items;
    const int32_t keys[] = {-3, 5, -3, 2, 250, 180};
    for (int i = 0; i < 6; ++i) {
        items[i + 1].DefIndex = keys[i];
        items[i + 1].PointNumber = i + 1;
    }
    // The two -3 items keep their input order (points 1, then 3), showing the sort is stable.
    SortFeatureItems(items, 6, 1);
    std::vector<std::pair<int32_t, int32_t>> got;
    for (int i = 1; i <= 6; ++i) got.emplace_back(items[i].DefIndex, items[i].PointNumber);
    EXPECT_EQ(got, (std::vector<std::pair<int32_t, int32_t>>{{-3, 1}, {-3, 3}, {2, 4}, {5, 2}, {180, 6}, {250, 5}}));

    for (int i = 1; i <= 3; ++i) items[i].DefIndex = 7;
    // All three items share key 7, so none moves.
    SortFeatureItems(items, 1, 3);
    EXPECT_EQ(items[1].PointNumber, 1);
    EXPECT_EQ(items[2].PointNumber, 3);
    EXPECT_EQ(items[3].PointNumber, 4);
}

TEST(GroupFeatureItems, GroupsInOrderOfTheirFirstMember) {
    kvr::PagedArray<LineFeatureItem> lines;
    const char* suffixes[] = {"a", "b", "A", "", "a"};
    for (int i = 1; i <= 5; ++i) {
        lines[i].DefIndex = i == 4 ? 2 : 1;
        lines[i].Suffix = suffixes[i - 1];
        lines[i].PointNumber = i;
    }
    // Line items group by definition and suffix with case ignored: (1, a) holds 1, 3 and 5, then
    // (1, b) holds 2, then (2, "") holds 4; groups follow the position of their first member.
    GroupLineFeatures(lines, 5);
    std::vector<int32_t> order;
    for (int i = 1; i <= 5; ++i) order.push_back(lines[i].PointNumber);
    EXPECT_EQ(order, (std::vector<int32_t>{1, 3, 5, 2, 4}));  // letter case of the suffix ignored

    kvr::PagedArray<PointFeatureItem> points;
    const int32_t def[] = {5, -3, 4, 5};
    for (int i = 1; i <= 4; ++i) {
        points[i].DefIndex = def[i - 1];
        points[i].LineDefIndex = i == 2 ? 5 : 0;
        points[i].PointNumber = i;
    }
    GroupPointFeatures(points, 4);
    order.clear();
    for (int i = 1; i <= 4; ++i) order.push_back(points[i].PointNumber);
    EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 4, 3}));  // a marker of line 5 shares the group of point code 5
}

}  // namespace
