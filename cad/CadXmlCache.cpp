// Writing the CAD XML cache: the document, its containers and their items.
#include "CadXmlCache.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "AtomicWrite.h"
#include "CadBlockAttributeFields.h"
#include "Errors.h"
#include "FileSet.h"
#include "GlobalState.h"
#include "PathLayer.h"
#include "RtError.h"
#include "RtText.h"
#include "CadEntityData.h"

namespace fs = std::filesystem;

namespace Lib_DWGImport {

// The state the cache document is built from; CadTablesModel names the model whose save the cache
// goes with, and stays empty when there is none.
std::optional<BlockTable> CadBlockTable;
std::optional<LinetypeTable> CadLinetypeTable;
std::optional<std::vector<Lib_CADLayers::CadLayerRecord>> ActiveCadPreview;
std::string CadTablesModel;

namespace {
// The registered reset empties all four together, so after it there are no tables and no model
// name, and cacheSaveFor answers Keep for every model.
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] {
    CadBlockTable.reset();
    CadLinetypeTable.reset();
    ActiveCadPreview.reset();
    CadTablesModel.clear();
});

// A name pugixml would write as it stands and any reader takes as an
// element name: a letter, "_" or ":" (or a byte of a multi-byte
// character) first, then also digits, "-" and ".".
bool isElementName(const std::string& name) {
    // An empty name is refused; digits, "-" and "." pass only after the first character, so "A1"
    // passes and "1A" fails, while any byte from 0x80 up passes anywhere.
    if (name.empty()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool start = std::isalpha(c) || c == '_' || c == ':' || c >= 0x80;
        if (!start && !(i > 0 && (std::isdigit(c) || c == '-' || c == '.'))) return false;
    }
    return true;
}

// The four nodes every container starts with.
pugi::xml_node appendContainer(pugi::xml_node root, const char* name, const char* title) {
    // Appending to a null root gives a null node, which is raised as InvalidCall rather than
    // written into silently.
    pugi::xml_node c = root.append_child(name);
    if (!c) kvr::rt::raise(kvr::rt::InvalidCall, "The cache has no root element \"kvr\" to add to");
    // A line break, a two-space indent, the title as a comment with a leading space, and another
    // line break, so the container's items start on their own line under raw output.
    c.append_child(pugi::node_pcdata).set_value("\r\n");
    c.append_child(pugi::node_pcdata).set_value("  ");
    c.append_child(pugi::node_comment).set_value((std::string(" ") + title).c_str());
    c.append_child(pugi::node_pcdata).set_value("\r\n");
    return c;
}

// Declared ahead so the setters below can use it; it writes no terminating zero, so each caller
// adds one or appends by range.
char* realChars(double value, char* buf);
void setReal(pugi::xml_node e, const char* name, double v) {
    char buf[40];
    *realChars(v, buf) = '\0';
    e.append_attribute(name).set_value(buf);
}
void setInt(pugi::xml_node e, const char* name, int64_t v) {
    // The range stops one byte short of the buffer so the terminator always fits; a 64-bit integer
    // needs at most 20 characters.
    char buf[24];
    *std::to_chars(buf, buf + sizeof buf - 1, v).ptr = '\0';
    e.append_attribute(name).set_value(buf);
}
void setText(pugi::xml_node e, const char* name, const std::string& v) { e.append_attribute(name).set_value(v.c_str()); }
// Booleans are written as "True" or "False", not as digits.
void setBool(pugi::xml_node e, const char* name, bool v) { e.append_attribute(name).set_value(v ? "True" : "False"); }

// Builds one "X=1.5 Y=0 Z=-2" string from three reals in the cache's number form.
void appendPointText(std::string& out, double x, double y, double z) {
    char buf[40];
    out += "X=";
    out.append(buf, realChars(x, buf));
    out += " Y=";
    out.append(buf, realChars(y, buf));
    out += " Z=";
    out.append(buf, realChars(z, buf));
}

void appendChild(pugi::xml_node parent, const char* name, const std::string& text) {
    // Each child holds its text as a single text node, with no attributes.
    parent.append_child(name).append_child(pugi::node_pcdata).set_value(text.c_str());
}

// Collects whatever pugixml saves into the given string, chunk by chunk.
struct StringWriter final : pugi::xml_writer {
    std::string& out;
    explicit StringWriter(std::string& o) : out(o) {}
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

}  // namespace

