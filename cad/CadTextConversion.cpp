#include "CadTextConversion.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <string_view>
#include <typeinfo>

#include "Lib_AutocadText.h"
#include "RtText.h"
#include "PlanDrawContext.h"

namespace Lib_DWGImport {

using kvr::cad::CadEntity;
using kvr::cad::CadPoint;

namespace {

// Codes whose parameter runs to the next ";".
bool isGroup(char c) {
    switch (c) {
    case 'f':
    case 'F':
    case 'H':
    case 'C':
    case 'c':
    case 'T':
    case 'Q':
    case 'W':
    case 'A':
    case 'p':
    case 'S': return true;
    default: return false;
    }
}

// The first "{", "}" or "\\" at or after `from` (the text's size when
// none), each character told by one look in a table.
size_t nextCodeCharacter(std::string_view text, size_t from) {
    static constexpr auto isCode = [] {
        std::array<bool, 256> t{};
        t[uint8_t('{')] = t[uint8_t('}')] = t[uint8_t('\\')] = true;
        return t;
    }();
    const char* const p = text.data();
    size_t i = from;
    while (i < text.size() && !isCode[uint8_t(p[i])]) ++i;
    return i;
}

void count(const CadConversionInput& in) {
    if (in.counts) ++in.counts->Count_Text;
}

// Where the line that starts at `from` ends: at a carriage return followed
// by a line feed (npos: at the text's end).
size_t lineEnd(std::string_view text, size_t from) {
    for (size_t at = from;; ++at) {
        const void* cr = at < text.size() ? std::memchr(text.data() + at, '\r', text.size() - at) : nullptr;
        if (!cr) return std::string_view::npos;
        at = size_t(static_cast<const char*>(cr) - text.data());
        if (at + 1 < text.size() && text[at + 1] == '\n') return at;
    }
}

// Stores each line of the text (split at carriage return and line feed) as
// the record's next point, line k at y - step × k.
// The lines grow to the length of the point lists. The lines are counted
// first, so that the points go in at once and the list of lines is sized
// once.
void storeLines(Mod_DWG& r, std::string_view text, double x, double y, double z, double step) {
    const size_t firstEnd = lineEnd(text, 0);
    size_t n = 1;
    for (size_t at = firstEnd; at != std::string_view::npos; at = lineEnd(text, at + 2)) ++n;
    std::vector<std::string> lines = r.heldTextLines();
    const size_t before = r.All_Text().size(), first = size_t(r.NoPoints) + 1;
    if (n == 1) {
        // One line (most texts): its point appended alone.
        r.appendPoint(x, y - step * int32_t(0), z);
    } else {
        // The points, as n appends of one point leave the lists; a few
        // lines are made on the stack.
        constexpr size_t Few = 8;
        double few[3 * Few];
        thread_local std::vector<double> many;
        double* xyz = few;
        if (n > Few) {
            many.resize(3 * n);
            xyz = many.data();
        }
        for (size_t k = 0; k < n; ++k) {
            xyz[3 * k] = x;
            xyz[3 * k + 1] = y - step * int32_t(k);
            xyz[3 * k + 2] = z;
        }
        r.appendPoints(xyz, n);
        // A text of very many lines does not hold the room for good.
        if (many.capacity() > 3 * 4096) std::vector<double>().swap(many);
    }
    // The point lists only grow, so their last size is the longest.
    const size_t count = std::max<size_t>(before, r.All_X_Data().size());
    if (lines.size() < first + n) lines.resize(first + n);
    size_t from = 0, at = firstEnd;
    for (size_t k = 0; k < n; ++k) {
        lines[first + k].assign(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) break;
        from = at + 2;
        at = lineEnd(text, from);
    }
    r.setTextLines(std::move(lines), count);
}

// The text with the codes handled, in a buffer kept from text to text.
std::string_view cleaned(std::string_view text, TextCodes codes) {
    thread_local std::string out;
    cleanTextCodesInto(text, codes, out);
    return out;
}

// The typeface of the entity's text style: looked up once per style name
// when the reader hands its fonts as CadStyleFaces.
kvr::cad::CadText styleFace(const CadConversionInput& in, const std::string& styleName) {
    // The class is final: its type alone tells it (a cast would search).
    if (in.fonts && typeid(*in.fonts) == typeid(CadStyleFaces))
        return static_cast<const CadStyleFaces*>(in.fonts)->faceOf(styleName);
    return Lib_Autocad::Return_StyleTypeFace(in.fonts, styleName);
}

// The fields both converters set from the entity and the reader's values.
void takeTextFields(Mod_DWG& r, const CadConversionInput& in) {
    const CadEntity& e = *in.entity;
    r.setP_Rotation(e.rotation);
    r.setP_Font2Use(styleFace(in, e.styleName));
    r.p_LayerNo = in.layerNo;
    // The reader hands the upper-cased name and the key it holds already.
    if (in.layerNameText) r.p_LayerName = *in.layerNameText;
    else r.p_LayerName = kvr::rt::UCase(in.layerName);
    if (in.layerKeyText) r.p_LayerKey = *in.layerKeyText;
    else r.p_LayerKey = Lib_CADLayers::GenerateLayerKey(in.layerName);
    r.p_Colour = in.colour;
    if (in.importHandle.empty()) r.setHandle(e.handle);
    else r.setHandle(in.importHandle + e.handle);
}

}  // namespace

const kvr::cad::CadText& CadStyleFaces::faceOf(const std::string& styleName) const {
    constexpr size_t Kept = 16;
    for (const auto& [name, face] : seen_)
        if (name == styleName) return face;
    std::pair<std::string, kvr::cad::CadText> entry{styleName, Lib_Autocad::Return_StyleTypeFace(this, styleName)};
    if (seen_.size() < Kept) return seen_.emplace_back(std::move(entry)).second;
    auto& slot = seen_[next_++ % Kept];
    slot = std::move(entry);
    return slot.second;
}

std::string cleanTextCodes(const std::string& text, TextCodes codes) {
    std::string out;
    cleanTextCodesInto(text, codes, out);
    return out;
}

void cleanTextCodesInto(std::string_view text, TextCodes codes, std::string& out) {
    const bool multi = codes == TextCodes::MultiLine, attDef = codes == TextCodes::AttributeDefinition;
    const bool braces = multi || text.find('{') != std::string_view::npos;
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // A run of characters that are no code, copied at once.
        const size_t plain = nextCodeCharacter(text, i);
        if (plain > i) {
            out.append(text.data() + i, plain - i);
            i = plain;
            continue;
        }
        const char ch = text[i];
        if (ch == '{' || ch == '}') {
            if (!braces) out += ch;
            ++i;
            continue;
        }
        if (ch != '\\' || i + 1 >= text.size()) {
            out += ch;
            ++i;
            continue;
        }
        const char c = text[i + 1];
        if (isGroup(c)) {
            const size_t semi = text.find(';', i + 2);
            if (semi == std::string_view::npos) {
                i += 2;
                continue;
            }
            if (c == 'S') {
                // A stacked fraction keeps its numbers, over a "/".
                for (size_t k = i + 2; k < semi; ++k) out += text[k] == '^' || text[k] == '#' ? '/' : text[k];
            }
            i = semi + 1;
            continue;
        }
        if (c == 'P' && (multi || attDef)) {
            out += "\r\n";
            i += 2;
            continue;
        }
        if (attDef && c == 'L') {
            i += 2;
            continue;
        }
        if (multi) {
            switch (c) {
            case 'L':
            case 'l':
            case 'O':
            case 'o':
            case 'K':
            case 'k':
            case 'X': i += 2; continue;
            case '~':
                out += ' ';
                i += 2;
                continue;
            case '\\':
            case '{':
            case '}':
                out += c;
                i += 2;
                continue;
            default: break;
            }
        }
        out += ch;
        out += c;
        i += 2;
    }
}

