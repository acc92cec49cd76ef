#pragma once
// What the foundation asks of the background models: the level of a model's
// triangulation at a point. The background-model subsystem holds the models
// and puts them here; the delimited text table reads them to keep only the
// records that lie on a model. Program-wide state, emptied for each test.
#include <cstdint>
#include <memory>
#include <vector>

class BackgroundLevelModel {
public:
    virtual ~BackgroundLevelModel() = default;
    // The level at (X, Y) of the model's triangulation; -999 when the model
    // holds no triangles or the point lies in none of them. With dipit true
    // and a triangle found, the level less the value the model keeps for
    // that triangle's surface.
    virtual double CalcLevel(double& X, double& Y, bool& dipit) = 0;
};

namespace BackgroundModelLevels {

// Element n (1 to BackgroundModelCount) is background model n; element 0 is unused.
extern std::vector<std::shared_ptr<BackgroundLevelModel>> BackgroundModels;
extern int16_t BackgroundModelCount;

// Model number n, or null when n is not a model the array holds.
BackgroundLevelModel* find(int32_t n);

}  // namespace BackgroundModelLevels
