/*
 * Implements the 32-character code text, the split and rejoin of wildcard suffixes on codes, and
 * the layer search, and defines the program-wide feature tables. splitWildcardCode turns a written
 * key into a code and counts, and featureKey rebuilds the key from them. LayerLookup puts an
 * upper-case index in front of findOrAddLayer.
 */
#include "FeatureDefs.h"

#include "GlobalState.h"
#include "LIB_STRG.h"
#include "RtText.h"

namespace FeatFile {

void Fixed32::set(std::string_view v) {
    set_ = true;
    // Text of 32 bytes or less that is all ASCII is copied byte for byte; longer or non-ASCII text
    // goes through the cut by characters.
    bool ascii = v.size() <= 32;
    for (size_t i = 0; ascii && i < v.size(); ++i) ascii = static_cast<unsigned char>(v[i]) < 0x80;
    std::string cut;
    if (!ascii) {
        // 32 characters of a UTF-8 text may take more than 32 bytes: keep
        // whole characters that fit in 32 bytes.
        cut = kvr::rt::Left(v, 32);
        // Each pass drops the last whole character. For example, 31 ASCII characters plus one
        // two-byte character make 33 bytes; the walk back stops on the lead byte at 31, so 31
        // bytes remain, padded with one blank.
        while (cut.size() > 32) {
            size_t back = cut.size() - 1;
            while (back > 0 && (static_cast<unsigned char>(cut[back]) & 0xC0) == 0x80) --back;
            cut.resize(back);
        }
        v = cut;
    }
    text_.fill(' ');
    std::copy(v.begin(), v.end(), text_.begin());
}

std::string Fixed32::value() const { return LIB_STRG::cutAtNullAndTrim(rawView()); }

SplitCode splitWildcardCode(std::string_view key) {
    SplitCode s;
    const auto trailing = [&](char c) {
        size_t n = 0;
        while (n + 1 < key.size() && key[key.size() - 1 - n] == c) ++n;
        return n;
    };
    if (const size_t n = trailing('#'); n > 0) {
        s.code = key.substr(0, key.size() - n);
        s.hashCount = static_cast<int32_t>(n);
    } else if (const size_t q = trailing('?'); q > 0) {
        s.code = key.substr(0, key.size() - q);
        s.queryCount = static_cast<int32_t>(q);
    } else if (const size_t star = key.find('*', 1); star != std::string_view::npos) {
        s.code = key.substr(0, star);
        s.queryCount = -1;
    } else {
        s.code = key;
    }
    return s;
}

std::string featureKey(const Fixed32& code, int32_t hashCount, int32_t& queryCount) {
    const std::string c = code.value();
    // An empty code leaves queryCount as it came in.
    if (c.empty()) return c;
    size_t marks = 0;
    for (size_t i = 1; i < c.size(); ++i) marks += c[i] == '?';
    if (marks > 0) {
        queryCount = static_cast<int32_t>(marks);
        std::string key(1, c[0]);
        for (size_t i = 1; i < c.size(); ++i)
            if (c[i] != '?') key.push_back(c[i]);
        return key + std::string(marks, '?');
    }
    if (c.find('*', 1) != std::string::npos) {
        queryCount = -1;
        return c;
    }
    std::string key = c;
    if (hashCount > 0) key.append(static_cast<size_t>(hashCount), '#');
    if (queryCount > 0) key.append(static_cast<size_t>(queryCount), '?');
    if (queryCount < 0) key.push_back('*');
    return key;
}

int findOrAddLayer(FeatureLayerList& layers, int& count, const std::string& name) {
    if (layers.empty()) layers.resize(static_cast<size_t>(count) + 1);
    for (int i = 1; i <= count && i < static_cast<int>(layers.size()); ++i) {
        const std::string& l = layers[static_cast<size_t>(i)];
        if (l == name || kvr::rt::equalsNoCase(l, name)) return i;
    }
    ++count;
    if (count > static_cast<int>(layers.size()) - 1) layers.resize(static_cast<size_t>(count) + 10);
    layers[static_cast<size_t>(count)] = name;
    return count;
}

LayerLookup::LayerLookup(FeatureLayerList& layers, int& count) : layers_(layers), count_(count) {
    // Walking down from count lets the lowest of several names that are equal up to case overwrite
    // the higher ones, so the index gives the first match, as findOrAddLayer does.
    for (int i = count; i >= 1; --i)
        if (i < static_cast<int>(layers.size())) index_[kvr::rt::UCase(layers[static_cast<size_t>(i)])] = i;
}

int LayerLookup::findOrAdd(const std::string& name) {
    const std::string key = kvr::rt::UCase(name);
    const auto it = index_.find(key);
    if (it != index_.end()) return it->second;
    // A name added to the list without going through this lookup is still found here by the list
    // search, and is then indexed.
    const int at = findOrAddLayer(layers_, count_, name);
    index_.emplace(key, at);
    return at;
}

PointFeatureDefTable PointFeatureDefs;
int PointFeatureDefCount = 0;
LineFeatureDefTable LineFeatureDefs;
int LineFeatureDefCount = 0;
std::vector<std::string> FeatureAnnotationTexts;
bool FeatureDefsSorted = false;
StandardSymbolSettings StandardSymbols{};
StandardSymbolLayers StandardSymbolLayerNos{};

namespace {
// The reset leaves the tables empty rather than at 101 entries, and it clears FeatureDefsSorted.
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] {
    PointFeatureDefs.clear();
    PointFeatureDefCount = 0;
    LineFeatureDefs.clear();
    LineFeatureDefCount = 0;
    FeatureAnnotationTexts.clear();
    FeatureDefsSorted = false;
    StandardSymbols = {};
    StandardSymbolLayerNos = {};
    kvr::DefaultTextHeight = 0;
});
}  // namespace

}  // namespace FeatFile

namespace kvr {
double DefaultTextHeight = 0;
}