bool Add_Text(Mod_DWG& r, const CadConversionInput& in) {
    const CadEntity& e = *in.entity;
    const std::string_view kind = e.className;
    const bool single = kind == "AcDbText", multi = kind == "AcDbMText";
    if (!single && !multi && kind != "AcDbAttribute") return false;
    static const kvr::cad::CadText keyType("TEXT");
    r.KeyType = keyType;
    r.p_LineWidth = 1;
    r.p_Min_X = e.box.min.x, r.p_Min_Y = e.box.min.y;
    r.p_Max_X = e.box.max.x, r.p_Max_Y = e.box.max.y;
    count(in);
    if (multi) r.setP_Ratio(e.referenceWidth);
    takeTextFields(r, in);
    const CadPoint p = Mod_DWG::FixOCS(e.position, e.normal);
    const double h = e.textHeight;
    r.setP_Size(h);
    const double x = e.box.empty() ? p.x : e.box.min.x;
    const double y = single ? p.y + 2 * h : p.y;
    if (single) {
        // A text without braces is stored as it stands (no copy).
        if (e.text.find('{') == std::string::npos) storeLines(r, e.text, x, y - (h + 0.1), p.z, 0);
        else storeLines(r, cleaned(e.text, TextCodes::Groups), x, y - (h + 0.1), p.z, 0);
        return true;
    }
    storeLines(r, cleaned(e.text, TextCodes::MultiLine), x, y, p.z, h + 0.1);
    return true;
}

bool Add_AttDef(Mod_DWG& r, const CadConversionInput& in) {
    const CadEntity& e = *in.entity;
    if (e.className != "AcDbAttributeDefinition") return false;
    static const kvr::cad::CadText keyType("ATTDEF");
    r.KeyType = keyType;
    r.p_LineWidth = 1;
    count(in);
    r.setP_AttribType(e.prompt);
    takeTextFields(r, in);
    const CadPoint p = Mod_DWG::FixOCS(e.position, e.normal);
    r.p_Min_X = r.p_Max_X = p.x;
    r.p_Min_Y = r.p_Max_Y = p.y;
    const double v = PlanDrawContext.twipsPerPixelY;
    const double twips = v > 0 && std::isfinite(v) ? v : DefaultTwipsPerPixel;
    r.setP_Size(e.textHeight * 20 / (twips * 5));
    storeLines(r, cleaned(e.text, TextCodes::AttributeDefinition), p.x, p.y, p.z, e.textHeight + 0.1);
    return true;
}

void registerTextConverters(CadConverterTable& table) {
    for (const char* kind : {"AcDbText", "AcDbMText", "AcDbAttribute"}) table.add(kind, Add_Text);
    table.add("AcDbAttributeDefinition", Add_AttDef);
}

}  // namespace Lib_DWGImport
