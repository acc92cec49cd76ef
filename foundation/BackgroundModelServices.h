#pragma once
// What the lower layers ask of the background models and of the section box:
// the level of a background model at a plan position, the program-wide list
// of background models, and the distance of a point along a box. The
// background model and the box derive from these interfaces; the model
// loader's module owns the list, which the background model code fills.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvr {

// The calls that reach a background model (KVRBackgroundModel) from below.
class KVRBackgroundModelInterface {
public:
    virtual ~KVRBackgroundModelInterface() = default;
    // The level at (X, Y) of the model's triangulation; -999 when the model
    // holds no triangles or the point lies in none of them. With dipit true
    // and a triangle found, the level less the dip of that triangle's surface.
    // Reports no failure of its own.
    virtual double CalcLevel(double X, double Y, bool dipit) = 0;
    // The model's file name.
    virtual std::string Name() const = 0;
};

// The call that reaches a section box (KVRMultiPurposeBox) from below.
class KVRMultiPurposeBoxInterface {
public:
    virtual ~KVRMultiPurposeBoxInterface() = default;
    // The signed distance from the box's start point, along the line towards
    // its end point, to the foot of the perpendicular from (x, y).
    virtual void DistanceAlong(double x, double y, double& distance) = 0;
};

namespace BackgroundModelServices {

// BackgroundModels(1 to BackgroundModelCount): the program-wide list of
// background models. Empty until the background model code adds models;
// emptied by the reset between tests.
std::vector<std::shared_ptr<KVRBackgroundModelInterface>>& backgroundModelList();
// The number of background models in the list.
int16_t BackgroundModelCount();
// Background model n (from 1); a number the list does not hold raises
// subscript error 9.
KVRBackgroundModelInterface& BackgroundModels(int32_t n);

}  // namespace BackgroundModelServices

}  // namespace kvr
