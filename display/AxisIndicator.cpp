#include "AxisIndicator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "D3DXMath.h"
#include "D3DXMesh.h"
#include "D3DXShapes.h"
#include "Direct3DDevice8.h"

namespace AxisIndicator {

namespace {
constexpr float Pi = std::numbers::pi_v<float>;

void append(MeshGeometry& to, const MeshGeometry& part, float zShift) {
    const auto base = uint32_t(to.vertices.size());
    for (LitVertex v : part.vertices) {
        v.z += zShift;
        to.vertices.push_back(v);
    }
    for (uint32_t i : part.indices) to.indices.push_back(base + i);
}
}  // namespace

std::shared_ptr<D3DXMesh> makeArrow(std::shared_ptr<Direct3DDevice8> device, float length, float radius) {
    const float shaft = length * 0.7f, head = length - shaft;
    MeshGeometry arrow;
    append(arrow, cylinderGeometry(radius, radius, shaft, 12, 1), shaft / 2);
    append(arrow, cylinderGeometry(radius * 2.5f, 0, head, 12, 1), shaft + head / 2);
    return std::make_shared<D3DXMesh>(std::move(device), "arrow", std::move(arrow.vertices), std::move(arrow.indices));
}

float distanceFor(QSize client) {
    // At distance d the view is 2·d·tan(π/8) units high over the client's
    // height in pixels; a head-on arrow's tip stays clear of the near plane.
    const float d = ArrowLength * float(client.height()) / (2.0f * std::tan(Pi / 8) * float(ArrowPixels));
    return std::max(d, 2.0f + ArrowLength);
}

D3DMATRIX rotationPart(const D3DMATRIX& m) {
    return D3DXMatrixRotationQuaternion(D3DXQuaternionNormalize(D3DXQuaternionRotationMatrix(m)));
}

D3DMATERIAL8 arrowMaterial(float r, float g, float b) {
    D3DMATERIAL8 m;
    m.Diffuse = D3DCOLORVALUE{r, g, b, 1};
    m.Ambient = m.Diffuse;
    return m;
}

void draw(Direct3DDevice8& dev, const D3DMATRIX& rotation, QSize client, const D3DXMesh& first,
          const D3DXMesh& second, const Step& step) {
    if (client.width() <= 0 || client.height() <= 0) return;
    D3DMATRIX view{}, kept{};
    D3DVIEWPORT8 viewport{};
    if (!step([&] {
            view = dev.GetTransform(D3DTS_VIEW);
            kept = dev.GetTransform(D3DTS_PROJECTION);
            viewport = dev.GetViewport();
        }))
        return;
    const D3DMATRIX own =
        D3DXMatrixPerspectiveFovLH(Pi / 4, float(client.width()) / float(client.height()), 1.0f, 100000.0f);
    D3DMATRIX m = D3DXMatrixIdentity();
    if (!step([&] {
            // The ray through the inset corner point, from the near to the far plane.
            const float x = float(viewport.X) + CornerInset, y = float(viewport.Y + viewport.Height) - CornerInset;
            const D3DMATRIX identity = D3DXMatrixIdentity();
            const auto nearPoint = D3DXVec3Unproject(D3DVECTOR{x, y, 0}, viewport, own, view, identity);
            const auto farPoint = D3DXVec3Unproject(D3DVECTOR{x, y, 1}, viewport, own, view, identity);
            if (!nearPoint || !farPoint) return;
            const D3DVECTOR dir = D3DXVec3Normalize(D3DXVec3Subtract(*farPoint, *nearPoint));
            const D3DVECTOR at = D3DXVec3Add(*nearPoint, D3DXVec3Scale(dir, distanceFor(client) - 1.0f));
            m = D3DXMatrixMultiply(rotationPart(rotation), D3DXMatrixTranslation(at.x, at.y, at.z));
        }))
        return;
    if (!step([&] { dev.SetTransform(D3DTS_PROJECTION, own); })) return;
    if (!step([&] { dev.SetTexture(0, nullptr); })) return;
    struct Arrow {
        const D3DXMesh& mesh;
        D3DMATRIX turn;
        D3DMATERIAL8 material;
    };
    // Each arrow is made along +z: pitch −π/2 turns it to +y (north), yaw
    // −π/2 to −x (east in the mirrored relative frame).
    const Arrow arrows[] = {
        {second, D3DXMatrixIdentity(), arrowMaterial(1, 0, 0)},
        {first, D3DXMatrixRotationYawPitchRoll(0, -Pi / 2, 0), arrowMaterial(0, 1, 0)},
        {second, D3DXMatrixRotationYawPitchRoll(-Pi / 2, 0, 0), arrowMaterial(0, 0, 1)},
    };
    for (const Arrow& a : arrows) {
        if (!step([&] { dev.SetMaterial(a.material); })) break;
        if (!step([&] { dev.SetTransform(D3DTS_WORLD, D3DXMatrixMultiply(a.turn, m)); })) break;
        if (!step([&] { a.mesh.DrawSubset(0); })) break;
    }
    step([&] { dev.SetTransform(D3DTS_PROJECTION, kept); });
}

}  // namespace AxisIndicator
