#pragma once
// Small text and count helpers the legend kinds share.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "RtError.h"

namespace kvr::legends {

// Splits at a one-character delimiter: empty fields kept, nothing trimmed.
inline std::vector<std::string> splitKeepingAll(std::string_view text, char delimiter) {
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(delimiter, from);
        if (at == std::string_view::npos) {
            out.emplace_back(text.substr(from));
            return out;
        }
        out.emplace_back(text.substr(from, at - from));
        from = at + 1;
    }
}

// A table's row count; a legend of more rows than a table holds raises
// overflow (6) back to its caller.
inline int16_t rows16(int64_t rows) {
    if (rows > INT16_MAX || rows < INT16_MIN) kvr::rt::raise(kvr::rt::Overflow);
    return static_cast<int16_t>(rows);
}

}  // namespace kvr::legends
