#include "RecordFields.h"

#include <cstring>

namespace kvr::gpf {

std::string_view trimSpaces(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    return text.substr(b, e - b);
}

void RecordFields::push(std::string_view field) {
    if (static_cast<size_t>(count_) == fields_.size()) fields_.push_back(field);
    else fields_[static_cast<size_t>(count_)] = field;
    ++count_;
}

int RecordFields::split(std::string_view text) {
    count_ = 0;
    unclosed_ = false;
    if (text.empty()) return 0;
    if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
        const size_t at = static_cast<size_t>(static_cast<const char*>(nul) - text.data());
        if (at == 0) return 0;
        text = text.substr(0, at);
    }
    const std::string_view t = trimSpaces(text);
    const size_t len = t.size();
    const char* const s = t.data();
    size_t start = 0;
    for (;;) {
        if (start < len && s[start] == '"') {
            const void* close = start + 1 < len ? std::memchr(s + start + 1, '"', len - start - 1) : nullptr;
            if (close) {
                const size_t q = static_cast<size_t>(static_cast<const char*>(close) - s);
                push(trimSpaces(t.substr(start + 1, q - start - 1)));
                // The character after the closing quote is the separator.
                if (q + 1 >= len) break;
                start = q + 2;
                continue;
            }
            unclosed_ = true;
        }
        const void* comma = start < len ? std::memchr(s + start, ',', len - start) : nullptr;
        if (!comma) {
            push(trimSpaces(t.substr(start)));
            break;
        }
        const size_t d = static_cast<size_t>(static_cast<const char*>(comma) - s);
        push(trimSpaces(t.substr(start, d - start)));
        start = d + 1;
    }
    return count_;
}

}  // namespace kvr::gpf
