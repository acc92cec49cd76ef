#include "D3DXMath.h"

#include <cmath>

D3DMATRIX D3DXMatrixIdentity() {
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
    return r;
}

D3DMATRIX D3DXMatrixMultiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

std::optional<D3DMATRIX> D3DXMatrixInverse(const D3DMATRIX& src, float* determinant) {
    // Gauss-Jordan elimination with partial pivoting, in double.
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = src.m[i][j];
            a[i][j + 4] = (i == j) ? 1.0 : 0.0;
        }
    double det = 1.0;
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        if (a[pivot][col] == 0.0) {
            if (determinant) *determinant = 0.0f;
            return std::nullopt;
        }
        if (pivot != col) {
            for (int j = 0; j < 8; ++j) std::swap(a[pivot][j], a[col][j]);
            det = -det;
        }
        const double p = a[col][col];
        det *= p;
        for (int j = 0; j < 8; ++j) a[col][j] /= p;
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            const double f = a[r][col];
            if (f == 0.0) continue;
            for (int j = 0; j < 8; ++j) a[r][j] -= f * a[col][j];
        }
    }
    if (determinant) *determinant = static_cast<float>(det);
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = static_cast<float>(a[i][j + 4]);
    return r;
}

D3DMATRIX D3DXMatrixTranspose(const D3DMATRIX& m) {
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m.m[j][i];
    return r;
}

D3DMATRIX D3DXMatrixScaling(float sx, float sy, float sz) {
    D3DMATRIX r;
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    r.m[2][2] = sz;
    r.m[3][3] = 1.0f;
    return r;
}

