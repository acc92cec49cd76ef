#include "D3DXMesh.h"

#include <algorithm>
#include <numeric>

#include "Direct3DDevice8.h"

D3DXMesh::D3DXMesh(std::shared_ptr<Direct3DDevice8> device, std::string name, std::vector<LitVertex> vertices,
                   std::vector<uint32_t> indices, std::vector<uint32_t> attributes)
    : device_(std::move(device)), name_(std::move(name)), vertices_(std::move(vertices)) {
    const size_t faces = indices.size() / 3;
    attributes.resize(faces, attributes.empty() ? 0u : attributes.back());
    // Group the faces by subset, keeping their order within a subset.
    std::vector<size_t> order(faces);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return attributes[a] < attributes[b]; });
    indices_.reserve(faces * 3);
    for (size_t k = 0; k < faces; ++k) {
        const size_t f = order[k];
        indices_.insert(indices_.end(), indices.begin() + std::ptrdiff_t(f * 3), indices.begin() + std::ptrdiff_t(f * 3 + 3));
        const uint32_t a = attributes[f];
        if (subsets_.empty() || subsets_.back().first != a) subsets_.push_back({a, Range{uint32_t(k), 0}});
        ++subsets_.back().second.faceCount;
    }
}

std::optional<D3DXMesh::Range> D3DXMesh::subsetRange(uint32_t subset) const {
    for (const auto& [id, range] : subsets_)
        if (id == subset) return range;
    return std::nullopt;
}

void D3DXMesh::DrawSubset(uint32_t subset) const {
    if (device_) device_->drawMeshSubset(*this, subset);
}