std::string cacheFileName(const std::string& presentationFile) {
    // The last three characters are replaced by "CAD": "site.XYZ" gives "site.CAD"; a name of
    // fewer than three characters gives just "CAD".
    return presentationFile.substr(0, presentationFile.size() >= 3 ? presentationFile.size() - 3 : 0) + "CAD";
}

std::string integerText(int64_t value) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

namespace {

// The cache's form of a real into `buf` (room for 32 characters), without
// a terminating zero; returns the end.
char* realChars(double value, char* buf) {
    char* out = buf;
    // Both zeros and NaN are written as "0".
    if (value == 0.0 || std::isnan(value)) {
        *out++ = '0';
        return out;
    }
    // Infinities are clamped to the largest finite magnitude, so they are printed as a number.
    if (std::isinf(value)) value = value > 0 ? 1.79769313486231e308 : -1.79769313486231e308;
    char sci[40];
    // Fifteen significant digits, one before the point and fourteen after it, then the exponent.
    const auto r = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 14);
    // sci: [-]d.dddddddddddddde[+-]xx
    const char* p = sci;
    const bool neg = *p == '-';
    if (neg) ++p;
    const char* e = static_cast<const char*>(std::memchr(p, 'e', size_t(r.ptr - p)));
    // The digits without the point; at most fifteen, so sixteen slots are enough.
    char digits[16];
    int n = 0;
    for (const char* q = p; q < e; ++q)
        if (*q != '.') digits[n++] = *q;
    while (n > 1 && digits[n - 1] == '0') --n;
    int exp10 = 0;
    // A leading "+" is skipped because from_chars takes a "-" but not a "+".
    std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, exp10);
    const auto put = [&](const char* from, int count) {
        std::memcpy(out, from, size_t(count));
        out += count;
    };
    const auto zeros = [&](int count) {
        std::memset(out, '0', size_t(count));
        out += count;
    };
    if (neg) *out++ = '-';
    const double mag = std::fabs(value);
    // Plain notation for magnitudes from 1e-5 with exponents below 15: 1234.5 gives "1234.5",
    // 123000 gives "123" then "000", and 0.00012 gives "0." then three zeros and "12".
    if (mag >= 1e-5 && exp10 < 15) {
        if (exp10 >= 0) {
            if (n <= exp10 + 1) {
                put(digits, n);
                zeros(exp10 + 1 - n);
            } else {
                put(digits, exp10 + 1);
                *out++ = '.';
                put(digits + exp10 + 1, n - exp10 - 1);
            }
        } else {
            *out++ = '0';
            *out++ = '.';
            zeros(-exp10 - 1);
            put(digits, n);
        }
        return out;
    }
    *out++ = digits[0];
    if (n > 1) {
        *out++ = '.';
        put(digits + 1, n - 1);
    }
    *out++ = 'E';
    *out++ = exp10 < 0 ? '-' : '+';
    const int a = exp10 < 0 ? -exp10 : exp10;
    // The exponent always has at least two digits; four bytes hold any exponent up to 308.
    if (a < 10) *out++ = '0';
    return std::to_chars(out, out + 4, a).ptr;
}

}  // namespace

std::string realText(double value) {
    char buf[40];
    return std::string(buf, realChars(value, buf));
}

void WriteLayerstoXML(pugi::xml_node container) {
    // Without preview layers nothing is appended, and the container stays empty.
    if (!ActiveCadPreview) return;
    for (const Lib_CADLayers::CadLayerRecord& l : *ActiveCadPreview) {
        // Each layer becomes one empty "Layer" element carrying its fields as attributes.
        pugi::xml_node e = container.append_child("Layer");
        setText(e, "Name", l.Name);
        setBool(e, "Visible", l.Visible);
        setText(e, "LineType", l.LineType);
        setInt(e, "Colour", l.Colour);
    }
}

void Write_EntityData_To_XML(const Lib_CADLayers::CAD_Layer_Data& d, pugi::xml_node container) {
    pugi::xml_node e = container.append_child("EntityData");
    setText(e, "Handle", d.Handle);
    setText(e, "KeyType", d.KeyType);
    setText(e, "Linetype", d.LineType);
    setText(e, "LayerName", d.layerName);
    setInt(e, "Colour", d.Colour);
    setInt(e, "LineWidth", d.LineWidth);
    // The field Break is written under the attribute name "Breakline".
    setInt(e, "Breakline", d.Break);
    setReal(e, "MinX", d.minX);
    setReal(e, "MinY", d.minY);
    setReal(e, "MaxX", d.maxX);
    setReal(e, "MaxY", d.maxY);
}

