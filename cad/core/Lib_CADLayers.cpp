#include "Lib_CADLayers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "GlobalState.h"
#include "PresentationNumbers.h"
#include "RtError.h"
#include "RtNumber.h"
#include "RtText.h"

namespace Lib_CADLayers {

std::optional<LayerTable> CadLayerTable;
std::optional<LayerTable> CadImportLayerTable;
std::optional<LayerTable> LayersInUseTable;
bool ShowLayersInUseOnly = false;

namespace {
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] {
    CadLayerTable.reset();
    CadImportLayerTable.reset();
    LayersInUseTable.reset();
    ShowLayersInUseOnly = false;
});

bool ascii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool byLayerOrBlock(const std::string& lineType) {
    return kvr::rt::equalsNoCase(lineType, "bylayer") || kvr::rt::equalsNoCase(lineType, "byblock");
}

// "True", "False" (any case) or a number (true when not 0).
bool flagField(const std::string& text) {
    if (text == "True" || kvr::rt::equalsNoCase(text, "True")) return true;
    if (text == "False" || kvr::rt::equalsNoCase(text, "False")) return false;
    if (!kvr::rt::IsNumeric(text)) kvr::rt::raise(kvr::rt::TypeMismatch);
    return PRESENT::leadingNumber(text) != 0;
}
}  // namespace

void CAD_Layer_Data::Add_Entity(const std::string& p_Handle, const std::string& p_KeyType,
                                const std::string& p_Linetype, const std::string& p_LayerName, int32_t p_Colour,
                                int16_t p_LineWidth, int16_t p_Break, double p_Min_X, double p_Min_Y, double p_Max_X,
                                double p_Max_Y, bool p_HasExtents) {
    Handle = p_Handle;
    KeyType = p_KeyType;
    LineType = p_Linetype;
    layerName = p_LayerName;
    LayerKey = GenerateLayerKey(p_LayerName);
    Colour = p_Colour;
    LineWidth = p_LineWidth;
    Break = p_Break;
    minX = p_Min_X;
    minY = p_Min_Y;
    maxX = p_Max_X;
    maxY = p_Max_Y;
    HasExtents = p_HasExtents;
}

std::string GenerateLayerKey(std::string_view name) {
    // Only ASCII letters and digits are kept, so upper-casing them is enough:
    // no other character can become one of them.
    std::string key(name.size(), '\0');
    size_t n = 0;
    for (char c : name) {
        if (c >= 'a' && c <= 'z') key[n++] = char(c - 'a' + 'A');
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) key[n++] = c;
    }
    key.resize(n);
    return key;
}

KVR_Layers* Return_Layer_Details(const std::string& key) {
    return CadLayerTable ? CadLayerTable->find(key) : nullptr;
}

void AddLayersToLayersList(std::optional<LayerTable>& table, const CadLayerRecord& layer) {
    // A conversion gives the same few layers over and over: the key of the
    // name last given is kept, and texts already equal are not copied again.
    thread_local std::string lastName, lastKey;
    if (layer.Name != lastName) {
        lastKey = GenerateLayerKey(layer.Name);
        lastName = layer.Name;
    }
    const std::string& key = lastKey;
    if (key.empty()) return;
    if (!table) table.emplace();
    KVR_Layers* held = table->find(key);
    if (!held) {
        held = &table->add(key);
        held->IncModel = true;
        held->XSection = true;
        held->LineWidth = 0.2;
    }
    if (held->Name != layer.Name) held->Name = layer.Name;
    held->Colour = layer.Colour;
    if (held->LineType != layer.LineType) held->LineType = layer.LineType;
    held->Visible = layer.Visible;
    held->Index = 0;
}

void Add_Layer_To_Dictionary(std::optional<LayerTable>& table, const std::string& name, int32_t colour,
                             const std::string& lineType) {
    const std::string key = GenerateLayerKey(name);
    if (key.empty()) return;
    if (!table) table.emplace();
    if (KVR_Layers* held = table->find(key)) {
        if (held->LineType.empty() && !byLayerOrBlock(lineType)) held->LineType = lineType;
        return;
    }
    KVR_Layers& l = table->add(key);
    l.Name = name;
    l.Colour = colour;
    if (!byLayerOrBlock(lineType)) l.LineType = lineType;
    l.Visible = l.IncModel = l.XSection = true;
    l.LineWidth = 0.2;
}

