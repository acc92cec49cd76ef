#pragma once
// The fields of one record of a comma-separated survey file, split the way
// the suite's files are split everywhere: fields separated by commas, a field
// that starts with a double quote runs to the next double quote (the quotes
// are dropped and the character after the closing one is taken as the
// separator; without a closing quote the quote stays in an ordinary field),
// empty fields kept, every field trimmed of spaces, the text cut at its first
// NUL character. The fields are views into the text given to split(); nothing
// is allocated once the list has grown to the widest record.
#include <string_view>
#include <vector>

namespace kvr::gpf {

// Spaces removed from both ends (tabs stay).
inline std::string_view trimSpaces(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    return text.substr(b, e - b);
}

class RecordFields {
public:
    // Splits the text; returns the number of fields. An empty text gives none,
    // an all-blank one a single empty field. A caller that knows the text
    // holds no NUL may say so and save the search for one.
    int split(std::string_view text, bool holdsNoNul = false);

    int count() const { return count_; }
    // Field k, from 1.
    std::string_view operator[](int k) const { return fields_[static_cast<size_t>(k - 1)]; }
    // True when a field began with a double quote that was never closed.
    bool quoteUnclosed() const { return unclosed_; }

private:
    void push(std::string_view field) {
        if (static_cast<size_t>(count_) == fields_.size()) widen();
        fields_[static_cast<size_t>(count_++)] = field;
    }
    void widen();
    bool splitShort(const char* p, size_t len);

    std::vector<std::string_view> fields_ = std::vector<std::string_view>(16);
    int count_ = 0;
    bool unclosed_ = false;
};

}  // namespace kvr::gpf
