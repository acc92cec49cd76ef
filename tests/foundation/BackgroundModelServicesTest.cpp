#include <gtest/gtest.h>

#include "BackgroundModelServices.h"
#include "RtError.h"

namespace bms = kvr::BackgroundModelServices;

namespace {
class FlatGround : public kvr::KVRBackgroundModelInterface {
public:
    double CalcLevel(double X, double Y, bool dipit) override { return X > 0 ? 12.5 - (dipit ? 1.5 : 0) : -999; }
    std::string Name() const override { return "/job/ground.gpf"; }
};
}  // namespace

TEST(BackgroundModelServices, ListHoldsModelsFromOneAndRefusesOtherNumbers) {
    EXPECT_EQ(bms::BackgroundModelCount(), 0);
    EXPECT_THROW(bms::BackgroundModels(1), kvr::rt::Error);
    bms::backgroundModelList().push_back(std::make_shared<FlatGround>());
    EXPECT_EQ(bms::BackgroundModelCount(), 1);
    EXPECT_EQ(bms::BackgroundModels(1).CalcLevel(5, 5, false), 12.5);
    EXPECT_EQ(bms::BackgroundModels(1).CalcLevel(5, 5, true), 11);
    for (int32_t n : {0, 2, -1}) {
        try {
            bms::BackgroundModels(n);
            ADD_FAILURE() << n;
        } catch (const kvr::rt::Error& e) {
            EXPECT_EQ(e.number(), 9);
        }
    }
}
