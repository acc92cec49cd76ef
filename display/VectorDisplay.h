#pragma once
// A small axis indicator in a picture box of its own: three arrows along x,
// y and z with the letters "X", "Y" and "Z", turned by the rotation of a view
// it is given. It has its own 3D device. A window that wants one beside a 3D
// view calls InitializeVectorDisp once with the picture box and then
// renderVectorDisp with the view's matrix whenever that view turns; only the
// matrix's rotation counts, not its translation.
#include <QFont>
#include <memory>

#include "D3DTypes.h"

class D3DWindow;
class D3DX8;
class D3DXMesh;
class Direct3D8;
class Direct3DDevice8;
class DirectX8;

class VectorDisplay {
public:
    // Sets the display up on the picture box, whose font (at 20 points) makes
    // the letters. An error reaches the caller.
    void InitializeVectorDisp(D3DWindow& renderTarget, const QFont& font = QFont());
    // Draws one frame whose axes carry the rotation part of the matrix. A step
    // that fails is reported under "Render Vector Disp".
    void renderVectorDisp(const D3DMATRIX& rotation);

    std::shared_ptr<Direct3DDevice8> device() const { return device_; }
    const D3DMATRIX& viewMatrix() const { return view_; }
    const D3DMATRIX& projectionMatrix() const { return projection_; }

private:
    D3DWindow* target_ = nullptr;
    std::shared_ptr<DirectX8> dx8_;
    std::shared_ptr<Direct3D8> d3d8_;
    std::shared_ptr<D3DX8> d3dx8_;
    std::shared_ptr<Direct3DDevice8> device_;
    D3DMATRIX view_{}, projection_{};
    std::shared_ptr<D3DXMesh> shaft_, head_, letterX_, letterY_, letterZ_;
};