void LayerNameIndex::reserve(size_t n) {
    entries_.reserve(n);
    room(n);
}

namespace {
// A text of up to 16 bytes as two little-endian words, zeros past its end.
void wordsOf(std::string_view s, uint64_t& w0, uint64_t& w1) {
    unsigned char bytes[16] = {};
    for (size_t i = 0; i < s.size() && i < 16; ++i) bytes[i] = static_cast<unsigned char>(s[i]);
    std::memcpy(&w0, bytes, 8);
    std::memcpy(&w1, bytes + 8, 8);
}
}  // namespace

size_t LayerNameIndex::probe(std::string_view lower, uint64_t h) const {
    uint64_t w0 = 0, w1 = 0;
    if (lower.size() <= 16) wordsOf(lower, w0, w1);
    return probe(lower, w0, w1, h);
}

void LayerNameIndex::room(size_t n) {
    if (n * 2 <= marks_.size()) return;
    size_t size = 16;
    while (size < n * 2) size *= 2;
    marks_.assign(size, 0);
    slots_.assign(size, 0);
    for (size_t j = 0; j < entries_.size(); ++j) {
        const Entry& e = entries_[j];
        const uint64_t h = hashOf(text(e));
        size_t i = static_cast<size_t>(h) & (size - 1);
        while (marks_[i]) i = (i + 1) & (size - 1);
        marks_[i] = markOf(h);
        slots_[i] = static_cast<uint32_t>(j);
    }
}

int32_t LayerNameIndex::find(std::string_view lower) const {
    if (marks_.empty()) return -1;
    const size_t i = probe(lower, hashOf(lower));
    return marks_[i] ? entries_[slots_[i]].number : -1;
}

void LayerNameIndex::prefetchHashed(uint64_t h) const {
    if (marks_.empty()) return;
    const size_t i = static_cast<size_t>(h) & (marks_.size() - 1);
    __builtin_prefetch(&marks_[i]);
    __builtin_prefetch(&slots_[i]);
}

std::pair<int32_t, bool> LayerNameIndex::tryAdd(std::string_view lower, int32_t number, uint64_t h) {
    if (lower.size() > UINT32_MAX) throw std::length_error("layer name too long");
    uint64_t w0 = 0, w1 = 0;
    if (lower.size() <= 16) {
        wordsOf(lower, w0, w1);
        return tryAddShort(lower, w0, w1, number, h);
    }
    room(entries_.size() + 1);
    const size_t i = probe(lower, w0, w1, h);
    if (marks_[i]) return {entries_[slots_[i]].number, false};
    marks_[i] = markOf(h);
    slots_[i] = static_cast<uint32_t>(entries_.size());
    entries_.push_back({names_.size(), 0, static_cast<uint32_t>(lower.size()), number});
    names_.append(lower);
    return {number, true};
}