D3DMATRIX D3DXMatrixTranslation(float x, float y, float z) {
    D3DMATRIX r = D3DXMatrixIdentity();
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

D3DMATRIX D3DXMatrixRotationX(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    D3DMATRIX r = D3DXMatrixIdentity();
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    return r;
}

D3DMATRIX D3DXMatrixRotationY(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    D3DMATRIX r = D3DXMatrixIdentity();
    r.m[0][0] = c;
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    return r;
}

D3DMATRIX D3DXMatrixRotationZ(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    D3DMATRIX r = D3DXMatrixIdentity();
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

D3DMATRIX D3DXMatrixRotationQuaternion(const D3DXQUATERNION& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    D3DMATRIX r = D3DXMatrixIdentity();
    r.m[0][0] = 1 - 2 * (y * y + z * z);
    r.m[0][1] = 2 * (x * y + z * w);
    r.m[0][2] = 2 * (x * z - y * w);
    r.m[1][0] = 2 * (x * y - z * w);
    r.m[1][1] = 1 - 2 * (x * x + z * z);
    r.m[1][2] = 2 * (y * z + x * w);
    r.m[2][0] = 2 * (x * z + y * w);
    r.m[2][1] = 2 * (y * z - x * w);
    r.m[2][2] = 1 - 2 * (x * x + y * y);
    return r;
}

D3DMATRIX D3DXMatrixRotationAxis(const D3DVECTOR& axis, float angle) {
    return D3DXMatrixRotationQuaternion(D3DXQuaternionRotationAxis(axis, angle));
}

D3DMATRIX D3DXMatrixRotationYawPitchRoll(float yaw, float pitch, float roll) {
    return D3DXMatrixMultiply(D3DXMatrixMultiply(D3DXMatrixRotationZ(roll), D3DXMatrixRotationX(pitch)),
                              D3DXMatrixRotationY(yaw));
}

D3DMATRIX D3DXMatrixTransformation(const D3DVECTOR& sc, const D3DXQUATERNION& scalingRotation,
                                   const D3DVECTOR& scaling, const D3DVECTOR& rc, const D3DXQUATERNION& rotation,
                                   const D3DVECTOR& t) {
    const D3DMATRIX sr = D3DXMatrixRotationQuaternion(scalingRotation);
    const D3DMATRIX srInv = D3DXMatrixInverse(sr).value_or(D3DXMatrixTranspose(sr));
    D3DMATRIX m = D3DXMatrixTranslation(-sc.x, -sc.y, -sc.z);
    m = D3DXMatrixMultiply(m, srInv);
    m = D3DXMatrixMultiply(m, D3DXMatrixScaling(scaling.x, scaling.y, scaling.z));
    m = D3DXMatrixMultiply(m, sr);
    m = D3DXMatrixMultiply(m, D3DXMatrixTranslation(sc.x, sc.y, sc.z));
    m = D3DXMatrixMultiply(m, D3DXMatrixTranslation(-rc.x, -rc.y, -rc.z));
    m = D3DXMatrixMultiply(m, D3DXMatrixRotationQuaternion(rotation));
    m = D3DXMatrixMultiply(m, D3DXMatrixTranslation(rc.x, rc.y, rc.z));
    return D3DXMatrixMultiply(m, D3DXMatrixTranslation(t.x, t.y, t.z));
}

D3DMATRIX D3DXMatrixLookAtLH(const D3DVECTOR& eye, const D3DVECTOR& at, const D3DVECTOR& up) {
    const D3DVECTOR zaxis = D3DXVec3Normalize(D3DXVec3Subtract(at, eye));
    const D3DVECTOR xaxis = D3DXVec3Normalize(D3DXVec3Cross(up, zaxis));
    const D3DVECTOR yaxis = D3DXVec3Cross(zaxis, xaxis);
    D3DMATRIX r;
    r.m[0][0] = xaxis.x;
    r.m[1][0] = xaxis.y;
    r.m[2][0] = xaxis.z;
    r.m[0][1] = yaxis.x;
    r.m[1][1] = yaxis.y;
    r.m[2][1] = yaxis.z;
    r.m[0][2] = zaxis.x;
    r.m[1][2] = zaxis.y;
    r.m[2][2] = zaxis.z;
    r.m[3][0] = -D3DXVec3Dot(xaxis, eye);
    r.m[3][1] = -D3DXVec3Dot(yaxis, eye);
    r.m[3][2] = -D3DXVec3Dot(zaxis, eye);
    r.m[3][3] = 1.0f;
    return r;
}

D3DMATRIX D3DXMatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf) {
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float xScale = yScale / aspect;
    D3DMATRIX r;
    r.m[0][0] = xScale;
    r.m[1][1] = yScale;
    r.m[2][2] = zf / (zf - zn);
    r.m[2][3] = 1.0f;
    r.m[3][2] = -zn * zf / (zf - zn);
    return r;
}

D3DXQUATERNION D3DXQuaternionIdentity() { return {0, 0, 0, 1}; }

D3DXQUATERNION D3DXQuaternionRotationAxis(const D3DVECTOR& axis, float angle) {
    const D3DVECTOR n = D3DXVec3Normalize(axis);
    if (n.x == 0 && n.y == 0 && n.z == 0) return D3DXQuaternionIdentity();
    const float s = std::sin(angle / 2.0f);
    return {n.x * s, n.y * s, n.z * s, std::cos(angle / 2.0f)};
}

D3DXQUATERNION D3DXQuaternionRotationMatrix(const D3DMATRIX& m) {
    const float trace = m.m[0][0] + m.m[1][1] + m.m[2][2];
    D3DXQUATERNION q;
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (m.m[1][2] - m.m[2][1]) / s;
        q.y = (m.m[2][0] - m.m[0][2]) / s;
        q.z = (m.m[0][1] - m.m[1][0]) / s;
    } else if (m.m[0][0] > m.m[1][1] && m.m[0][0] > m.m[2][2]) {
        const float s = std::sqrt(1.0f + m.m[0][0] - m.m[1][1] - m.m[2][2]) * 2.0f;
        q.w = (m.m[1][2] - m.m[2][1]) / s;
        q.x = 0.25f * s;
        q.y = (m.m[0][1] + m.m[1][0]) / s;
        q.z = (m.m[0][2] + m.m[2][0]) / s;
    } else if (m.m[1][1] > m.m[2][2]) {
        const float s = std::sqrt(1.0f + m.m[1][1] - m.m[0][0] - m.m[2][2]) * 2.0f;
        q.w = (m.m[2][0] - m.m[0][2]) / s;
        q.x = (m.m[0][1] + m.m[1][0]) / s;
        q.y = 0.25f * s;
        q.z = (m.m[1][2] + m.m[2][1]) / s;
    } else {
        const float s = std::sqrt(1.0f + m.m[2][2] - m.m[0][0] - m.m[1][1]) * 2.0f;
        q.w = (m.m[0][1] - m.m[1][0]) / s;
        q.x = (m.m[0][2] + m.m[2][0]) / s;
        q.y = (m.m[1][2] + m.m[2][1]) / s;
        q.z = 0.25f * s;
    }
    return q;
}

D3DXQUATERNION D3DXQuaternionMultiply(const D3DXQUATERNION& a, const D3DXQUATERNION& b) {
    // The rotation of a followed by that of b (b·a in Hamilton's order).
    D3DXQUATERNION r;
    r.w = b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z;
    r.x = b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y;
    r.y = b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x;
    r.z = b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w;
    return r;
}

D3DXQUATERNION D3DXQuaternionNormalize(const D3DXQUATERNION& q) {
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (len == 0) return q;
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}

