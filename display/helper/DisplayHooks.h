#pragma once
// What the device routines ask of the display, which is built above them:
// the display registers its handlers at start-up.
// - fatalDeviceError: what happens after the user abandoned a device error
//   (DirectXMod.fatalDeviceError); nothing until one is registered.
// - rebuildScene: sets the scene of the display shown in a window again after
//   its device was reset (the window's display's InitScene, keeping the camera);
//   nothing until one is registered.
// Program state resets clear both.
#include <functional>

class D3DWindow;

namespace DisplayHooks {

void setFatalDeviceError(std::function<void()> handler);
void fatalDeviceError();

void setSceneRebuilder(std::function<void(D3DWindow&)> rebuilder);
void rebuildScene(D3DWindow& window);

}  // namespace DisplayHooks
