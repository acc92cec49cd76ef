// Reading the CAD XML cache back: blocks with their entities, linetypes and
// entity styles, the lookups by key, and the conversions of its texts.
#include <charconv>
#include <exception>
#include <utility>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "CadBlockAttributeFields.h"
#include "AtomicWrite.h"
#include "CadXmlCache.h"
#include "Errors.h"
#include "PathLayer.h"
#include "RtError.h"
#include "RtNumber.h"
#include "RtText.h"

namespace fs = std::filesystem;

namespace Lib_DWGImport {

namespace {

// A cache larger than this is refused: it cannot be one the program wrote
// for a model it can hold.
constexpr uintmax_t MaxCacheBytes = uintmax_t(1) << 30;

// Only spaces and tabs count as blanks. Line breaks and other white space stay in the text, so
// strictReal rejects them.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view t) {
    while (!t.empty() && isBlank(t.front())) t.remove_prefix(1);
    while (!t.empty() && isBlank(t.back())) t.remove_suffix(1);
    return t;
}

// The report quotes the text as it was given, before trimming. The function raises TypeMismatch
// and never returns, so callers need no value after it.
[[noreturn]] void notANumber(std::string_view text) {
    kvr::rt::raise(kvr::rt::TypeMismatch, "\"" + std::string(text) + "\" is not a number");
}

// Loads the cache into `doc`. A missing file gives false without a word; a
// file too large to be a cache, or one that is not a well-formed document,
// is reported (naming the file, and where the document goes wrong) and gives
// false.
bool loadCache(const std::string& fileName, pugi::xml_document& doc, const char* title, std::string& bytes) {
    // A name that resolves to no existing path, a path that is not a regular file, or a size that
    // cannot be read gives false with no report. The runner is made only after these checks.
    std::optional<fs::path> found = kvr::path::resolveExisting(fileName);
    std::error_code ec;
    if (!found || !fs::is_regular_file(*found, ec)) return false;
    const uintmax_t size = fs::file_size(*found, ec);
    if (ec) return false;
    Errors::StepRunner run = Errors::StepRunner::forFile(fileName, title);
    // MaxCacheBytes is 1 << 30, which is 1073741824 bytes. A larger file is reported and never
    // read into memory.
    if (size > MaxCacheBytes) {
        run.step([&] {
            kvr::rt::raise(kvr::rt::InvalidCall, "The CAD cache " + fileName + " holds " + integerText(int64_t(size)) +
                                                     " bytes, more than a cache can; it is not read");
        });
        return false;
    }
    // A truthy result from readWholeFile is taken as a failed read. Nothing is parsed, and false
    // is returned with no report.
    if (kvr::io::readWholeFile(*found, bytes)) return false;
    // Parsed where it lies: the document refers into `bytes`.
    const pugi::xml_parse_result r = doc.load_buffer_inplace(bytes.data(), bytes.size(), pugi::parse_default);
    // A parse error is reported with pugixml's description and the byte offset where parsing
    // stopped.
    if (!r) {
        run.step([&] {
            kvr::rt::raise(kvr::rt::InvalidCall, "The CAD cache " + fileName + " is not a well-formed document: " +
                                                     r.description() + " at offset " + integerText(r.offset));
        });
        return false;
    }
    return true;
}

// The text content of a node: every text below it, in order.
void appendTextOf(pugi::xml_node n, std::string& out) {
    // Joins pcdata and CDATA children in document order and descends into child elements. For
    // example, "<P>X=1 <B>Y=2</B></P>" gives "X=1 Y=2". Other node kinds add nothing.
    for (pugi::xml_node c : n.children()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
        else if (c.type() == pugi::node_element) appendTextOf(c, out);
    }
}

// One point piece: the first three fields (markers "X=", "Y=", "Z=" taken
// off their starts) and, when there is more, the text after the third blank
// (its "Txt=" taken off). Fields are split at single blanks.
struct Piece {
    // Values 0 to 3 count the fields found. The value 4 means a blank followed the third field, so
    // rest is set; it is an empty view when the piece ends in that blank.
    int fields = 0;
    std::string_view f[3];
    std::string_view rest;
};
Piece splitPiece(std::string_view piece) {
    Piece p;
    size_t start = 0;
    // "X=1 Y=2 Z=3 Txt=Hi there" gives the fields "X=1", "Y=2", "Z=3", rest "Txt=Hi there" and
    // fields 4. "1 2" returns early with fields 2. Two blanks in a row give an empty field.
    while (p.fields < 3) {
        const size_t sp = piece.find(' ', start);
        p.f[p.fields++] = piece.substr(start, sp == std::string_view::npos ? std::string_view::npos : sp - start);
        if (sp == std::string_view::npos) return p;
        start = sp + 1;
    }
    p.fields = 4;
    p.rest = piece.substr(start);
    return p;
}
std::string_view withoutMarker(std::string_view field, std::string_view marker) {
    // The marker is removed only when the field starts with it exactly. "x=1" or a bare "1" comes
    // back unchanged.
    if (field.substr(0, marker.size()) == marker) field.remove_prefix(marker.size());
    return field;
}

// The attributes an entity element may carry, as the reader takes them.
enum class Attr {
    Handle, Layer, Linetype, Linewidth, Colour, MinX, MinY, MaxX, MaxY, CenterX, CenterY, CenterZ, Rotation,
    Clockwise, ScaleX, ScaleY, ScaleZ, BlockName, Radius, StartAngle, EndAngle, StartPtX, StartPtY, StartPtZ,
    EndPtX, EndPtY, EndPtZ, Ratio, MinorAxisX, MinorAxisY, MajorAxisX, MajorAxisY, MajorAxisRadius, MinorAxisRadius
};
// The map is built once, on the first call. Its keys view string literals, so they stay valid for
// the whole program. Attribute names missing from it are ignored by the block reader; note that
// the text "Block_Name" maps to BlockName.
const std::unordered_map<std::string_view, Attr>& entityAttributes() {
    static const std::unordered_map<std::string_view, Attr> m = {
        {"Handle", Attr::Handle},       {"Layer", Attr::Layer},           {"Linetype", Attr::Linetype},
        {"Linewidth", Attr::Linewidth}, {"Colour", Attr::Colour},         {"MinX", Attr::MinX},
        {"MinY", Attr::MinY},           {"MaxX", Attr::MaxX},             {"MaxY", Attr::MaxY},
        {"CenterX", Attr::CenterX},     {"CenterY", Attr::CenterY},       {"CenterZ", Attr::CenterZ},
        {"Rotation", Attr::Rotation},   {"Clockwise", Attr::Clockwise},   {"ScaleX", Attr::ScaleX},
        {"ScaleY", Attr::ScaleY},       {"ScaleZ", Attr::ScaleZ},         {"Block_Name", Attr::BlockName},
        {"Radius", Attr::Radius},       {"StartAngle", Attr::StartAngle}, {"EndAngle", Attr::EndAngle},
        {"StartPtX", Attr::StartPtX},   {"StartPtY", Attr::StartPtY},     {"StartPtZ", Attr::StartPtZ},
        {"EndPtX", Attr::EndPtX},       {"EndPtY", Attr::EndPtY},         {"EndPtZ", Attr::EndPtZ},
        {"Ratio", Attr::Ratio},         {"MinorAxisX", Attr::MinorAxisX}, {"MinorAxisY", Attr::MinorAxisY},
        {"MajorAxisX", Attr::MajorAxisX}, {"MajorAxisY", Attr::MajorAxisY},
        {"MajorAxisRadius", Attr::MajorAxisRadius}, {"MinorAxisRadius", Attr::MinorAxisRadius},
    };
    return m;
}

// Most numeric attributes go through strictReal, which raises on anything that is not wholly a
// number. The three scales use leadingNumber, which gives 0 instead of raising. Point texts of
// POINT, CIRCLE and INSERT later overwrite the Center values.
void setAttribute(Mod_DWG& m, Attr a, std::string_view v) {
    switch (a) {
    case Attr::Handle: m.setHandle(std::string(v)); break;
    case Attr::Layer: m.p_LayerName = std::string(v); break;
    case Attr::Linetype: m.p_Linetype = std::string(v); break;
    case Attr::Linewidth: m.p_LineWidth = strictInt16(v); break;
    // Only the exact text "ByLayer" becomes -1. "BYLAYER" goes on to strictInt32 and raises
    // TypeMismatch.
    case Attr::Colour: m.p_Colour = v == "ByLayer" ? -1 : strictInt32(v); break;
    case Attr::MinX: m.p_Min_X = strictReal(v); break;
    case Attr::MinY: m.p_Min_Y = strictReal(v); break;
    case Attr::MaxX: m.p_Max_X = strictReal(v); break;
    case Attr::MaxY: m.p_Max_Y = strictReal(v); break;
    case Attr::CenterX: m.p_X1 = strictReal(v); break;
    case Attr::CenterY: m.p_Y1 = strictReal(v); break;
    case Attr::CenterZ: m.p_Z1 = strictReal(v); break;
    case Attr::Rotation: m.setP_Rotation(strictReal(v)); break;
    // True is stored as -1 and false as 0.
    case Attr::Clockwise: m.p_ClockWise = cacheBoolean(v) ? -1 : 0; break;
    case Attr::ScaleX: m.setP_Scale_X(leadingNumber(v)); break;
    case Attr::ScaleY: m.setP_Scale_Y(leadingNumber(v)); break;
    case Attr::ScaleZ: m.setP_Scale_Z(leadingNumber(v)); break;
    case Attr::BlockName: m.setP_Block(std::string(v)); break;
    case Attr::Radius: m.p_Radius = strictReal(v); break;
    case Attr::StartAngle: m.setP_startAngle(strictReal(v)); break;
    case Attr::EndAngle: m.setP_endAngle(strictReal(v)); break;
    case Attr::StartPtX: m.setS_X(strictReal(v)); break;
    case Attr::StartPtY: m.setS_Y(strictReal(v)); break;
    case Attr::StartPtZ: m.setS_Z(strictReal(v)); break;
    case Attr::EndPtX: m.setE_X(strictReal(v)); break;
    case Attr::EndPtY: m.setE_Y(strictReal(v)); break;
    case Attr::EndPtZ: m.setE_Z(strictReal(v)); break;
    case Attr::Ratio: m.setP_Ratio(strictReal(v)); break;
    case Attr::MinorAxisX: m.setPX_Minor(strictReal(v)); break;
    case Attr::MinorAxisY: m.setPY_Minor(strictReal(v)); break;
    case Attr::MajorAxisX: m.setPX_Major(strictReal(v)); break;
    case Attr::MajorAxisY: m.setPY_Major(strictReal(v)); break;
    case Attr::MajorAxisRadius: m.setPX_MajorRadius(strictReal(v)); break;
    case Attr::MinorAxisRadius: m.setPX_MinorRadius(strictReal(v)); break;
    }
}

// One "AttributeDef" text back into an attribute: the tag, layer and
// insertion point are found from the start, the colour, rotation, typeface
// and size from the end, and the text is what lies between.
template <class A>
void readAttributeDef(std::string_view t, A& a) {
    const auto bad = [&] {
        kvr::rt::raise(kvr::rt::TypeMismatch, "\"" + std::string(t) + "\" is not an attribute definition");
    };
    if (t.substr(0, 4) != "Tag=") bad();
    size_t at = 4;
    const auto next = [&](std::string_view marker) {
        const size_t p = t.find(marker, at);
        if (p == std::string_view::npos) bad();
        const std::string_view field = t.substr(at, p - at);
        at = p + marker.size();
        return field;
    };
    // The front fields are read left to right, each ending at the next marker. For example, "Tag=A
    // Layer=0 X=1 Y=2 Z=0 Text=Hi Size=2.5 Font=Arial Rotation=0 Colour=7" gives tag "A", layer
    // "0" and the point 1, 2, 0.
    const std::string_view tag = next(" Layer="), layer = next(" X="), x = next(" Y="), y = next(" Z="),
                           z = next(" Text=");
    const size_t textStart = at;
    size_t end = t.size();
    // The end fields are searched backwards, each one before the last found, and each must start
    // at or after the text. This lets the text itself contain " Size=" or " Colour=" without being
    // cut there.
    const auto last = [&](std::string_view marker) {
        const size_t p = t.rfind(marker, end);
        if (p == std::string_view::npos || p < textStart) bad();
        const std::string_view field = t.substr(p + marker.size(), end - p - marker.size());
        end = p;
        return field;
    };
    // In the example this gives colour "7", rotation "0", font "Arial" and size "2.5". The text
    // left between " Text=" and " Size=" is "Hi".
    const std::string_view colour = last(" Colour="), rotation = last(" Rotation="), font = last(" Font="),
                           size = last(" Size=");
    const std::string_view text = t.substr(textStart, end - textStart);
    // Numbers are converted only after every marker was found. A malformed number therefore raises
    // from strictReal or strictInt32, and the attribute is not set.
    CadBlockAttributeFields::set(a, std::string(tag), std::string(layer), strictReal(x), strictReal(y), strictReal(z),
                                 std::string(text), strictReal(size), std::string(font), strictReal(rotation),
                                 strictInt32(colour));
}

// Where a failure happened, for the report.
std::string where(const std::string& fileName, const char* what, const std::string& name) {
    // what "block", name "B1" and file "m.CAD" give " (block B1 in m.CAD)". With no file name the
    // " in" part is dropped. The leading blank lets the result be appended straight onto an error
    // description.
    std::string s = std::string(" (") + what + " " + name;
    if (!fileName.empty()) s += " in " + fileName;
    return s + ")";
}

// Runs a step whose error gains the place it happened (`place` gives it,
// asked only on a failure).
template <class P, class F>
bool placedStep(Errors::StepRunner& run, const P& place, F&& f) {
    // The step first runs once directly. On success the runner is never touched and place is never
    // asked for.
    std::exception_ptr first;
    try {
        f();
        return true;
    } catch (...) {
        first = std::current_exception();
    }
    // The failure goes to the reporter; a retry runs the step again.
    return run.step([&] {
        try {
            // The first exception is rethrown only once, because exchange clears it. A retry
            // therefore runs f again instead of throwing the old error.
            if (first) std::rethrow_exception(std::exchange(first, nullptr));
            f();
        } catch (const kvr::rt::Error& e) {
            // Only a kvr::rt::Error gains the place, and it keeps its number and line. Other
            // exceptions reach the runner unchanged.
            throw kvr::rt::Error(e.number(), e.description() + place(), e.line());
        }
    });
}

}  // namespace