namespace {

void prefetchName(const LayerNameIndex& index, const std::string& lower) { index.prefetch(lower); }
void prefetchName(const std::unordered_map<std::string, int32_t>&, const std::string&) {}

// The name's first number, filed under its lower-cased form when new.
std::pair<int32_t, bool> fileName(LayerNameIndex& index, const std::string& lower, int32_t number) {
    return index.tryAdd(lower, number);
}
std::pair<int32_t, bool> fileName(std::unordered_map<std::string, int32_t>& index, const std::string& lower,
                                  int32_t number) {
    const auto [it, added] = index.try_emplace(lower, number);
    return {it->second, added};
}

// The numbers and flags of a "[Layers]" line.
struct LayerNumbers {
    int32_t colour = 0;
    bool visible = false, incModel = false, xSection = false;
    double width = 0;
};

// The numbers and flags of a "[Layers]" line, read without a step: false
// when a field is missing or bad, so that the line is read again field by
// field with its reports.
bool readLayerNumbers(const std::vector<std::string>& fields, size_t n, LayerNumbers& out) {
    if (n < 8 || fields.size() < 8) return false;
    try {
        out.colour = kvr::rt::CLng(PRESENT::leadingNumber(fields[2]));
        out.visible = flagField(fields[3]);
        out.incModel = flagField(fields[4]);
        out.xSection = flagField(fields[5]);
        out.width = PRESENT::leadingNumber(fields[6]);
    } catch (const kvr::rt::Error&) {
        return false;
    }
    return true;
}

template <class Index>
bool addLayerLine(std::optional<LayerTable>& table, const std::vector<std::string>& fields, size_t n,
                  std::vector<std::string>& layerNames, Index& lowerIndex, int32_t& maxLayer, const FieldStep& step) {
    // Field k (from 1), or error 9 when the line is shorter.
    auto field = [&](size_t k) -> const std::string& {
        if (k > n || k > fields.size()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
        return fields[k - 1];
    };
    auto run = [&](const std::function<void()>& f) {
        if (step) return step(f);
        f();
        return true;
    };
    // The name without "LAYER=", made once (the usual line has it in front only).
    std::string name;
    const auto readName = [&] {
        const std::string_view whole = field(1);
        if (whole.substr(0, 6) == "LAYER=" && whole.find("LAYER=", 6) == std::string_view::npos) {
            name.assign(whole.substr(6));
        } else {
            name.assign(whole);
            for (size_t p; (p = name.find("LAYER=")) != std::string::npos;) name.erase(p, 6);
        }
    };
    if (n >= 1 && fields.size() >= 1) readName();
    else if (!run(readName)) return false;
    // The name lower-cased for the model's names, its slot fetched while the
    // fields are read.
    std::string lower;
    if (ascii(name)) {
        lower = name;
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    } else {
        lower = kvr::rt::LCase(name);
    }
    prefetchName(lowerIndex, lower);
    const std::string key = GenerateLayerKey(name);
    if (!key.empty() && table) table->prefetch(key);
    // The model's layer number of the name (0 without one), filed when new.
    const auto fileModelName = [&] {
        if (name.empty()) return int32_t(0);
        const auto [number, added] = fileName(lowerIndex, lower, int32_t(layerNames.size()));
        if (added) {
            layerNames.push_back(name);
            maxLayer = number;
        }
        return number;
    };
    // Read in one go, every member is the line's own: the record under the
    // key, held or new, takes them in place.
    LayerNumbers numbers;
    if (!key.empty() && readLayerNumbers(fields, n, numbers)) {
        const int32_t number = fileModelName();
        if (!table) table.emplace();
        KVR_Layers& l = *table->findOrAdd(key).first;
        l.Name = std::move(name);
        l.LineType = fields[1];
        l.Colour = numbers.colour;
        l.Visible = numbers.visible;
        l.IncModel = numbers.incModel;
        l.XSection = numbers.xSection;
        l.LineWidth = numbers.width;
        l.Decription = fields[7];
        l.Index = number;
        return true;
    }
    // Otherwise the record under the key, or a new one, read field by field;
    // every field is read before the model or the table changes, so a line
    // the user leaves changes neither, and a held record keeps its fields
    // where the line's fail.
    KVR_Layers layer;
    if (!key.empty()) {
        if (table)
            if (const KVR_Layers* held = table->find(key)) layer = *held;
        const bool read = run([&] { layer.Colour = kvr::rt::CLng(PRESENT::leadingNumber(field(3))); }) &&
                          run([&] { layer.LineType = field(2); }) &&
                          run([&] { layer.Visible = flagField(field(4)); }) &&
                          run([&] { layer.IncModel = flagField(field(5)); }) &&
                          run([&] { layer.XSection = flagField(field(6)); }) &&
                          run([&] { layer.LineWidth = PRESENT::leadingNumber(field(7)); }) &&
                          run([&] { layer.Decription = field(8); });
        if (!read) return false;
    }
    layer.Index = fileModelName();
    if (key.empty()) return true;
    layer.Name = std::move(name);
    if (!table) table.emplace();
    table->put(key, std::move(layer));
    return true;
}

}  // namespace

bool Add_Layer_From_Presentation_File(std::optional<LayerTable>& table, const std::vector<std::string>& fields,
                                      size_t n, std::vector<std::string>& layerNames, LayerNameIndex& lowerIndex,
                                      int32_t& maxLayer, const FieldStep& step) {
    return addLayerLine(table, fields, n, layerNames, lowerIndex, maxLayer, step);
}

bool Add_Layer_From_Presentation_File(std::optional<LayerTable>& table, const std::vector<std::string>& fields,
                                      size_t n, std::vector<std::string>& layerNames,
                                      std::unordered_map<std::string, int32_t>& lowerIndex, int32_t& maxLayer,
                                      const FieldStep& step) {
    return addLayerLine(table, fields, n, layerNames, lowerIndex, maxLayer, step);
}

namespace {

std::string_view trimSpaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// "True" or "False" in any case (ASCII letters); false for any other field.
// Every byte of the two words is a letter, and a byte with 0x20 set equals
// a lower-case letter only when it is that letter in either case.
inline __attribute__((always_inline)) bool flagWord(std::string_view f, bool& value) {
    uint32_t w;
    if (f.size() == 4) {
        std::memcpy(&w, f.data(), 4);
        if ((w | 0x20202020u) != 0x65757274u) return false;  // "true"
        value = true;
        return true;
    }
    if (f.size() == 5) {
        std::memcpy(&w, f.data(), 4);
        if ((w | 0x20202020u) != 0x736C6166u || (f[4] | 0x20) != 'e') return false;  // "fals" "e"
        value = false;
        return true;
    }
    return false;
}

// Eight little-endian bytes from `p`.
uint64_t word(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// Two words stored as one 16-byte store where it can (so a read of any
// bytes in it takes them from that store).
void store16(char* at, uint64_t w0, uint64_t w1) {
#if defined(__SSE2__)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_set_epi64x(int64_t(w1), int64_t(w0)));
#else
    std::memcpy(at, &w0, 8);
    std::memcpy(at + 8, &w1, 8);
#endif
}

constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;

// The high bit of each byte of a word of ASCII bytes that lies from `lo` to `hi`.
uint64_t bytesIn(uint64_t w, unsigned char lo, unsigned char hi) {
    return ((w + (0x80 - lo) * kOnes) ^ (w + (0x80 - hi - 1) * kOnes)) & kHighs;
}

// The high bits of the first `n` (up to 8) bytes of a word.
uint64_t highBytes(size_t n) { return n >= 8 ? kHighs : kHighs & ((uint64_t(1) << (8 * n)) - 1); }

// The high bit of each ASCII letter or digit of a word of ASCII bytes.
uint64_t keptBytes(uint64_t w) { return bytesIn(w, 'A', 'Z') | bytesIn(w, 'a', 'z') | bytesIn(w, '0', '9'); }

// The ASCII letters a to z of a word of ASCII bytes made upper-case.
uint64_t upperWord(uint64_t w) { return w & ~(bytesIn(w, 'a', 'z') >> 2); }

// The ASCII letters A to Z of a word of ASCII bytes made lower-case.
uint64_t lowerWord(uint64_t w) {
    constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    const uint64_t fromA = w + (0x80 - 'A') * ones;      // a byte's high bit: at least 'A'
    const uint64_t pastZ = w + (0x80 - 'Z' - 1) * ones;  // a byte's high bit: past 'Z'
    return w | (((fromA ^ pastZ) & highs) >> 2);
}

// A colour field: a whole number of at most nine digits (and a minus sign)
// is its own value; other plain numbers are rounded as CLng rounds them.
bool colourField(std::string_view f, const char* lineEnd, int32_t& colour) {
    const size_t sign = !f.empty() && f[0] == '-' ? 1 : 0;
    // One to eight digits read as one word (the line goes on for eight
    // bytes from them): each byte checked to be a digit, the digits moved
    // to the word's top and summed in pairs, fours and eights.
    if (const size_t n = f.size() - sign; f.size() > sign && n <= 8 && lineEnd - (f.data() + sign) >= 8) {
        const uint64_t w = word(f.data() + sign) & (n == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * n)) - 1);
        if (!(w & kHighs) && bytesIn(w, '0', '9') == highBytes(n)) {
            uint64_t d = (w ^ 0x3030303030303030ULL) << (8 * (8 - n));
            d = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FFULL;
            d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFFULL;
            d = (d * 10000 + (d >> 32)) & 0xFFFFFFFFULL;
            colour = sign ? -int32_t(d) : int32_t(d);
            return true;
        }
    }
    if (f.size() > sign && f.size() - sign <= 9) {
        int32_t v = 0;
        const char* q = f.data() + sign;
        const char* const e = f.data() + f.size();
        for (unsigned d; q < e && (d = unsigned(static_cast<unsigned char>(*q)) - '0') < 10; ++q) v = v * 10 + int32_t(d);
        if (q == e) {
            colour = sign ? -v : v;
            return true;
        }
    }
    double value = 0;
    if (!PRESENT::plainNumber(f, value)) return false;
    try {
        colour = kvr::rt::CLng(value);
    } catch (const kvr::rt::Error&) {
        return false;
    }
    return true;
}

// A plain decimal of one to fifteen digits, a point among them or after
// them and a minus sign before, without exponent, read as from_chars reads
// it: its digits as a whole number and the power of ten of its fraction are
// both exact in a double, so their quotient is the correctly rounded value.
// False for any other form (the caller reads it the general way).
bool shortDecimal(std::string_view f, double& value) {
    static constexpr double tens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = f.data();
    const char* const e = p + f.size();
    const bool negative = p < e && *p == '-';
    p += negative;
    uint64_t digits = 0;
    int count = 0, fraction = 0;
    bool point = false;
    for (; p < e; ++p) {
        const unsigned d = unsigned(static_cast<unsigned char>(*p)) - '0';
        if (d < 10) {
            digits = digits * 10 + d;
            ++count;
            fraction += point;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            return false;
        }
        if (count > 15) return false;
    }
    if (!count) return false;
    const double v = double(digits) / tens[fraction];
    value = negative ? -v : v;
    return true;
}

// The key and the lower-cased name of a name of one to sixteen ASCII bytes
// with no '=', made in registers from two words read straight from the line
// (which goes on for sixteen bytes from the name's start): each is then
// stored whole into its 16-byte buffer and hashed from the registers, so no
// read waits on bytes stored one at a time. False, with nothing made, for
// any other name (a '=' may start another "LAYER="), or a name without a key.
bool shortName(std::string_view name, const char* lineEnd, char* keyAt, char* lowerAt, std::string_view& key,
               std::string_view& lower, uint64_t& keyHash, uint64_t& lowerHash, uint64_t& lower0,
               uint64_t& lower1) {
    const size_t n = name.size();
    if (n == 0 || n > 16 || lineEnd - name.data() < 16) return false;
    const uint64_t keep0 = n >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * n)) - 1;
    const uint64_t keep1 = n >= 16 ? ~uint64_t(0) : n <= 8 ? 0 : (uint64_t(1) << (8 * (n - 8))) - 1;
    const uint64_t w0 = word(name.data()) & keep0, w1 = word(name.data() + 8) & keep1;
    if ((w0 | w1) & 0x8080808080808080ULL) return false;
    constexpr uint64_t equals = 0x3D3D3D3D3D3D3D3DULL;
    const auto hasZero = [](uint64_t v) { return ((v - 0x0101010101010101ULL) & ~v & 0x8080808080808080ULL) != 0; };
    // A '=' anywhere among the name's bytes (the bytes past it are zero, never '=').
    if (hasZero(w0 ^ equals) && name.substr(0, 8).find('=') != std::string_view::npos) return false;
    if (hasZero(w1 ^ equals) && n > 8 && name.find('=', 8) != std::string_view::npos) return false;
    const uint64_t l0 = lowerWord(w0), l1 = lowerWord(w1);
    // The key: the name upper-cased, every byte but a letter or a digit
    // taken out (highest first, so the lower places stay where they are).
    unsigned __int128 k = static_cast<unsigned __int128>(upperWord(w1)) << 64 | upperWord(w0);
    uint64_t drop0 = ~keptBytes(w0) & highBytes(n >= 8 ? 8 : n), drop1 = ~keptBytes(w1) & highBytes(n > 8 ? n - 8 : 0);
    size_t keyLength = n;
    const auto dropByte = [&](unsigned place) {
        const unsigned __int128 below = (static_cast<unsigned __int128>(1) << (8 * place)) - 1;
        k = (k & below) | ((k >> 8) & ~below);
        --keyLength;
    };
    for (unsigned bit; drop1; drop1 ^= uint64_t(1) << bit) {
        bit = 63 - unsigned(__builtin_clzll(drop1));
        dropByte(8 + bit / 8);
    }
    for (unsigned bit; drop0; drop0 ^= uint64_t(1) << bit) {
        bit = 63 - unsigned(__builtin_clzll(drop0));
        dropByte(bit / 8);
    }
    if (!keyLength) return false;
    store16(lowerAt, l0, l1);
    store16(keyAt, uint64_t(k), uint64_t(k >> 64));
    key = std::string_view(keyAt, keyLength);
    lower = std::string_view(lowerAt, n);
    keyHash = ShortTextHash::ofWords(uint64_t(k), uint64_t(k >> 64), keyLength);
    lowerHash = ShortTextHash::ofWords(l0, l1, n);
    lower0 = l0, lower1 = l1;
    return true;
}

