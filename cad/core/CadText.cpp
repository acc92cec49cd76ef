#include "CadText.h"

#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <stdexcept>
#include <unordered_map>

#include "PoisonedRoom.h"

namespace kvr::cad {

namespace {

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Pool {
    std::mutex lock;
    // Nodes never move: a held text's address stays valid for the program.
    // Each text maps to its number.
    std::unordered_map<std::string, uint32_t, TextHash, std::equal_to<>> texts;
    uint32_t next = 1;  // 0 is the empty text, never held here
};

Pool& pool() {
    static Pool* p = new Pool;  // never destroyed: records may outlive static destruction order
    return *p;
}

}  // namespace

constinit const std::string** CadText::pages_[CadText::Pages] = {};

uint32_t CadText::intern(std::string_view s) {
    if (s.empty()) return 0;
    // Records of one drawing repeat a handful of texts: a small per-thread
    // table answers those without the lock.
    constexpr size_t Ways = 64;
    thread_local uint32_t recent[Ways] = {};
    const size_t h = std::hash<std::string_view>{}(s);
    uint32_t& slot = recent[h & (Ways - 1)];
    if (slot && textOf(slot) == s) return slot;
    Pool& p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    auto it = p.texts.find(s);
    if (it == p.texts.end()) {
        if (p.next == 0) throw std::length_error("too many interned CAD texts");
        const uint32_t id = p.next;
        const std::string** page = pages_[id >> PageBits];
        if (!page) {
            // Zeroed pages from the system: only the slots used take memory.
            // The slots not yet given a text are poisoned room.
            page = static_cast<const std::string**>(std::calloc(PageSize, sizeof(const std::string*)));
            if (!page) throw std::bad_alloc();
            kvr::room::poison(page, PageSize * sizeof(const std::string*));
            pages_[id >> PageBits] = page;
        }
        it = p.texts.emplace(std::string(s), id).first;
        kvr::room::unpoison(&page[id & (PageSize - 1)], sizeof(const std::string*));
        page[id & (PageSize - 1)] = &it->first;
        ++p.next;
    }
    slot = it->second;
    return slot;
}

}  // namespace kvr::cad
