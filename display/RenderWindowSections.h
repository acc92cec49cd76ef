#pragma once
// The cross-section tool worked by mouse in a render window: the steps that
// end a press and a move. They act while the current display's section mode
// is on and the interaction mode's value is 0 (whatever its kind). The first
// press on a model sets the start, and the end then follows the pointer
// until a press fixes it; a later press on a model takes hold of the nearer
// end in plan (a tie takes the end), which follows the pointer until the next
// press, anywhere, fixes it. The section is drawn into the picture each time
// an end moves. Presses and moves off every model change nothing, except a
// press that fixes a following end.
#include <cstdint>

class RenderWindowLogic;
namespace kvr::plan {
class PictureBox;
}

namespace RenderWindowSections {

void pressStep(RenderWindowLogic& window, kvr::plan::PictureBox& picture, float x, float y);
// `buttons`: the sum of the buttons held (1 left, 2 right, 4 middle); an end
// moves only while none is held.
void moveStep(RenderWindowLogic& window, kvr::plan::PictureBox& picture, int buttons, float x, float y);

}  // namespace RenderWindowSections