// A record made by `make` where it is converted to one: a table that
// builds its record from this builds it in place, without a record moved.
template <class Make>
struct InPlace {
    Make make;
    operator KVR_Layers() { return make(); }
};
template <class Make>
InPlace(Make) -> InPlace<Make>;

}  // namespace

bool Add_Layer_From_Presentation_Line(std::optional<LayerTable>& table, std::string_view line,
                                      std::vector<std::string>& layerNames, LayerNameIndex& lowerIndex,
                                      int32_t& maxLayer) {
    // Without quotes and NULs the field splitter cuts at every comma and
    // trims the spaces of each piece: the same cut on views of the line.
    // One pass over the line finds the first eight commas and any quote or
    // NUL, sixteen bytes at a time where it can.
    line = trimSpaces(line);
    size_t cut[8];  // where the first k commas are, the line's end after the last
    size_t k = 0;
    const char* p = line.data();
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i commas = _mm_set1_epi8(','), quotes = _mm_set1_epi8('"'), nuls = _mm_setzero_si128();
    for (; i + 16 <= line.size(); i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, quotes), _mm_cmpeq_epi8(v, nuls)))) return false;
        for (unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, commas))); m && k < 8; m &= m - 1)
            cut[k++] = i + size_t(__builtin_ctz(m));
    }
    // The last bytes as the line's last sixteen, those already seen left out.
    if (i < line.size() && line.size() >= 16) {
        const size_t from = line.size() - 16, seen = i - from;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, quotes), _mm_cmpeq_epi8(v, nuls))) >> seen) return false;
        for (unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, commas))) >> seen << seen; m && k < 8; m &= m - 1)
            cut[k++] = from + size_t(__builtin_ctz(m));
        i = line.size();
    }
