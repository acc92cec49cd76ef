#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "CList.h"
#include "RtError.h"
#include "TestSupport.h"

using kvr::test::errorNumberOf;

using kvr::Value;

namespace {

std::string textOf(const CList& list) { return list.str(); }

}  // namespace

TEST(CList, CapacityDoublesAndNeverShrinks) {
    struct Step {
        std::function<void(CList&)> act;
        int32_t length, size;
    };
    CList list;
    EXPECT_EQ(list.length(), 0);
    EXPECT_EQ(list.Size(), 1);
    const Step steps[] = {
        {[](CList& l) { l.Add(1); }, 1, 1},
        {[](CList& l) { l.Add(2); }, 2, 2},
        {[](CList& l) { l.Add(3); }, 3, 4},
        {[](CList& l) { l.Add(4); }, 4, 4},
        {[](CList& l) { l.Add(5); }, 5, 8},
        {[](CList& l) { l.removeLast(); }, 4, 8},
        {[](CList& l) { l.setItem(-1, "last"); }, 4, 8},  // negative index: length unchanged
        {[](CList& l) { l.setItem(2, "mid"); }, 4, 8},    // below length − 1: length unchanged
        {[](CList& l) { l.setItem(20, 9); }, 21, 32},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i].act(list);
        EXPECT_EQ(list.length(), steps[i].length);
        EXPECT_EQ(list.Size(), steps[i].size);
    }
    EXPECT_EQ(list.item(3).plain().text(), "last");
    EXPECT_EQ(list.item(2).plain().text(), "mid");
    EXPECT_TRUE(list.item(10).isEmpty());
    EXPECT_EQ(list.item(-1).plain().toNumber(), 9);
}

TEST(CList, StoringFarBeyondTheEndLeavesEmptySlots) {
    CList list;
    list.setItem(10, "x");
    EXPECT_EQ(list.Size(), 16);
    EXPECT_EQ(list.length(), 11);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(list.item(i).isEmpty()) << i;
    EXPECT_EQ(textOf(list), "[, , , , , , , , , , x]");
    // Past length but inside the capacity: what the slot holds.
    EXPECT_TRUE(list.item(15).isEmpty());
    EXPECT_EQ(errorNumberOf([&] { list.item(16); }), 9);
}

TEST(CList, NegativeIndicesCountFromTheEnd) {
    CList list;
    list.Init(1, 2, 3);
    struct Case {
        int32_t index;
        double value;
    } cases[] = {{-1, 3}, {-2, 2}, {-3, 1}, {0, 1}, {2, 3}};
    for (const auto& c : cases) EXPECT_EQ(list.item(c.index).plain().toNumber(), c.value) << c.index;
    EXPECT_EQ(errorNumberOf([&] { list.item(-4); }), 9);
    EXPECT_EQ(errorNumberOf([&] { list.setItem(-4, 0); }), 9);
}

TEST(CList, InsertBeforeAnIndex) {
    struct Case {
        int32_t index;
        std::vector<Value> values;
        std::string text;
        int32_t length;
    } cases[] = {
        {1, {7, 8}, "[1, 7, 8, 2, 3]", 5},
        {-1, {9}, "[1, 2, 3, 9]", 4},
        {-2, {9}, "[1, 2, 9, 3]", 4},
        {0, {0}, "[0, 1, 2, 3]", 4},
        {3, {4, 5}, "[1, 2, 3, 4, 5]", 5},
        {5, {6}, "[1, 2, 3, , , 6]", 6},  // past the end: empty slots between
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CList list;
        list.Init(1, 2, 3);
        EXPECT_EQ(&list.insert(c.index, c.values), &list);
        EXPECT_EQ(textOf(list), c.text);
        EXPECT_EQ(list.length(), c.length);
    }
    CList list;
    list.Init(1);
    EXPECT_EQ(errorNumberOf([&] { list.insert(0, {}); }), 9);
}

TEST(CList, TextFormOfNestedValuesAndObjects) {
    auto inner = std::make_shared<CList>();
    inner->Add(5);
    CList list;
    EXPECT_EQ(&list.Add("a").Add("b").Add(inner), &list);
    EXPECT_EQ(textOf(list), "[a, b, [5]]");
    // The inner list is shared, not copied.
    inner->Add(6);
    EXPECT_EQ(textOf(list), "[a, b, [5, 6]]");

    CList mixed;
    mixed.Init(1.5, Value::nothing(), Value::array({1, 2, 3}), -0.25, "");
    EXPECT_EQ(textOf(mixed), "[1.5, (), [1, 2, 3], -0.25, ]");

    CList empty;
    EXPECT_EQ(errorNumberOf([&] { empty.str(); }), 9);
    EXPECT_EQ(errorNumberOf([&] { empty.removeLast(); }), 9);
    CList withUndimensioned;
    withUndimensioned.Add(Value::array({}));
    EXPECT_EQ(errorNumberOf([&] { withUndimensioned.str(); }), 9);
    CList withPlainObject;
    withPlainObject.Add(std::make_shared<kvr::Object>());
    EXPECT_EQ(errorNumberOf([&] { withPlainObject.str(); }), 438);
}

TEST(CList, RemoveLastAndTheStorageCopy) {
    CList list;
    list.Init(1, 2, 3);
    const Value last = list.removeLast();
    EXPECT_EQ(last.plain().toNumber(), 3);
    EXPECT_EQ(list.length(), 2);
    EXPECT_EQ(list.Size(), 4);
    EXPECT_TRUE(list.item(2).isObject());
    EXPECT_EQ(list.item(2).object(), nullptr);

    CList three;
    three.Init("x", "y", "z");
    const auto storage = three.arr();
    ASSERT_EQ(storage.size(), 4u);
    EXPECT_EQ(storage[2].plain().text(), "z");
    EXPECT_TRUE(storage[3].isEmpty());
}
