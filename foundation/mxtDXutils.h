#pragma once
// Vector helpers of the 3D code and the vertex data of one borehole layer (a
// cylinder), plus small text helpers. Vectors are single precision, z is the
// level. No helper reports failures of its own: they reach the caller.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "D3DBasicTypes.h"
#include "PagedArray.h"
#include "Variant.h"

namespace mxtDXutils {

// The 2n + 2 vertices of an open cylinder drawn as a triangle strip: pair k
// (k = 1 to n + 1) is the top vertex topCentre + rim and the bottom vertex
// the same with z lowered by height, the rim vector starting at (radius, 0, 0)
// and turning anticlockwise by 2π/n per pair; the last pair repeats the first.
// Every vertex has normal (0, 0, 1) and texture coordinates (0, 0). The caller
// puts them into a vertex buffer of format 274. Fewer than one face raises
// invalid call (5).
std::vector<LitVertex> buildCylinderVertices(const D3DVECTOR& topCentre, float radius, float height,
                                             int16_t faces);

// The length of b − a measured along d: dot(b − a, d) / |d|.
float projectedLength(const D3DVECTOR& a, const D3DVECTOR& b, const D3DVECTOR& d);

// Point n of a model's paged coordinate arrays as a single-precision vector.
D3DVECTOR vertexToVector(const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
                         const kvr::PagedArray<double>& Z, int32_t n);

// The angle between two vectors in radians, 0 to π; a cosine that rounding
// pushes past ±1 is clamped.
float angleBetweenVectors(const D3DVECTOR& a, const D3DVECTOR& b);

// The text after the last "." of a file name; empty when there is none
// (wood.tga gives tga).
std::string getFileExtension(std::string_view fileName);

// Compare modes of containsText.
enum CompareMode : int32_t { vbBinaryCompare = 0, vbTextCompare = 1 };
// True when `find` occurs in `text` (an empty find always does); mode 1
// ignores letter case.
bool containsText(const kvr::rt::Variant& text, const kvr::rt::Variant& find, int32_t compareMode);

// The text before its first NUL character; a text without one raises invalid
// call (5), as callers pass buffers the system filled.
std::string trimAtNull(std::string_view text);

// The text with every occurrence of `find` removed (exact comparison).
std::string removeText(std::string_view text, std::string_view find);

}  // namespace mxtDXutils