// --- conversions ---------------------------------------------------------

double strictReal(std::string_view text) {
    // The grammar is checked by hand: an optional sign, then digits around an optional "." with at
    // least one digit in all ("5." and ".5" pass, "." fails), then an optional exponent with at
    // least one digit. Any text left over, such as "1,5" or "2m", raises TypeMismatch.
    const std::string_view t = trimBlanks(text);
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const size_t mantStart = i;
    size_t digits = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
    }
    if (digits == 0) notANumber(text);
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++expDigits;
        if (expDigits == 0) notANumber(text);
    }
    if (i != t.size()) notANumber(text);
    double v = 0;
    // from_chars starts after the sign, because it does not accept a leading "+"; the sign is
    // applied at the return. For example, "-1.5E-07" parses "1.5E-07" and returns -1.5E-07.
    const char* first = t.data() + mantStart;
    const auto r = std::from_chars(first, t.data() + t.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Too small underflows to zero; too large is an overflow.
        const std::string_view e = t.substr(t.find_first_of("Ee") + 1);
        if (!e.empty() && e.front() == '-') v = 0;
        else kvr::rt::raise(kvr::rt::Overflow);
    } else if (r.ec != std::errc()) {
        notANumber(text);
    }
    return mantStart > 0 && t[0] == '-' ? -v : v;
}