void Write_CAD_Element_To_XML(pugi::xml_node parent, const Mod_DWG& m) {
    Errors::StepRunner run("Write CAD Element to XML");
    // A record with no key type writes nothing.
    if (m.KeyType.empty()) return;
    pugi::xml_node e;
    if (!run.step([&] {
            // The key type names the element, so a type that isElementName refuses raises inside
            // the step instead of being written.
            if (!isElementName(m.KeyType))
                kvr::rt::raise(kvr::rt::InvalidCall, "\"" + m.KeyType + "\" cannot name an element of the cache");
            e = parent.append_child(m.KeyType.c_str());
        }) || !e)
        return;
    setText(e, "Handle", m.Handle());
    setText(e, "Layer", m.p_LayerName);
    setReal(e, "Units", m.p_Unit());
    // A negative colour is written as "ByLayer", zero and above as the number.
    if (m.p_Colour < 0) setText(e, "Colour", "ByLayer");
    else setInt(e, "Colour", m.p_Colour);
    setReal(e, "MinX", m.p_Min_X);
    setReal(e, "MinY", m.p_Min_Y);
    setReal(e, "MaxX", m.p_Max_X);
    setReal(e, "MaxY", m.p_Max_Y);
    setBool(e, "Clockwise", m.p_ClockWise != 0);
    setText(e, "Block_Name", m.p_Block());
    setReal(e, "Rotation", m.p_Rotation());
    setReal(e, "ScaleX", m.p_Scale_X());
    setReal(e, "ScaleY", m.p_Scale_Y());
    setReal(e, "ScaleZ", m.p_Scale_Z());
    setReal(e, "Radius", m.p_Radius);
    setText(e, "Linetype", m.p_Linetype);
    setInt(e, "Number_of_Points", m.NoPoints);
    setText(e, "FileName", m.FileName());
    // The line width, under the name the reader takes it by.
    setInt(e, "Linewidth", m.p_LineWidth);

    const std::string& k = m.KeyType;
    std::string text;
    // An insert gets one "AttributeDef" child per attribute, all its fields in one text, then its
    // point; a point record gets its point only.
    if (k == "INSERT" || k == "POINT") {
        if (k == "INSERT") {
            namespace F = CadBlockAttributeFields;
            // The attributes' own order of items sets the order of the children.
            for (const auto& [key, a] : m.attributes().items()) {
                text = "Tag=" + F::tag(a) + " Layer=" + F::layer(a) + " X=" + realText(F::ip(a, 0)) +
                       " Y=" + realText(F::ip(a, 1)) + " Z=" + realText(F::ip(a, 2)) + " Text=" + F::text(a) +
                       " Size=" + realText(F::size(a)) + " Font=" + F::font(a) +
                       " Rotation=" + realText(F::rotation(a)) + " Colour=" + integerText(F::colour(a));
                appendChild(e, "AttributeDef", text);
            }
        }
        // The insertion point (or location) itself, whatever the extents.
        text.clear();
        appendPointText(text, m.p_X1, m.p_Y1, m.p_Z1);
        appendChild(e, "Point", text);
    } else if (k == "CIRCLE") {
        // A circle's centre is written as a child; its radius is the Radius attribute above.
        appendPointText(text, m.p_X1, m.p_Y1, m.p_Z1);
        appendChild(e, "CenterPoint", text);
    } else if (k == "SPLINE" || k == "ARC" || k == "ELLIPSE" || k == "POLYLINE" || k == "LINE") {
        if (k == "ARC" || k == "ELLIPSE") {
            setReal(e, "CenterX", m.p_X1);
            setReal(e, "CenterY", m.p_Y1);
            setReal(e, "CenterZ", m.p_Z1);
        }
        if (k == "ARC") {
            setReal(e, "StartAngle", m.p_startAngle());
            setReal(e, "EndAngle", m.p_endAngle());
            setReal(e, "StartPtX", m.s_X());
            setReal(e, "StartPtY", m.s_Y());
            setReal(e, "StartPtZ", m.s_Z());
            setReal(e, "EndPtX", m.e_X());
            setReal(e, "EndPtY", m.e_Y());
            setReal(e, "EndPtZ", m.e_Z());
        } else if (k == "ELLIPSE") {
            setReal(e, "Ratio", m.p_Ratio());
            setReal(e, "StartAngle", m.p_startAngle());
            setReal(e, "EndAngle", m.p_endAngle());
            setReal(e, "MinorAxisX", m.pX_Minor());
            setReal(e, "MinorAxisY", m.pY_Minor());
            setReal(e, "MajorAxisX", m.pX_Major());
            setReal(e, "MajorAxisY", m.pY_Major());
            setReal(e, "MajorAxisRadius", m.pX_MajorRadius());
            setReal(e, "MinorAxisRadius", m.pX_MinorRadius());
        }
        // Every vertex, those at the origin too.
        for (int32_t i = 1; i <= m.NoPoints; ++i) {
            // A step that reports false ends the whole element here, keeping the points already
            // written.
            if (!run.step([&] {
                    text.clear();
                    appendPointText(text, m.X_Data(i), m.Y_Data(i), m.Z_Data(i));
                    appendChild(e, "Point", text);
                }))
                return;
        }
    } else if (k == "TEXT" || k == "ATTDEF") {
        // An attribute definition keeps its place and text as a text does.
        for (int32_t i = 1; i <= m.NoPoints; ++i) {
            if (!run.step([&] {
                    text.clear();
                    appendPointText(text, m.X_Data(i), m.Y_Data(i), m.Z_Data(i));
                    // A text point carries its line after the coordinates, as in "X=10 Y=5 Z=0
                    // Txt=Door".
                    text += " Txt=";
                    text += m.Text(i);
                    appendChild(e, "Point", text);
                }))
                return;
        }
    }
}

