#include "FeaturesFileLayout.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "FeaturesIniDoc.h"
#include "KeepWritten.h"

namespace FeatFile {

namespace {

struct Entry {
    std::string_view line;
    std::string key;  // folded; empty for a line without "="
};

struct Section {
    std::string_view header;
    std::string name;  // folded
    std::vector<Entry> entries;
};

std::vector<std::string_view> linesOf(std::string_view s) {
    std::vector<std::string_view> out;
    size_t pos = 0;
    while (pos < s.size()) {
        size_t end = s.find('\n', pos);
        if (end == std::string_view::npos) end = s.size();
        std::string_view l = s.substr(pos, end - pos);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        out.push_back(l);
        pos = end + 1;
    }
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Sections in file order; lines before the first header belong to a section
// without a name.
std::vector<Section> sectionsOf(std::string_view text) {
    std::vector<Section> out(1);
    for (std::string_view l : linesOf(text)) {
        const std::string_view t = trim(l);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            out.push_back({l, FeaturesIniDoc::fold(trim(t.substr(1, t.size() - 2))), {}});
            continue;
        }
        const size_t eq = t.find('=');
        std::string key;
        if (eq != std::string_view::npos && !t.empty() && t.front() != ';') key = FeaturesIniDoc::fold(trim(t.substr(0, eq)));
        out.back().entries.push_back({l, std::move(key)});
    }
    return out;
}

bool isDefinitionSection(const std::string& name) {
    return name == FeaturesIniDoc::fold("Points") || name == FeaturesIniDoc::fold("Lines") ||
           name == FeaturesIniDoc::fold("Break Lines");
}

// The line's values as the reader takes them; in a definition section the
// fifth field of the value (Layer No.) is left out.
std::string valuesOf(std::string_view line, bool definition) {
    if (!definition) return kvr::io::lineValueKey(line);
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return kvr::io::lineValueKey(line);
    std::string_view value = line.substr(eq + 1);
    size_t start = 0;
    for (int field = 1; field < 5; ++field) {
        const size_t comma = value.find(',', start);
        if (comma == std::string_view::npos) return kvr::io::lineValueKey(line);
        start = comma + 1;
    }
    const size_t end = value.find(',', start);
    std::string rest(line.substr(0, eq + 1 + start));
    if (end != std::string_view::npos) rest.append(value.substr(end));
    return kvr::io::lineValueKey(rest);
}

}  // namespace

std::string keepFeaturesFileLayout(std::string_view old, std::string_view fresh) {
    if (old.empty()) return std::string(fresh);
    const std::vector<Section> before = sectionsOf(old);
    std::vector<Section> after = sectionsOf(fresh);
    std::unordered_map<std::string, size_t> oldSection;
    for (size_t i = before.size(); i-- > 1;) oldSection[before[i].name] = i;

    // Within each section: the codes the file had first, in its order, each
    // in its old line when its values are the same; new codes after them.
    for (size_t s = 1; s < after.size(); ++s) {
        Section& sec = after[s];
        const auto found = oldSection.find(sec.name);
        if (found == oldSection.end()) continue;
        const Section& was = before[found->second];
        const bool definition = isDefinitionSection(sec.name);
        const bool headers = sec.name.size() > 7 && sec.name.compare(sec.name.size() - 7, 7, " HEADER") == 0;
        std::unordered_map<std::string, size_t> oldAt;
        for (size_t e = was.entries.size(); e-- > 0;)
            if (!was.entries[e].key.empty()) oldAt[was.entries[e].key] = e;
        std::vector<std::pair<size_t, size_t>> order;  // old place (or past the end), fresh place
        for (size_t e = 0; e < sec.entries.size(); ++e) {
            Entry& entry = sec.entries[e];
            const auto at = entry.key.empty() ? oldAt.end() : oldAt.find(entry.key);
            if (at == oldAt.end()) {
                order.emplace_back(was.entries.size(), e);
                continue;
            }
            const std::string_view oldLine = was.entries[at->second].line;
            // The header sections' lines are never read: the file's own stay.
            if (headers || valuesOf(oldLine, definition) == valuesOf(entry.line, definition)) entry.line = oldLine;
            order.emplace_back(at->second, e);
        }
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Entry> arranged;
        arranged.reserve(sec.entries.size());
        for (const auto& o : order) arranged.push_back(std::move(sec.entries[o.second]));
        sec.entries = std::move(arranged);
    }

    // Sections the file had, in its order; a new section right after the one
    // the writer put before it.
    std::vector<size_t> placed;
    std::vector<std::pair<size_t, size_t>> known;  // old place, fresh place
    for (size_t s = 1; s < after.size(); ++s)
        if (const auto found = oldSection.find(after[s].name); found != oldSection.end()) known.emplace_back(found->second, s);
    std::stable_sort(known.begin(), known.end());
    for (const auto& k : known) placed.push_back(k.second);
    for (size_t s = 1; s < after.size(); ++s) {
        if (oldSection.count(after[s].name)) continue;
        const auto prev = s == 1 ? placed.end() : std::find(placed.begin(), placed.end(), s - 1);
        placed.insert(prev == placed.end() ? (s == 1 ? placed.begin() : placed.end()) : prev + 1, s);
    }

    std::string out;
    out.reserve(fresh.size() + fresh.size() / 8);
    auto emit = [&](std::string_view l) {
        out.append(l);
        out += "\r\n";
    };
    for (const Entry& e : after[0].entries) emit(e.line);
    for (size_t s : placed) {
        emit(after[s].header);
        for (const Entry& e : after[s].entries) emit(e.line);
    }
    return kvr::io::keepWrittenLines(old, out);
}

}  // namespace FeatFile