// The text must first pass strictReal. CInt or CLng then narrows the real.
int16_t strictInt16(std::string_view text) { return kvr::rt::CInt(strictReal(text)); }
int32_t strictInt32(std::string_view text) { return kvr::rt::CLng(strictReal(text)); }

// "True" and "False" match in any letter case. Any other text must be a number; a nonzero value
// such as "-1" is true and "0" is false.
bool cacheBoolean(std::string_view text) {
    const std::string_view t = trimBlanks(text);
    if (kvr::rt::equalsNoCase(t, "True")) return true;
    if (kvr::rt::equalsNoCase(t, "False")) return false;
    return strictReal(t) != 0;
}

double leadingNumber(std::string_view text) {
    // A plain number as the cache writes it reads directly.
    if (!text.empty() && (text.front() == '-' || std::isdigit(static_cast<unsigned char>(text.front())))) {
        double v = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        if (r.ec == std::errc() && r.ptr == text.data() + text.size()) return v;
    }
    // Any kvr::rt::Error raised by Val becomes 0, so this function never reports.
    try {
        return kvr::rt::Val(text);
    } catch (const kvr::rt::Error&) {
        return 0;
    }
}

// --- lookups -------------------------------------------------------------

DWG_Block_Module* Return_Block(BlockTable* table, const std::string& name) {
    // Keys are made with GenerateLayerKey, as the readers store them. A null or empty table gives
    // nullptr without computing a key.
    if (!table || table->empty()) return nullptr;
    return table->find(Lib_CADLayers::GenerateLayerKey(name));
}
const DWG_Block_Module* Return_Block(const BlockTable* table, const std::string& name) {
    // Forwards to the non-const overload, which only looks up and does not change the table.
    return Return_Block(const_cast<BlockTable*>(table), name);
}
DWG_Linetypes* Return_Linetype(const std::string& name, LinetypeTable* table) {
    if (!table || table->empty()) return nullptr;
    return table->find(Lib_CADLayers::GenerateLayerKey(name));
}
Lib_CADLayers::CAD_Layer_Data* Return_Enitiies_From_CAD(const std::string& key, Lib_CADLayers::EntityTable* table) {
    if (!table || table->empty()) return nullptr;
    return table->find(key);
}