bool Build_CAD_Document(pugi::xml_document& doc, const BlockTable* blocks, const LinetypeTable* linetypes,
                        const Lib_CADLayers::EntityTable* entityData, const pugi::xml_document* existing) {
    // The document is emptied first, so every false return leaves it empty or partly built, and
    // without entity data nothing is built.
    doc.reset();
    if (!entityData || entityData->empty()) return false;
    Errors::StepRunner run("Write Blocks to XML");
    pugi::xml_node root;
    if (!run.step([&] {
            if (existing) {
                // The old content, under the declaration this writer writes.
                doc.reset(*existing);
                // Every leading declaration or "xml" processing instruction is removed, so a
                // single header heads the document however many the old content had.
                while (doc.first_child().type() == pugi::node_declaration ||
                       (doc.first_child().type() == pugi::node_pi && std::string_view(doc.first_child().name()) == "xml"))
                    doc.remove_child(doc.first_child());
                // The header is a processing instruction named "xml", and saving uses
                // format_no_declaration, so it is the only one written.
                doc.prepend_child(pugi::node_pi).set_name("xml");
                doc.first_child().set_value("version='1.0' encoding='UTF-8'");
                root = doc.child("kvr");
                // Old content without a "kvr" root is refused rather than given a second root.
                if (!root) kvr::rt::raise(kvr::rt::InvalidCall, "The cache has no root element \"kvr\" to add to");
            } else {
                doc.append_child(pugi::node_pi).set_name("xml");
                doc.first_child().set_value("version='1.0' encoding='UTF-8'");
                root = doc.append_child("kvr");
            }
        }) || !root)
        return false;
    pugi::xml_node c;
    // Containers follow in the order linetypes, layers, DataEntity, blocks; linetypes and blocks
    // only when given, layers only when preview layers are set.
    if (linetypes) {
        if (!run.step([&] { c = appendContainer(root, "linetypes", "Linetypes"); })) return false;
        for (const auto& entry : linetypes->items()) {
            Errors::StepRunner item("Write Linetype to XML");
            // A failing linetype stops the remaining linetypes, but the build goes on to the next
            // container.
            if (!item.step([&] { entry.second.writeLine(c); })) break;
        }
    }
    if (ActiveCadPreview) {
        if (!run.step([&] { c = appendContainer(root, "layers", "Layers"); })) return false;
        Errors::StepRunner item("WriteLayerstoXML");
        item.step([&] { WriteLayerstoXML(c); });
    }
    // The entity data container is always written, since the check above ensures there is data.
    if (!run.step([&] { c = appendContainer(root, "DataEntity", "DataEntity"); })) return false;
    // One runner for every item: each step stands alone.
    Errors::StepRunner item("Write Cad Entity to XML");
    for (const auto& entry : entityData->items())
        if (!item.step([&] { Write_EntityData_To_XML(entry.second, c); })) break;
    if (blocks) {
        if (!run.step([&] { c = appendContainer(root, "blocks", "Blocks"); })) return false;
        // Blocks are written without a step around each one.
        for (const auto& [key, b] : blocks->items()) b.WriteBlock(c);
    }
    // True even when some item steps failed, since only failed container steps return false.
    return true;
}

