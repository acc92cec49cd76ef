#include "CadText.h"

#include <functional>
#include <mutex>
#include <unordered_set>

namespace kvr::cad {

namespace {

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Pool {
    std::mutex lock;
    // Nodes never move: a held text's address stays valid for the program.
    std::unordered_set<std::string, TextHash, std::equal_to<>> texts;
};

Pool& pool() {
    static Pool* p = new Pool;  // never destroyed: records may outlive static destruction order
    return *p;
}

}  // namespace

const std::string* CadText::intern(std::string_view s) {
    // Records of one drawing repeat a handful of texts: a small per-thread
    // table answers those without the lock.
    constexpr size_t Ways = 64;
    thread_local const std::string* recent[Ways] = {};
    const size_t h = std::hash<std::string_view>{}(s);
    const std::string*& slot = recent[h & (Ways - 1)];
    if (slot && *slot == s) return slot;
    Pool& p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    auto it = p.texts.find(s);
    if (it == p.texts.end()) it = p.texts.emplace(s).first;
    slot = &*it;
    return slot;
}

}  // namespace kvr::cad
