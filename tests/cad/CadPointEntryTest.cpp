// Points entering a record several at a time: the lists, their sizes and
// the point count are what entering them one at a time gives, from every
// starting state a converter leaves a record in.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Mod_DWG.h"

namespace {

// Every value the record reads back, with the list sizes.
void expectSamePoints(const Mod_DWG& got, const Mod_DWG& want, const std::string& what) {
    EXPECT_EQ(got.NoPoints, want.NoPoints) << what;
    EXPECT_EQ(got.All_X_Data(), want.All_X_Data().vector()) << what;
    EXPECT_EQ(got.All_Y_Data(), want.All_Y_Data().vector()) << what;
    EXPECT_EQ(got.All_Z_Data(), want.All_Z_Data().vector()) << what;
}

}  // namespace

TEST(CadPointEntry, ManyAtOnceReadAsOneAtATimeFromEveryStart) {
    // How the record stands before the points come.
    enum Start { Fresh, Sized, SizedSmall, Written, UnevenLists, InArena, InArenaSized };
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(-1e6, 1e6);
    std::uniform_int_distribution<int> runs(1, 4), run(0, 40), sized(0, 30);
    kvr::cad::CadPointArenaRef arena;
    for (int round = 0; round < 400; ++round) {
        const Start start = Start(round % 7);
        Mod_DWG one, many;
        const int32_t n = sized(rng);
        for (Mod_DWG* r : {&one, &many}) {
            if (start == InArena || start == InArenaSized) r->placePointsIn(arena.get());
            if (start == Sized || start == InArenaSized) r->sizePointLists(n);
            if (start == SizedSmall) r->sizePointLists(0);
            if (start == Written) {
                r->sizePointLists(2);
                r->appendPoint(1, 2, 3);
            }
            if (start == UnevenLists) {
                // Lists of different sizes: values past a list's end are not kept.
                r->setAll_X_Data({0, 1, 2});
                r->setAll_Y_Data(std::vector<double>(size_t(n) + 1, 5.0));
                r->setAll_Z_Data({});
            }
        }
        const int count = runs(rng);
        for (int k = 0; k < count; ++k) {
            std::vector<double> xyz(size_t(3 * run(rng)));
            for (double& v : xyz) v = value(rng);
            for (size_t i = 0; i < xyz.size(); i += 3) one.appendPoint(xyz[i], xyz[i + 1], xyz[i + 2]);
            many.appendPoints(xyz.data(), xyz.size() / 3);
        }
        expectSamePoints(many, one, "round " + std::to_string(round) + ", start " + std::to_string(int(start)));
        // What a finished record keeps, and its copies, read the same.
        one.fitPoints();
        many.fitPoints();
        const Mod_DWG copy = many;
        expectSamePoints(copy, one, "copy, round " + std::to_string(round));
    }
}
