#include "LayerText.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>
#include <stdexcept>

namespace Lib_CADLayers {

namespace {
// A text of more than this many bytes gets a block of its own.
constexpr size_t kLongText = 4096;
// The sizes of a table's blocks: the first small, then doubling up to the largest.
constexpr uint32_t kFirstBlock = 4096, kLargestBlock = 256 * 1024;

uint32_t length32(std::string_view s) {
    if (s.size() >= UINT32_MAX) throw std::length_error("layer text too long");
    return uint32_t(s.size());
}
}  // namespace

LayerText::Block* LayerText::newBlock(size_t bytes) {
    void* p = std::malloc(sizeof(Block) + bytes);
    if (!p) throw std::bad_alloc();
    Block* b = static_cast<Block*>(p);
    b->count = 0;
    return b;
}

void LayerText::freeBlock(Block* b) noexcept {
    kvr::room::unpoisonAll(b);
    std::free(b);
}

void LayerText::own(std::string_view s) {
    if (s.empty()) return;
    const uint32_t n = length32(s);
    Block* b = newBlock(size_t(n) + 1);
    char* at = reinterpret_cast<char*>(b + 1);
    std::memcpy(at, s.data(), n);
    at[n] = '\0';
    b->count = 1;
    b_ = b, off_ = 0, n_ = n;
}

std::ostream& operator<<(std::ostream& os, const LayerText& t) { return os << t.view(); }

LayerText LayerTextArena::makeInNewBlock(std::string_view s) {
    if (s.size() > kLongText) return LayerText(s);
    startBlock(s.size() + 1);
    return make(s);
}

void LayerTextArena::startBlock(size_t bytes) {
    uint32_t size = room_ ? (room_ >= kLargestBlock / 2 ? kLargestBlock : room_ * 2) : kFirstBlock;
    while (size < bytes) size *= 2;
    Block* b = LayerText::newBlock(size);
    kvr::room::poison(b + 1, size);
    drop();
    b->count = 1;  // the arena's own hold
    b_ = b, room_ = size;
}

}  // namespace Lib_CADLayers