// --- readers -------------------------------------------------------------

std::optional<DWG_Block_Module> Load_Block_From_XML(pugi::xml_node e, std::optional<BlockTable>& table,
                                                    const std::string& fileName) {
    if (!table) table.emplace();
    Errors::StepRunner run("Load Block from XML");
    std::string name;
    double unit = 1.0;
    const auto blockPlace = [&] { return where(fileName, "block", e.attribute("Name").value()); };
    if (!placedStep(run, blockPlace, [&] {
            // The name and unit are taken by position, whatever the attributes are called. Fewer
            // than two attributes raises SubscriptOutOfRange.
            const pugi::xml_attribute first = e.first_attribute();
            if (first) name = first.value();
            if (!first || !first.next_attribute())
                kvr::rt::raise(kvr::rt::SubscriptOutOfRange, "The Block element has fewer than two attributes");
            unit = strictReal(first.next_attribute().value());
        }))
        return std::nullopt;
    // An empty name drops the block without a report. This also happens when the runner went on
    // after the step above failed.
    if (name.empty()) return std::nullopt;
    DWG_Block_Module block;
    // readBlocks keys the block by GenerateLayerKey of this upper-cased name.
    block.setEntity_Name(kvr::rt::UCase(name));
    block.setEntity_Unit(unit);
    struct CountAttr {
        const char* name;
        int32_t* value;
    };
    // Each count is read only when its attribute is present, as a strict 32-bit integer. Absent
    // counts keep the block's initial values.
    const CountAttr counts[] = {
        {"Count", &block.p_Count},           {"CountPoint", &block.Count_Point},
        {"CountCircle", &block.Count_Circle}, {"CountText", &block.Count_Text},
        {"Countline", &block.Count_line},     {"CountPolyLine", &block.Count_PolyLine},
        {"CountArc", &block.Count_Arc},       {"CountEllispse", &block.Count_Ellispse},
        {"CountSpline", &block.Count_Spline}, {"CountInsertions", &block.Count_Insertions},
        {"CountFace", &block.Count_Face},     {"CountVP", &block.Count_VP},
        {"CountHatch", &block.Count_Hatch},
    };
    for (const CountAttr& c : counts) {
        const pugi::xml_attribute a = e.attribute(c.name);
        if (a && !placedStep(run, blockPlace, [&] { *c.value = strictInt32(a.value()); })) return std::nullopt;
    }
    // A Block element with no child node at all gets one placeholder entity and is returned
    // straight away.
    if (!e.first_child()) {
        // A block without entities holds the placeholder.
        Mod_DWG& d = block.Entities.add("DUMMY");
        d.KeyType = "DUMMY";
        d.setHandle("DUMMY");
        d.p_LayerName = "BYLAYER";
        return block;
    }
    const auto& known = entityAttributes();
    std::string text;
    for (pugi::xml_node child : e.children()) {
        // A text node directly inside Block is reported. If the runner goes on, that node is
        // skipped.
        if (child.type() != pugi::node_element) {
            if (!placedStep(run, blockPlace, [&] {
                    kvr::rt::raise(kvr::rt::TypeMismatch, "A text inside a Block element is not an entity");
                }))
                return std::nullopt;
            continue;
        }
        Mod_DWG m;
        m.KeyType = child.name();
        const auto place = [&] {
            return where(fileName, child.name(), child.attribute("Handle").value()) + " of block " + name;
        };
        bool left = false;
        // Attributes are applied in document order. The first failure that stops the run drops the
        // whole block, not just this entity.
        for (pugi::xml_attribute a : child.attributes()) {
            const auto it = known.find(a.name());
            if (it == known.end()) continue;
            if (!placedStep(run, place, [&] { setAttribute(m, it->second, a.value()); })) {
                left = true;
                break;
            }
        }
        if (left) return std::nullopt;

        const std::string upper = kvr::rt::UCase(m.KeyType);
        const bool insert = upper == "INSERT";
        text.clear();
        for (pugi::xml_node c : child.children()) {
            // Only an INSERT treats its "AttributeDef" children as attribute definitions. Under
            // any other kind they are read as point texts.
            if (insert && std::string_view(c.name()) == "AttributeDef") {
                std::string def;
                appendTextOf(c, def);
                using Attribute = std::remove_cvref_t<decltype(m.attributes().items().front().second)>;
                Attribute attribute;
                if (placedStep(run, place, [&] { readAttributeDef(def, attribute); }) && !run.left())
                    m.editAttributes().addFirst(integerText(int64_t(m.attributes().size()) + 1), std::move(attribute));
                if (run.left()) return std::nullopt;
                continue;
            }
            // Every other child's text ends with CR LF, so the split below always leaves an empty
            // last piece.
            appendTextOf(c, text);
            text += "\r\n";
        }
        // An element without point texts keeps its attributes and no vertex.
        if (!text.empty()) {
            std::vector<std::string_view> pieces;
            std::string_view all(text);
            // For example, children "X=1 Y=2 Z=3" and "X=4 Y=5 Z=6" give those two pieces plus "",
            // so n is 3. A child text that itself holds CR LF gives several pieces.
            for (size_t start = 0;;) {
                const size_t p = all.find("\r\n", start);
                if (p == std::string_view::npos) {
                    pieces.push_back(all.substr(start));
                    break;
                }
                pieces.push_back(all.substr(start, p - start));
                start = p + 2;
            }
            const size_t n = pieces.size();
            // The first piece alone decides whether points carry texts. A later piece with a text
            // when the first had none raises an error; later pieces without one keep an empty
            // text.
            const bool withText = splitPiece(pieces[0]).fields > 3;
            // The arrays are 1-based, with slot 0 unused. Their size n + 1 always holds count,
            // which stays below n. In the example, X becomes 0, 1, 4, 0 and count is 2.
            std::vector<double> X(n + 1, 0.0), Y(n + 1, 0.0), Z(n + 1, 0.0);
            std::vector<std::string> T(withText ? n + 1 : 0);
            int32_t count = 0;
            // i + 1 < n skips the empty piece after the final CR LF. Empty pieces in between are
            // skipped without being counted.
            for (size_t i = 0; i + 1 < n; ++i) {
                if (pieces[i].empty()) continue;
                const Piece p = splitPiece(pieces[i]);
                if (!placedStep(run, place, [&] {
                        if (p.fields < 3)
                            kvr::rt::raise(kvr::rt::SubscriptOutOfRange,
                                           "\"" + std::string(pieces[i]) + "\" is not a point");
                        ++count;
                        X[size_t(count)] = leadingNumber(withoutMarker(p.f[0], "X="));
                        Y[size_t(count)] = leadingNumber(withoutMarker(p.f[1], "Y="));
                        Z[size_t(count)] = leadingNumber(withoutMarker(p.f[2], "Z="));
                        if (p.fields > 3) {
                            if (!withText)
                                kvr::rt::raise(kvr::rt::SubscriptOutOfRange,
                                               "\"" + std::string(pieces[i]) + "\" has a text where the first point had none");
                            T[size_t(count)] = std::string(withoutMarker(p.rest, "Txt="));
                        }
                    }))
                    return std::nullopt;
            }
            // These kinds keep only the first point, which replaces any Center attributes read
            // above. The point is 0, 0, 0 when no piece gave one.
            if (upper == "POINT" || upper == "CIRCLE" || insert) {
                m.p_X1 = X[1];
                m.p_Y1 = Y[1];
                m.p_Z1 = Z[1];
            } else {
                // Other kinds take the whole arrays, including slot 0 and the zeros after count.
                m.NoPoints = count;
                m.setAll_X_Data(std::move(X));
                m.setAll_Y_Data(std::move(Y));
                m.setAll_Z_Data(std::move(Z));
                if (upper == "TEXT" || upper == "ATTDEF") {
                    if (T.empty()) T.assign(n + 1, std::string());
                    m.setAll_Text(std::move(T));
                }
            }
        }
        // Entities without a Handle are dropped silently. When two share a handle, the first one
        // read is kept.
        if (!m.Handle().empty() && !block.Entities.contains(m.Handle())) {
            const std::string h = m.Handle();
            block.Entities.addFirst(h, std::move(m));
        }
    }
    return block;
}

