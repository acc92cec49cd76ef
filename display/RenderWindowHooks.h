#pragma once
// What a render window hands to work that belongs to other parts of the
// program, each registered by its own part at start-up and empty until then:
// - pointMenu: the right-button menu on the nearest surveyed point; true when
//   the press ends there (with none the press goes on to the section step);
// - sectionPress, sectionMove: the cross-section steps that end a press and a
//   move (buttons as the move reports them);
// - changeSurface: a left press in "Change Surface" mode (the change-surface
//   dialog takes the focus and the triangle under the pointer changes);
// - unloadFeatureEditor, unloadDefaultFeatureAttributes: what a window's
//   unload ends before its display goes;
// - drawSections: redraws a display's sections in the main window's section
//   picture when its window is activated with the picture open.
// Program state resets clear them.
#include <functional>

class DXDisplay;
class RenderWindowLogic;

struct RenderWindowHooks {
    std::function<bool(RenderWindowLogic& window, float x, float y)> pointMenu;
    std::function<void(RenderWindowLogic& window, int button, float x, float y)> sectionPress;
    std::function<void(RenderWindowLogic& window, int buttons, float x, float y)> sectionMove;
    std::function<void(RenderWindowLogic& window, float x, float y)> changeSurface;
    std::function<void(RenderWindowLogic& window)> unloadFeatureEditor;
    std::function<void()> unloadDefaultFeatureAttributes;
    std::function<void(DXDisplay& display)> drawSections;
};

RenderWindowHooks& renderWindowHooks();
