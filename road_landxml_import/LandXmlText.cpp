#include "LandXmlText.h"

#include <charconv>
#include <cstring>

#include "RtNumber.h"
#include "RtText.h"

namespace LandXmlText {

std::string_view localName(const char* qualifiedName) {
    const char* colon = std::strrchr(qualifiedName, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(qualifiedName);
}

pugi::xml_node firstElementNamed(const pugi::xml_document& document, std::string_view name) {
    return document.find_node(
        [name](const pugi::xml_node& n) { return n.type() == pugi::node_element && localName(n) == name; });
}

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

size_t splitFields(std::string_view text, std::string_view* fields, size_t max) {
    size_t count = 0, i = 0;
    const size_t n = text.size();
    while (count < max) {
        while (i < n && isBlank(text[i])) ++i;
        if (i == n) break;
        const size_t start = i;
        while (i < n && !isBlank(text[i])) ++i;
        fields[count++] = text.substr(start, i - start);
    }
    return count;
}

std::optional<double> fieldNumber(std::string_view field) {
    if (field.empty()) return std::nullopt;
    // The common form goes straight through from_chars; it must start like a
    // decimal number so that "inf" and "nan" are not taken for numbers.
    const char first = field[0] == '-' && field.size() > 1 ? field[1] : field[0];
    if (isDigit(first) || first == '.') {
        double value = 0;
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (ec == std::errc() && end == field.data() + field.size()) return value;
    }
    // A leading plus sign or a "D" exponent is still one number.
    if (field[0] == '&' || !kvr::rt::IsNumeric(field)) return std::nullopt;
    return kvr::rt::Val(field);
}

double leadingNumber(std::string_view text) { return kvr::rt::Val(text); }

std::string lowerCase(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::string fixedText(std::string_view text, size_t width) {
    // Characters, not bytes: a UTF-8 sequence is never cut.
    size_t end = 0, characters = 0;
    while (end < text.size() && characters < width) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        ++characters;
    }
    return kvr::rt::Trim(text.substr(0, end));
}

}  // namespace LandXmlText
