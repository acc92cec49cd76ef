#pragma once
// The corner axis indicator of a display: three arrows near the lower-left
// corner of the view, turned with the models' rotation, showing the survey's
// directions as the view shows them: red up (+z), green north (+y) and blue
// east. The relative frame mirrors x (x grows to the west), so east is −x.
// It draws under a perspective of its own (vertical field π/4, aspect client
// width ÷ client height, planes 1 and 100000), which it puts back when done;
// the world transform is left as its last arrow set it.
//
// The arrows stand in front of the eye on the ray through a point inset from
// the corner, at the distance that makes an arrow ArrowPixels long on the
// screen, so they keep their size in pixels and stay inside the window
// whatever its size and the model's size.
#include <functional>
#include <memory>

#include <QSize>

#include "D3DTypes.h"

class D3DXMesh;
class Direct3DDevice8;

namespace AxisIndicator {

inline constexpr int CornerInset = 60;     // pixels from the left and bottom edges
inline constexpr float ArrowLength = 0.8f;
inline constexpr int ArrowPixels = 36;     // an arrow across the view, on the screen

// The arrows' distance from the eye for a client area of this height.
float distanceFor(QSize client);

// An arrow along +z from the origin: a shaft and a head, `length` long.
std::shared_ptr<D3DXMesh> makeArrow(std::shared_ptr<Direct3DDevice8> device, float length, float radius);

// The rotation of a matrix without its translation (through its quaternion).
D3DMATRIX rotationPart(const D3DMATRIX& m);

// The materials of the three arrows, in drawing order.
D3DMATERIAL8 arrowMaterial(float r, float g, float b);

// Runs one step of the drawing; false when the drawing must stop.
using Step = std::function<bool(const std::function<void()>&)>;

// Draws the indicator for the models' rotation into a client area of this
// size: the second mesh red, the first green, the second again blue.
void draw(Direct3DDevice8& device, const D3DMATRIX& rotation, QSize client, const D3DXMesh& first,
          const D3DXMesh& second, const Step& step);

}  // namespace AxisIndicator
