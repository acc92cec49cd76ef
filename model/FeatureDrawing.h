#pragma once
// What a model asks of its line and point feature objects: draw flat, draw in
// 3D, and let go of what they hold when the model ends. The feature classes
// implement it.
class DrawableFeature {
public:
    virtual ~DrawableFeature() = default;
    virtual void render2D() = 0;
    virtual void render3D() = 0;
    virtual void killMe() = 0;
};