namespace {

void readBlocks(const pugi::xml_document& doc, const std::string& fileName, std::optional<BlockTable>& table) {
    // Block elements are selected anywhere in the document. The table must already be engaged, and
    // each caller emplaces it first.
    const pugi::xpath_node_set set = doc.select_nodes("//Block");
    table->reserve(set.size());
    for (const pugi::xpath_node& x : set) {
        std::optional<DWG_Block_Module> b = Load_Block_From_XML(x.node(), table, fileName);
        // Failed blocks are skipped. A block whose name gives a layer key already in the table is
        // dropped, so the first one wins.
        if (b && !Return_Block(&*table, b->Entity_Name())) {
            const std::string key = Lib_CADLayers::GenerateLayerKey(b->Entity_Name());
            table->addFirst(key, std::move(*b));
        }
    }
}

void readLinetypes(const pugi::xml_document& doc, const std::string& fileName, std::optional<LinetypeTable>& table) {
    for (const pugi::xpath_node& x : doc.select_nodes("//CadLineType")) {
        const pugi::xml_node e = x.node();
        const std::string name = e.attribute("Name").value();
        // A linetype is skipped when it has no name or when its key is already taken; the first
        // one read wins.
        if (name.empty() || Return_Linetype(name, &*table)) continue;
        DWG_Linetypes l;
        l.Add_Linetype(name, e.attribute("Description").value(), e.attribute("Data").value(), fileName);
        table->addFirst(Lib_CADLayers::GenerateLayerKey(name), std::move(l));
    }
}

void readEntityData(const pugi::xml_document& doc, const std::string& fileName,
                    std::optional<Lib_CADLayers::EntityTable>& table) {
    Errors::StepRunner run("Read Data from XML");
    const pugi::xpath_node_set set = doc.select_nodes("//EntityData");
    table->reserve(set.size());
    std::string key;
    for (const pugi::xpath_node& x : set) {
        const pugi::xml_node e = x.node();
        const char* handle = e.attribute("Handle").value();
        const char* kind = e.attribute("KeyType").value();
        int16_t width = 0, brk = 1;
        int32_t colour = 0;
        const auto place = [&] { return where(fileName, "EntityData", handle); };
        // Each value is read in its own step. A failure that stops the run ends the whole read,
        // keeping the styles added so far. Absent values keep width 0, colour 0 and breakline 1.
        if (!placedStep(run, place, [&] {
                if (const auto a = e.attribute("LineWidth")) width = kvr::rt::CInt(leadingNumber(a.value()));
            }))
            return;
        if (!placedStep(run, place, [&] {
                if (const auto a = e.attribute("Colour")) colour = kvr::rt::CLng(leadingNumber(a.value()));
            }))
            return;
        if (!placedStep(run, place, [&] {
                if (const auto a = e.attribute("Breakline")) brk = kvr::rt::CInt(leadingNumber(a.value()));
            }))
            return;
        const double minX = leadingNumber(e.attribute("MinX").value()), minY = leadingNumber(e.attribute("MinY").value()),
                     maxX = leadingNumber(e.attribute("MaxX").value()), maxY = leadingNumber(e.attribute("MaxY").value());
        // A style without a Handle is skipped only after its values were read, so its failures can
        // still stop the run.
        if (!*handle) continue;
        // The key is KeyType followed by Handle with no separator; for example, "LINE" and "1A"
        // give "LINE1A". A repeated key keeps the first style.
        key.assign(kind);
        key += handle;
        if (table->contains(key)) continue;
        Lib_CADLayers::CAD_Layer_Data& d = table->add(key);
        // The last argument is true when any of the four bounds is nonzero. Bounds of exactly 0,
        // 0, 0, 0 count as having no extents.
        d.Add_Entity(handle, kind, e.attribute("Linetype").value(), e.attribute("LayerName").value(), colour, width, brk,
                     minX, minY, maxX, maxY, minX != 0 || minY != 0 || maxX != 0 || maxY != 0);
    }
}

}  // namespace

