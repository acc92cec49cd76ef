#pragma once
// The vector, matrix, quaternion and plane routines of the 3D code, in the
// device's own conventions: row vectors (p' = p × M, so in A × B the matrix A
// acts first), left-handed view and projection, depth 0 (near) to 1 (far).
// Everything is in Singles. The OpenGL device converts once, when it loads
// the matrices.
#include <optional>

#include "D3DTypes.h"

// Matrices.
D3DMATRIX D3DXMatrixIdentity();
D3DMATRIX D3DXMatrixMultiply(const D3DMATRIX& a, const D3DMATRIX& b);  // a × b
// The inverse, or nothing for a singular matrix; `determinant` receives the determinant when given.
std::optional<D3DMATRIX> D3DXMatrixInverse(const D3DMATRIX& m, float* determinant = nullptr);
D3DMATRIX D3DXMatrixTranspose(const D3DMATRIX& m);
D3DMATRIX D3DXMatrixScaling(float sx, float sy, float sz);
D3DMATRIX D3DXMatrixTranslation(float x, float y, float z);
D3DMATRIX D3DXMatrixRotationX(float angle);
D3DMATRIX D3DXMatrixRotationY(float angle);
D3DMATRIX D3DXMatrixRotationZ(float angle);
D3DMATRIX D3DXMatrixRotationAxis(const D3DVECTOR& axis, float angle);
D3DMATRIX D3DXMatrixRotationQuaternion(const D3DXQUATERNION& q);
// Roll about z first, then pitch about x, then yaw about y.
D3DMATRIX D3DXMatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
// Scaling about a centre with its own orientation, then rotation about a centre, then translation.
D3DMATRIX D3DXMatrixTransformation(const D3DVECTOR& scalingCentre, const D3DXQUATERNION& scalingRotation,
                                   const D3DVECTOR& scaling, const D3DVECTOR& rotationCentre,
                                   const D3DXQUATERNION& rotation, const D3DVECTOR& translation);
D3DMATRIX D3DXMatrixLookAtLH(const D3DVECTOR& eye, const D3DVECTOR& at, const D3DVECTOR& up);
D3DMATRIX D3DXMatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);

// Quaternions.
D3DXQUATERNION D3DXQuaternionIdentity();
// Rotation by `angle` about `axis`; a zero axis gives the identity.
D3DXQUATERNION D3DXQuaternionRotationAxis(const D3DVECTOR& axis, float angle);
// The rotation a matrix holds (its upper 3 × 3 part).
D3DXQUATERNION D3DXQuaternionRotationMatrix(const D3DMATRIX& m);
D3DXQUATERNION D3DXQuaternionMultiply(const D3DXQUATERNION& a, const D3DXQUATERNION& b);  // a first, then b
D3DXQUATERNION D3DXQuaternionNormalize(const D3DXQUATERNION& q);

// Vectors.
float D3DXVec3Length(const D3DVECTOR& v);
float D3DXVec3Dot(const D3DVECTOR& a, const D3DVECTOR& b);
D3DVECTOR D3DXVec3Add(const D3DVECTOR& a, const D3DVECTOR& b);
D3DVECTOR D3DXVec3Subtract(const D3DVECTOR& a, const D3DVECTOR& b);
D3DVECTOR D3DXVec3Scale(const D3DVECTOR& v, float s);
D3DVECTOR D3DXVec3Cross(const D3DVECTOR& a, const D3DVECTOR& b);
// Unit vector; the zero vector stays zero.
D3DVECTOR D3DXVec3Normalize(const D3DVECTOR& v);
// (x, y, z, 1) × m.
D3DXVECTOR4 D3DXVec3Transform(const D3DVECTOR& v, const D3DMATRIX& m);
// (x, y, z, 1) × m divided by its w (left undivided when w is 0).
D3DVECTOR D3DXVec3TransformCoord(const D3DVECTOR& v, const D3DMATRIX& m);
// (x, y, z, 0) × m: a direction, without the translation.
D3DVECTOR D3DXVec3TransformNormal(const D3DVECTOR& v, const D3DMATRIX& m);
// Screen point (pixels within the viewport, depth 0 to 1) to world point through
// the viewport, projection, view and world; nothing when they cannot be inverted.
std::optional<D3DVECTOR> D3DXVec3Unproject(const D3DVECTOR& screen, const D3DVIEWPORT8& viewport,
                                           const D3DMATRIX& projection, const D3DMATRIX& view,
                                           const D3DMATRIX& world);
// World point to screen point (pixels, depth 0 to 1).
D3DVECTOR D3DXVec3Project(const D3DVECTOR& v, const D3DVIEWPORT8& viewport, const D3DMATRIX& projection,
                          const D3DMATRIX& view, const D3DMATRIX& world);

// Planes.
// The plane through three points, its normal (b − a) × (c − a) made unit.
D3DXPLANE D3DXPlaneFromPoints(const D3DVECTOR& a, const D3DVECTOR& b, const D3DVECTOR& c);
// Where the line through a and b meets the plane; nothing when the line runs parallel to it.
std::optional<D3DVECTOR> D3DXPlaneIntersectLine(const D3DXPLANE& plane, const D3DVECTOR& a, const D3DVECTOR& b);
float D3DXPlaneDotCoord(const D3DXPLANE& plane, const D3DVECTOR& v);
