#pragma once
// The root object of the 3D layer. Direct3DCreate gives a new Direct3D object
// of the installed kind: the OpenGL one, unless a test installed another
// (the recording one); the choice goes back to OpenGL when program state is reset.
#include <functional>
#include <memory>

class Direct3D8;

class DirectX8 {
public:
    std::shared_ptr<Direct3D8> Direct3DCreate();

    using Factory = std::function<std::shared_ptr<Direct3D8>()>;
    // Installs the maker of Direct3D objects; an empty one restores OpenGL.
    static void setDirect3DFactory(Factory factory);
};