void Read_Blocks_From_XML(const std::string& fileName, std::optional<BlockTable>& table) {
    // The table is replaced before the file is opened, so a missing file leaves it empty. bytes
    // must outlive the read, because the parsed document points into it.
    table.emplace();
    pugi::xml_document doc;
    std::string bytes;
    if (loadCache(fileName, doc, "Read Blocks from XML", bytes)) readBlocks(doc, fileName, table);
}

void Read_Linetypes_From_XML(const std::string& fileName, std::optional<LinetypeTable>& table) {
    table.emplace();
    pugi::xml_document doc;
    std::string bytes;
    if (loadCache(fileName, doc, "Read Blocks from XML", bytes)) readLinetypes(doc, fileName, table);
}

void Read_EntityData_From_XML(const std::string& fileName, std::optional<Lib_CADLayers::EntityTable>& table) {
    table.emplace();
    pugi::xml_document doc;
    std::string bytes;
    if (loadCache(fileName, doc, "Read Data from XML", bytes)) readEntityData(doc, fileName, table);
}

void Read_CAD_Cache(const std::string& fileName, std::optional<BlockTable>& blocks,
                    std::optional<LinetypeTable>& linetypes, std::optional<Lib_CADLayers::EntityTable>& entityData) {
    blocks.emplace();
    linetypes.emplace();
    entityData.emplace();
    pugi::xml_document doc;
    std::string bytes;
    // All three tables are already empty, so a file that cannot be loaded leaves them that way.
    // Otherwise one parsed document serves all three readers.
    if (!loadCache(fileName, doc, "Read Blocks from XML", bytes)) return;
    readBlocks(doc, fileName, blocks);
    readLinetypes(doc, fileName, linetypes);
    readEntityData(doc, fileName, entityData);
}

}  // namespace Lib_DWGImport
