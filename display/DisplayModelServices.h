#pragma once
// What a display asks of its models beyond building and drawing them, where
// that work belongs to the model's own picking, feature ordering and line
// features and registers itself at start-up:
// - picking: the point of a model's drawn triangles under a pixel: the
//   model's own PickPoint unless a stand-in is registered (tests register
//   models that answer as they are told);
// - feature ordering: a model's point features put in order of distance from
//   the eye (the model's sortFeatures); with none registered nothing is reordered;
// - the measurement line: a line from a first measured point to the pointer
//   (a line feature drawn flat); with none registered no line is drawn.
// Program state resets clear them.
#include <cstdint>
#include <functional>
#include <memory>

#include "D3DTypes.h"

class Direct3DDevice8;
class KVRModel;

namespace DisplayModelServices {

// The model's answer to a pick: the hit point in the display's relative frame,
// the hit triangle (its number in the vertex data, from 1; 0 for none), the
// model triangle under it and the distance from the near end of the view ray.
struct PickResult {
    D3DVECTOR point;
    int32_t triangle = 0;
    int32_t originalTriangle = 0;
    double distance = 0;
};
// Arguments: the model, the display's model matrix and translation matrix
// (taking part only when useRotation), the pixel, and whether the hit triangle
// is kept highlighted.
using Picker = std::function<PickResult(KVRModel& model, const D3DMATRIX& modelMatrix, const D3DMATRIX& panMatrix,
                                        float x, float y, bool useRotation, bool showTriangle)>;
void setPicker(Picker picker);
PickResult PickPoint(KVRModel& model, const D3DMATRIX& modelMatrix, const D3DMATRIX& panMatrix, float x, float y,
                     bool useRotation, bool showTriangle);

using FeatureSorter = std::function<void(KVRModel& model, const D3DVECTOR& eye)>;
void setFeatureSorter(FeatureSorter sorter);
void sortFeatures(KVRModel& model, const D3DVECTOR& eye);

// A line drawn by the frame with the device's current world transform.
class MeasurementLine {
public:
    virtual ~MeasurementLine() = default;
    virtual void renderLine() = 0;
};
// Builds the flat line between two points of the relative frame, colour 0,
// no texture, scaled to the next point.
using LineBuilder = std::function<std::shared_ptr<MeasurementLine>(std::shared_ptr<Direct3DDevice8> device,
                                                                   const D3DVECTOR& from, const D3DVECTOR& to)>;
void setLineBuilder(LineBuilder builder);
std::shared_ptr<MeasurementLine> buildLine(std::shared_ptr<Direct3DDevice8> device, const D3DVECTOR& from,
                                           const D3DVECTOR& to);

}  // namespace DisplayModelServices
