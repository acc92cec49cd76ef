#pragma once
// The plain pass over a text DXF that the readers' benchmarks compare with:
// lines split with memchr, each pair's code read with from_chars and its
// value's end trimmed of CR. `onPair(code, value)` sees every pair; the
// number of pairs is returned.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kvr::bench {

template <class OnPair>
int64_t plainPairLoop(std::string_view bytes, OnPair onPair) {
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    int64_t pairs = 0;
    while (p < end) {
        const char* e = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!e) break;
        const char* v = e + 1;
        const char* ve = static_cast<const char*>(std::memchr(v, '\n', size_t(end - v)));
        if (!ve) ve = end;
        const char* cs = p;
        while (cs < e && *cs == ' ') ++cs;
        int code = 0;
        std::from_chars(cs, e, code);
        const char* vEnd = ve > v && ve[-1] == '\r' ? ve - 1 : ve;
        onPair(code, std::string_view(v, size_t(vEnd - v)));
        ++pairs;
        p = ve + 1;
    }
    return pairs;
}

}  // namespace kvr::bench