#endif
    for (; i < line.size(); ++i) {
        const char c = p[i];
        if (c == '"' || c == '\0') return false;
        if (c == ',' && k < 8) cut[k++] = i;
    }
    if (k < 7) return false;  // fewer than eight fields
    if (k == 7) cut[7] = line.size();
    // Field j: from after comma j-1 to comma j (the last of eight to the end
    // when there is no eighth comma), its spaces trimmed.
    const auto field = [&](size_t j) __attribute__((always_inline)) {
        const char* from = p + (j ? cut[j - 1] + 1 : 0);
        const char* to = p + cut[j];
        if (from < to && (*from == ' ' || to[-1] == ' ')) {
            while (from < to && *from == ' ') ++from;
            while (to > from && to[-1] == ' ') --to;
        }
        return std::string_view(from, size_t(to - from));
    };
    // The name first.
    const std::string_view first = field(0);
    if (first.size() < 6 || std::memcmp(first.data(), "LAYER=", 6) != 0) return false;
    const std::string_view name = first.substr(6);
    // The key and the lower-cased name, made on the stack for a name of the
    // usual length, with their hashes.
    alignas(16) char shortKey[64], shortLower[64];
    std::string longKey, longLower;
    std::string_view key, lower;
    uint64_t keyHash = 0, lowerHash = 0, lower0 = 0, lower1 = 0;
    const bool isShort =
        shortName(name, line.data() + line.size(), shortKey, shortLower, key, lower, keyHash, lowerHash, lower0, lower1);
    if (!isShort) {
        if (name.find("LAYER=") != std::string_view::npos) return false;
        char* keyAt = shortKey;
        char* lowerAt = shortLower;
        if (name.size() > sizeof shortKey) {
            longKey.resize(name.size());
            longLower.resize(name.size());
            keyAt = longKey.data();
            lowerAt = longLower.data();
        }
        size_t keyLength = 0;
        bool plain = true;
        for (size_t j = 0; j < name.size(); ++j) {
            const char c = name[j];
            if (c >= 'a' && c <= 'z') {
                keyAt[keyLength++] = char(c - 'a' + 'A');
                lowerAt[j] = c;
            } else if (c >= 'A' && c <= 'Z') {
                keyAt[keyLength++] = c;
                lowerAt[j] = char(c - 'A' + 'a');
            } else {
                if (c >= '0' && c <= '9') keyAt[keyLength++] = c;
                else if (static_cast<unsigned char>(c) >= 0x80) plain = false;
                lowerAt[j] = c;
            }
        }
        if (!keyLength) return false;
        key = std::string_view(keyAt, keyLength);
        lower = std::string_view(lowerAt, name.size());
        if (!plain) {
            longLower = kvr::rt::LCase(name);
            lower = longLower;
        }
        lowerHash = LayerNameIndex::hashOf(lower);
        keyHash = LayerTable::hashOf(key);
    }
    // The slots of the name and the key are fetched while the rest of the
    // line is cut and its numbers read.
    lowerIndex.prefetchHashed(lowerHash);
    if (table) table->prefetchHashed(keyHash);
    int32_t colour = 0;
    double width = 0;
    bool visible = false, incModel = false, xSection = false;
    const std::string_view widthText = field(6);
    if (!colourField(field(2), p + line.size(), colour) || !flagWord(field(3), visible) || !flagWord(field(4), incModel) ||
        !flagWord(field(5), xSection) || !(shortDecimal(widthText, width) || PRESENT::plainNumber(widthText, width)))
        return false;
    const auto [numberFound, added] = isShort
                                          ? lowerIndex.tryAddShort(lower, lower0, lower1, int32_t(layerNames.size()), lowerHash)
                                          : lowerIndex.tryAdd(lower, int32_t(layerNames.size()), lowerHash);
    // A plain variable: lambdas below capture it.
    const int32_t number = numberFound;
    if (added) {
        layerNames.emplace_back(name);
        maxLayer = number;
    }
    if (!table) table.emplace();
    const std::string_view lineType = field(1), description = field(7);
    // A new key's record is made whole from the line; a held one takes every
    // member from it.
    // Its texts go into the table's own blocks, one after the other.
    // The record is built in its place in the table, each text made
    // straight into its member.
    LayerTextArena& texts = table->texts();
    const auto [l, isNew] = table->findOrMakeKeyed(
        key, keyHash,
        [&] {
            texts.prepare(key.size() + name.size() + description.size() + lineType.size() + 4);
            return texts.make(key);
        },
        [&] {
            return InPlace{[&] {
                return KVR_Layers{texts.make(name), texts.makeRepeated(lineType), colour, visible, incModel, xSection,
                                  width, texts.make(description), number};
            }};
        });
    if (isNew) return true;
    l->Name = texts.make(name);
    l->LineType = texts.makeRepeated(lineType);
    l->Colour = colour;
    l->Visible = visible;
    l->IncModel = incModel;
    l->XSection = xSection;
    l->LineWidth = width;
    l->Decription = texts.make(description);
    l->Index = number;
    return true;
}

