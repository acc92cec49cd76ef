#pragma once
// A reader of mesh files in the text form of the .x format ("xof 0303txt"):
// the meshes of the file (inside frames, with the frames' transforms
// applied) merged into one list of vertices and triangles, each triangle
// with the number of its material, and the materials with their texture file
// names. Faces of more than three corners become fans of triangles. Vertex
// normals come from the file's MeshNormals, else are averaged from the faces;
// texture coordinates from MeshTextureCoords, else 0. Binary and compressed
// files are refused.
#include <cstdint>
#include <string>
#include <vector>

#include "D3DBasicTypes.h"
#include "D3DTypes.h"

struct XFileMaterial {
    D3DMATERIAL8 material;
    std::string textureFilename;  // empty for none
};

struct XFileMesh {
    std::vector<LitVertex> vertices;
    std::vector<uint32_t> indices;     // three per triangle
    std::vector<uint32_t> attributes;  // the material of each triangle
    std::vector<XFileMaterial> materials;
};

namespace XFileReader {

// Reads the file; raises the invalid-data error for a file that is missing,
// not a text .x file, or malformed, and for one that holds no mesh.
XFileMesh read(const std::string& path);
// The same from the file's text.
XFileMesh parse(const std::string& text);

}  // namespace XFileReader
