#include "FeatureCodeMatch.h"

#include <cctype>

namespace FeatureCodeMatch {

namespace {

// Whether c is in the bracket list that starts after "[" at pattern[p];
// `end` receives the position of the closing "]" (npos when there is none).
bool inList(char c, std::string_view pattern, size_t p, size_t& end) {
    bool negate = false;
    if (p < pattern.size() && pattern[p] == '!') negate = true, ++p;
    end = pattern.find(']', p == pattern.size() ? p : p + 1);
    if (end == std::string_view::npos) return false;
    bool found = false;
    for (size_t i = p; i < end; ++i) {
        if (i + 2 < end && pattern[i + 1] == '-') {
            if (c >= pattern[i] && c <= pattern[i + 2]) found = true;
            i += 2;
        } else if (pattern[i] == c) {
            found = true;
        }
    }
    return found != negate;
}

bool matchFrom(std::string_view t, size_t ti, std::string_view p, size_t pi) {
    while (pi < p.size()) {
        const char pc = p[pi];
        if (pc == '*') {
            for (size_t k = ti; k <= t.size(); ++k)
                if (matchFrom(t, k, p, pi + 1)) return true;
            return false;
        }
        if (ti >= t.size()) return false;
        if (pc == '[') {
            size_t end = 0;
            if (!inList(t[ti], p, pi + 1, end)) return false;
            pi = end + 1;
        } else {
            if (pc == '?') {
            } else if (pc == '#') {
                if (!std::isdigit(static_cast<unsigned char>(t[ti]))) return false;
            } else if (pc != t[ti]) {
                return false;
            }
            ++pi;
        }
        ++ti;
    }
    return ti == t.size();
}

}  // namespace

bool likeMatch(std::string_view text, std::string_view pattern) { return matchFrom(text, 0, pattern, 0); }

std::string norm(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    const size_t b = text.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    text = text.substr(b, text.find_last_not_of(' ') - b + 1);
    std::string s(text);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace FeatureCodeMatch