namespace {
std::string documentBytes(const pugi::xml_document& doc) {
    std::string bytes;
    StringWriter w(bytes);
    // Raw format adds no indentation, so only the containers' own text nodes lay the output out.
    doc.save(w, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return bytes;
}
}  // namespace

bool Save_CAD_Document(const pugi::xml_document& doc, const std::string& fileName) {
    const int err = kvr::io::replaceFileContents(fileName, documentBytes(doc));
    // A nonzero code is raised with its errno number and text; the function returns only on
    // success.
    if (err) kvr::rt::raise(kvr::rt::numberFromErrno(err), kvr::io::failureText(err));
    return true;
}

std::string Cache_Document_Bytes(const pugi::xml_document& doc) { return documentBytes(doc); }

void Write_CAD_Data_To_XML(const std::string& fileName, const BlockTable* blocks, const LinetypeTable* linetypes,
                           const Lib_CADLayers::EntityTable* entityData, bool deleteFirst) {
    Errors::StepRunner run = Errors::StepRunner::forFile(fileName, "Write Blocks to XML");
    const auto found = kvr::path::resolveExisting(fileName);
    std::error_code ec;
    const bool exists = found && fs::is_regular_file(*found, ec);
    // An existing regular file found for the name is the target, otherwise the name as given.
    const fs::path target = exists ? *found : fs::path(fileName);
    if (!entityData || entityData->empty()) {
        // No CAD data: the cache goes (when asked), and none is written.
        if (deleteFirst && exists) {
            // The removal is staged and then committed through a FileSet, and an error from either
            // stage is raised inside the step.
            run.step([&] {
                kvr::io::FileSet removal;
                int err = removal.stageRemoval(target);
                if (!err) {
                    const kvr::io::FileSet::Result r = removal.commit();
                    if (!r.committed) err = r.error;
                }
                if (err) kvr::rt::raise(kvr::rt::numberFromErrno(err), kvr::io::failureText(err));
            });
        }
        return;
    }
    std::optional<pugi::xml_document> old;
    // Without deleteFirst an existing cache is read and parsed with its comments kept, so its
    // content carries into the new document.
    if (!deleteFirst && exists) {
        if (!run.step([&] {
                std::string bytes;
                if (const int err = kvr::io::readWholeFile(target, bytes))
                    kvr::rt::raise(kvr::rt::numberFromErrno(err), kvr::io::failureText(err));
                old.emplace();
                const pugi::xml_parse_result r =
                    old->load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_comments);
                // Unparsable bytes raise "Not a CAD cache" with pugixml's description and offset,
                // and nothing is written.
                if (!r)
                    kvr::rt::raise(kvr::rt::InvalidCall, std::string("Not a CAD cache: ") + r.description() +
                                                             " at offset " + integerText(r.offset));
            }))
            return;
    }
    pugi::xml_document doc;
    // When the build declines, the file on disk is left as it was.
    if (!Build_CAD_Document(doc, blocks, linetypes, entityData, old ? &*old : nullptr)) return;
    run.step([&] { Save_CAD_Document(doc, target.string()); });
}

CacheSave cacheSaveFor(const std::string& modelName) {
    // Keep when no model is recorded or its name differs, ignoring case; otherwise Write for a
    // non-empty entity table and Remove for an empty or absent one.
    if (CadTablesModel.empty() || !kvr::rt::equalsNoCase(CadTablesModel, modelName)) return CacheSave::Keep;
    return CadEntityTable && !CadEntityTable->empty() ? CacheSave::Write : CacheSave::Remove;
}

bool cacheDocument(std::string& bytes) {
    pugi::xml_document doc;
    // Built from the shared tables alone, with no old document merged in.
    if (!Build_CAD_Document(doc, CadBlockTable ? &*CadBlockTable : nullptr,
                            CadLinetypeTable ? &*CadLinetypeTable : nullptr,
                            CadEntityTable ? &*CadEntityTable : nullptr))
        return false;
    bytes = documentBytes(doc);
    return true;
}

// Records the model just saved, so later calls to cacheSaveFor with that name answer Write or
// Remove instead of Keep.
void cacheSaved(const std::string& savedModelName) { CadTablesModel = savedModelName; }

}  // namespace Lib_DWGImport
