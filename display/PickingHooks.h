#pragma once
// Gives the models what they ask of the displays for picking and marking
// points: the current display's eye in the models' frame. Making a display
// installs it.
namespace DirectXMod {
void installPickingHooks();
}