namespace {

// Appends layerField(head + text) to `out` without making either string.
void appendLayerField(std::string& out, std::string_view head, std::string_view text) {
    const char first = !head.empty() ? head.front() : !text.empty() ? text.front() : '\0';
    const char last = !text.empty() ? text.back() : !head.empty() ? head.back() : '\0';
    // A line break at either end becomes a blank there.
    const auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
    bool quote = blank(first) || blank(last);
    bool plain = true;
    for (const std::string_view part : {head, text})
        for (char c : part) {
            if (c == ',' || c == '"') quote = true;
            else if (c == '\r' || c == '\n') plain = false;
        }
    if (!quote && plain) {
        out.append(head);
        out.append(text);
        return;
    }
    if (quote) out += '"';
    for (const std::string_view part : {head, text})
        for (char c : part) {
            if (c == '\r' || c == '\n') c = ' ';
            if (c == '"') out += '"';
            out += c;
        }
    if (quote) out += '"';
}

// A whole number as CStr writes it (every 32-bit number has its exact digits there).
void appendWhole(std::string& out, int32_t v) {
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, size_t(r.ptr - buf));
}

}  // namespace

std::string layerField(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    appendLayerField(out, {}, text);
    return out;
}

void WriteLayersInotPresentationFile(const std::optional<LayerTable>& table, std::string& out, std::string_view eol,
                                     const std::vector<KeptLayerLine>& kept) {
    if (!table && kept.empty()) return;
    out.append(eol);
    out.append("[Layers]");
    out.append(eol);
    // The kept lines: those that came first now, the others after or before
    // a layer, or at the end.
    using LinesByKey = std::unordered_map<std::string_view, std::vector<std::string_view>>;
    LinesByKey following, preceding;
    std::vector<std::string_view> last;
    const auto held = [&](const std::string& key) { return table && !key.empty() && table->contains(key); };
    for (const KeptLayerLine& k : kept) {
        if (k.after.empty()) out.append(k.text).append(eol);
        else if (held(k.after)) following[k.after].push_back(k.text);
        else if (held(k.before)) preceding[k.before].push_back(k.text);
        else last.push_back(k.text);
    }
    const auto appendLines = [&](const LinesByKey& lines, std::string_view key) {
        if (lines.empty()) return;
        if (const auto it = lines.find(key); it != lines.end())
            for (const std::string_view line : it->second) out.append(line).append(eol);
    };
    // Widths repeat from layer to layer: each is formatted once in a row.
    double lastWidth = 0;
    std::string widthText = kvr::rt::CStr(lastWidth);
    static const std::vector<LayerTable::Item> none;
    for (const auto& [key, l] : table ? table->items() : none) {
        if (key.empty()) continue;
        appendLines(preceding, key.view());
        appendLayerField(out, "LAYER=", l.Name);
        out += ',';
        appendLayerField(out, {}, l.LineType);
        out += ',';
        appendWhole(out, l.Colour);
        out += l.Visible ? ",True" : ",False";
        out += l.IncModel ? ",True" : ",False";
        out += l.XSection ? ",True," : ",False,";
        if (!(l.LineWidth == lastWidth && std::signbit(l.LineWidth) == std::signbit(lastWidth)) ||
            std::isnan(l.LineWidth)) {
            lastWidth = l.LineWidth;
            widthText = kvr::rt::CStr(lastWidth);
        }
        out += widthText;
        out += ',';
        appendLayerField(out, {}, l.Decription);
        out.append(eol);
        appendLines(following, key.view());
    }
    for (const std::string_view line : last) out.append(line).append(eol);
}

