#include <gtest/gtest.h>

#include <memory>

#include "CollectionHelper.h"
#include "RtError.h"
#include "TestSupport.h"

using kvr::test::ui;

namespace {

// An object with a default value.
class Named : public kvr::Object {
public:
    std::optional<kvr::rt::Variant> defaultValue() const override { return kvr::rt::Variant("name"); }
};

// An object whose default value fails with a given error the first `failures` times.
class Failing : public kvr::Object {
public:
    Failing(int number, int failures) : number_(number), failures_(failures) {}
    std::optional<kvr::rt::Variant> defaultValue() const override {
        if (failures_-- > 0) kvr::rt::raise(number_);
        return kvr::rt::Variant(1);
    }

private:
    int number_;
    mutable int failures_;
};

}  // namespace

TEST(IsInCollection, KeysObjectsAndValues) {
    KeyedCollection cells;
    cells.Add("f", "col 3 row 2");
    cells.Add(std::make_shared<kvr::Object>(), "plain object");
    cells.Add(std::make_shared<Named>(), "named");
    struct Case {
        const char* key;
        bool objectFlag;
        bool found;
    } cases[] = {
        {"col 3 row 2", false, true},
        {"COL 3 ROW 2", false, true},  // keys ignore letter case
        {"col 4 row 2", false, false},
        {"plain object", true, true},
        {"plain object", false, false},  // an object without a default value, fetched as a value
        {"named", false, true},
        {"named", true, true},
    };
    for (const auto& c : cases) EXPECT_EQ(CollectionHelper::IsInCollection(c.key, &cells, c.objectFlag), c.found) << c.key;
    EXPECT_FALSE(CollectionHelper::IsInCollection("col 3 row 2", nullptr, false));
    EXPECT_TRUE(ui().shown().empty());
}

TEST(IsInCollection, OtherFailuresAreReportedAndAnswered) {
    KeyedCollection c;
    c.Add("text", "plain");
    c.Add(std::make_shared<Failing>(57, 1), "retry");
    c.Add(std::make_shared<Failing>(58, 5), "ignore");

    // A plain value fetched as an object: a stop box, which leaves.
    EXPECT_FALSE(CollectionHelper::IsInCollection("plain", &c, true));
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].title, "Error in Accessing Collection");

    ui().queueAnswer(kvr::ui::vbRetry);  // fetched again, then found
    EXPECT_TRUE(CollectionHelper::IsInCollection("retry", &c, false));
    ui().queueAnswer(kvr::ui::vbIgnore);  // continue: taken as found
    EXPECT_TRUE(CollectionHelper::IsInCollection("ignore", &c, false));
    ui().queueAnswer(kvr::ui::vbAbort);
    EXPECT_FALSE(CollectionHelper::IsInCollection("ignore", &c, false));
    EXPECT_EQ(ui().shown().size(), 4u);
}

TEST(KeyedCollection, OrderDuplicatesAndRemoval) {
    KeyedCollection c;
    c.Add(1, "a");
    c.Add(2);
    c.Add(3, "C");
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.Item(2).plain().toNumber(), 2);
    EXPECT_EQ(c.Item("c").plain().toNumber(), 3);
    EXPECT_THROW(c.Add(4, "A"), kvr::rt::Error);
    c.Remove("a");
    EXPECT_EQ(c.Item(1).plain().toNumber(), 2);
    EXPECT_EQ(c.Item("C").plain().toNumber(), 3);
    EXPECT_FALSE(c.hasKey("a"));
    try {
        c.Item("a");
        FAIL();
    } catch (const kvr::rt::Error& e) {
        EXPECT_EQ(e.number(), 5);
    }
}
