#pragma once
// A mesh made by D3DX: vertices in the 32-byte vertex format (position,
// normal, texture pair), three indices per face and a subset number per face.
// Faces are kept grouped by subset; DrawSubset draws one group through the
// device that made the mesh.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "D3DBasicTypes.h"

class Direct3DDevice8;

class D3DXMesh {
public:
    struct Range {
        uint32_t faceStart = 0, faceCount = 0;
    };

    // `attributes` holds one subset number per face (empty: every face in subset 0).
    D3DXMesh(std::shared_ptr<Direct3DDevice8> device, std::string name, std::vector<LitVertex> vertices,
             std::vector<uint32_t> indices, std::vector<uint32_t> attributes = {});

    void DrawSubset(uint32_t subset) const;
    uint32_t GetNumFaces() const { return static_cast<uint32_t>(indices_.size() / 3); }
    uint32_t GetNumVertices() const { return static_cast<uint32_t>(vertices_.size()); }
    uint32_t FVF() const { return LitVertexFVF; }

    const std::string& name() const { return name_; }
    const std::vector<LitVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    // The faces of one subset; nothing for a subset the mesh does not have.
    std::optional<Range> subsetRange(uint32_t subset) const;

private:
    std::shared_ptr<Direct3DDevice8> device_;
    std::string name_;
    std::vector<LitVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<std::pair<uint32_t, Range>> subsets_;
};