float D3DXVec3Length(const D3DVECTOR& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
float D3DXVec3Dot(const D3DVECTOR& a, const D3DVECTOR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3DVECTOR D3DXVec3Add(const D3DVECTOR& a, const D3DVECTOR& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
D3DVECTOR D3DXVec3Subtract(const D3DVECTOR& a, const D3DVECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3DVECTOR D3DXVec3Scale(const D3DVECTOR& v, float s) { return {v.x * s, v.y * s, v.z * s}; }

D3DVECTOR D3DXVec3Cross(const D3DVECTOR& a, const D3DVECTOR& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

D3DVECTOR D3DXVec3Normalize(const D3DVECTOR& v) {
    const float len = D3DXVec3Length(v);
    if (len == 0) return {0, 0, 0};
    return {v.x / len, v.y / len, v.z / len};
}

D3DXVECTOR4 D3DXVec3Transform(const D3DVECTOR& v, const D3DMATRIX& m) {
    D3DXVECTOR4 r;
    r.x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0];
    r.y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1];
    r.z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2];
    r.w = v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + m.m[3][3];
    return r;
}

D3DVECTOR D3DXVec3TransformCoord(const D3DVECTOR& v, const D3DMATRIX& m) {
    const D3DXVECTOR4 t = D3DXVec3Transform(v, m);
    if (t.w == 0) return {t.x, t.y, t.z};
    return {t.x / t.w, t.y / t.w, t.z / t.w};
}

D3DVECTOR D3DXVec3TransformNormal(const D3DVECTOR& v, const D3DMATRIX& m) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

std::optional<D3DVECTOR> D3DXVec3Unproject(const D3DVECTOR& s, const D3DVIEWPORT8& vp, const D3DMATRIX& projection,
                                           const D3DMATRIX& view, const D3DMATRIX& world) {
    if (vp.Width == 0 || vp.Height == 0 || vp.MaxZ == vp.MinZ) return std::nullopt;
    const auto inv = D3DXMatrixInverse(D3DXMatrixMultiply(D3DXMatrixMultiply(world, view), projection));
    if (!inv) return std::nullopt;
    D3DVECTOR ndc;
    ndc.x = (s.x - static_cast<float>(vp.X)) * 2.0f / static_cast<float>(vp.Width) - 1.0f;
    ndc.y = 1.0f - (s.y - static_cast<float>(vp.Y)) * 2.0f / static_cast<float>(vp.Height);
    ndc.z = (s.z - vp.MinZ) / (vp.MaxZ - vp.MinZ);
    return D3DXVec3TransformCoord(ndc, *inv);
}

D3DVECTOR D3DXVec3Project(const D3DVECTOR& v, const D3DVIEWPORT8& vp, const D3DMATRIX& projection,
                          const D3DMATRIX& view, const D3DMATRIX& world) {
    const D3DVECTOR ndc =
        D3DXVec3TransformCoord(v, D3DXMatrixMultiply(D3DXMatrixMultiply(world, view), projection));
    D3DVECTOR r;
    r.x = static_cast<float>(vp.X) + (ndc.x + 1.0f) * static_cast<float>(vp.Width) / 2.0f;
    r.y = static_cast<float>(vp.Y) + (1.0f - ndc.y) * static_cast<float>(vp.Height) / 2.0f;
    r.z = vp.MinZ + ndc.z * (vp.MaxZ - vp.MinZ);
    return r;
}

D3DXPLANE D3DXPlaneFromPoints(const D3DVECTOR& a, const D3DVECTOR& b, const D3DVECTOR& c) {
    const D3DVECTOR n = D3DXVec3Normalize(D3DXVec3Cross(D3DXVec3Subtract(b, a), D3DXVec3Subtract(c, a)));
    return {n.x, n.y, n.z, -D3DXVec3Dot(n, a)};
}

std::optional<D3DVECTOR> D3DXPlaneIntersectLine(const D3DXPLANE& p, const D3DVECTOR& a, const D3DVECTOR& b) {
    const D3DVECTOR d = D3DXVec3Subtract(b, a);
    const float denom = p.a * d.x + p.b * d.y + p.c * d.z;
    if (denom == 0) return std::nullopt;
    const float t = -D3DXPlaneDotCoord(p, a) / denom;
    return D3DVECTOR{a.x + t * d.x, a.y + t * d.y, a.z + t * d.z};
}

float D3DXPlaneDotCoord(const D3DXPLANE& p, const D3DVECTOR& v) { return p.a * v.x + p.b * v.y + p.c * v.z + p.d; }
