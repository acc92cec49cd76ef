/*
 * Holds a features file as sections of key/value entries in file order, each with a map from
 * folded key to its first entry. load finds and reads the file and hands the bytes to parse. parse
 * decodes them to UTF-8 unless they are plain ASCII and walks them line by line, filing key lines
 * under the current section. section and value look names up through fold, so stored and asked
 * names meet in the same upper-case form.
 */
#include "FeaturesIniDoc.h"

#include "AtomicWrite.h"
#include "Cp1252.h"
#include "PathLayer.h"
#include "RtText.h"

namespace FeatFile {

namespace {

// Values are cut to this many bytes of the decoded text.
constexpr size_t kValueLimit = 1023;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

// Trailing CRs are dropped too, so lines ending in CR LF trim like lines ending in LF.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Removes one outer pair only when both ends carry the same quote: 'x' gives x, but a value
// opening with a double quote and closing with a single one stays as it is.
std::string_view stripQuotes(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

// A name with any byte of 0x80 or above goes whole to UCase; a pure ASCII name is raised by hand,
// so "points" folds to "POINTS".
std::string FeaturesIniDoc::fold(std::string_view name) {
    bool ascii = true;
    for (char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (!ascii) return kvr::rt::UCase(name);
    std::string out(name);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool FeaturesIniDoc::load(std::string_view file) {
    // Cleared first, so every failed load leaves an empty document.
    sections_.clear();
    sectionIndex_.clear();
    const auto found = kvr::path::resolveExisting(file);
    if (!found || !std::filesystem::is_regular_file(*found)) return false;
    std::string bytes;
    if (kvr::io::readWholeFile(*found, bytes) != 0) return false;
    parse(bytes);
    return true;
}

void FeaturesIniDoc::parse(std::string_view bytes) {
    sections_.clear();
    sectionIndex_.clear();
    const std::string text = kvr::cp1252::isAscii(bytes) ? std::string(bytes) : kvr::cp1252::toUtf8(bytes);
    Section* current = nullptr;
    bool skipping = true;  // text before the first section, or a repeated section
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string_view line = trimBlanks(std::string_view(text).substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            // Without a closing bracket the rest of the line is the name, so "[Points" names
            // Points; text after "]" is ignored.
            const std::string_view name = trimBlanks(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
            const std::string key = fold(name);
            // A section name seen before starts skipping: every line of the repeat is dropped, new
            // keys included.
            if (sectionIndex_.count(key)) {
                skipping = true;
                current = nullptr;
            } else {
                sectionIndex_.emplace(key, sections_.size());
                sections_.emplace_back();
                current = &sections_.back();
                skipping = false;
            }
            continue;
        }
        if (skipping || !current) continue;
        const size_t eq = line.find('=');
        std::string_view k = trimBlanks(line.substr(0, eq));
        // A line without "=" is a key made of the whole line, with an empty value.
        std::string_view v = eq == std::string_view::npos ? std::string_view() : trimBlanks(line.substr(eq + 1));
        v = stripQuotes(v);
        if (v.size() > kValueLimit) v = v.substr(0, kValueLimit);
        // emplace keeps an existing index, so a repeated key maps to its first line while entries
        // still records every line.
        current->firstOf.emplace(fold(k), current->entries.size());
        current->entries.emplace_back(std::string(k), std::string(v));
    }
}

const FeaturesIniDoc::Section* FeaturesIniDoc::section(std::string_view name) const {
    const auto it = sectionIndex_.find(fold(trimBlanks(name)));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

std::string FeaturesIniDoc::value(std::string_view sectionName, std::string_view key,
                                  std::string_view fallback) const {
    const Section* s = section(sectionName);
    if (!s) return std::string(fallback);
    const auto it = s->firstOf.find(fold(trimBlanks(key)));
    return it == s->firstOf.end() ? std::string(fallback) : s->entries[it->second].second;
}

}  // namespace FeatFile