void RemoveUnusedLayers(const std::vector<std::string>& layerNames, int32_t layerCount,
                        const std::optional<EntityTable>& entities) {
    if (!CadLayerTable || !entities) return;
    // Keys of the listed layers, and keys some entity's layer has.
    std::unordered_map<std::string, bool> listed;
    for (int32_t i = 1; i <= layerCount && size_t(i) < layerNames.size(); ++i)
        listed.emplace(GenerateLayerKey(layerNames[size_t(i)]), false);
    for (const auto& [k, e] : entities->items()) {
        const auto it = listed.find(e.LayerKey.empty() ? GenerateLayerKey(e.layerName) : e.LayerKey);
        if (it != listed.end()) it->second = true;
    }
    CadLayerTable->removeIf([&](const std::string& key, const KVR_Layers&) {
        const auto it = listed.find(key);
        return it != listed.end() && !it->second;
    });
}

bool ReturnIsLayerOn(const std::optional<LayerTable>& table, const std::string& key) {
    if (!table) return false;
    const KVR_Layers* l = table->find(key);
    return l && l->Visible;
}

void UpdateLayerDictionanries(std::optional<LayerTable>& table, const std::optional<LayerTable>& inUseTable) {
    if (!table || !inUseTable || table->empty()) return;
    for (const auto& [key, layer] : inUseTable->items())
        if (KVR_Layers* held = table->find(key)) *held = layer;
}

void FillLayersInUseTable(const std::optional<EntityTable>& entities) {
    LayersInUseTable.reset();
    if (!CadLayerTable) return;
    LayersInUseTable.emplace();
    if (!entities) return;
    std::unordered_map<std::string, bool> used;
    for (const auto& [k, e] : entities->items())
        used.emplace(e.LayerKey.empty() ? GenerateLayerKey(e.layerName) : e.LayerKey, true);
    for (const auto& [key, layer] : CadLayerTable->items())
        if (used.count(key)) LayersInUseTable->put(key, layer);
}

}  // namespace Lib_CADLayers
