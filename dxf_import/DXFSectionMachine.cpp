#include "DXFSectionMachine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "DXFEntities.h"
#include "DxfTextDecoding.h"
#include "RtError.h"

namespace kvr::dxf {

namespace {

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Whether the n bytes at a and b are the same: layer names are short, and
// a call of the library's compare costs more than comparing them here.
inline bool sameBytes(const char* a, const char* b, size_t n) {
    if (n > 16) return std::memcmp(a, b, n) == 0;
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}
inline bool sameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && sameBytes(a.data(), b.data(), a.size());
}

// The colour of a colour number's size (a negative number marks a layer switched off).
int32_t colourOfSize(int32_t n) { return Lib_Autocad::AciToRgb(int16_t(std::min(std::abs(n), 32767))); }

void appendLine(std::string& out, std::string_view line) {
    out.append(line);
    out.append("\r\n");
}

// A drawing's line into a block file, which holds Windows-1252 as every file
// of the program; most lines need nothing done.
void appendBlockLine(std::string& out, std::string_view line, bool utf8Drawing) {
    if (needsDecoding(line)) appendLine(out, blockFileText(line, utf8Drawing));
    else appendLine(out, line);
}

}  // namespace

DXFSectionMachine::DXFSectionMachine(DXF_Blocks& owner, DXFDrawingLists& lists, DXFBlockFiles& files,
                                     DxfPairReader& reader, DXFEntitySink* sink, std::string fileName)
    : owner_(owner),
      lists_(lists),
      files_(files),
      r_(reader),
      sink_(sink),
      converter_(dynamic_cast<DXFEntityConverter*>(sink)),
      fileName_(std::move(fileName)) {
    if (sink_) sink_->attach(state_, lists_.Layers);
    if (converter_) entities_ = converter_->entities();
}

bool DXFSectionMachine::entityPairs() {
    linesCopied_ = 0;  // no block is copied in this section
    while (r_.next()) {
        // Coordinates, sizes and angles straight to the conversion; the rest as pair() takes it.
        if (entities_->plainPair(r_)) continue;
        pair();
        if (r_.broken() || eofSeen_ || section_ != Section::Entities) return true;
    }
    return false;
}

int64_t DXFSectionMachine::lastLine() const { return r_.binary() ? r_.line() : r_.line() + 1 + linesCopied_; }

void DXFSectionMachine::failAt(int32_t number, const std::string& what, int64_t line) const {
    const std::string text = "The DXF file " + fileName_ + " cannot be read: " + what;
    if (r_.binary()) throw rt::Error(number, text + " (pair " + std::to_string(line) + ")", 0);
    throw rt::Error(number, text, line > INT32_MAX ? 0 : static_cast<int32_t>(line));
}

int16_t DXFSectionMachine::integer16() const {
    const int32_t v = r_.integer();
    if (v < INT16_MIN || v > INT16_MAX)
        r_.fail(rt::Overflow, "the value of group " + std::to_string(r_.code()) + " is too large");
    return static_cast<int16_t>(v);
}

void DXFSectionMachine::pair() {
    linesCopied_ = 0;
    const int32_t code = r_.code();
    if (code == 0) {
        record(r_.raw(), r_.trimmed());
        return;
    }
    // In ENTITIES only the shared groups (6 linetype, 8 layer, 62 colour)
    // are the reader's: every other pair goes straight to the sink.
    if (in(Section::Entities) && code != 6 && code != 8 && code != 62) {
        if (sink_) toSink();
        return;
    }
    const bool linetype = tableRecord(Table::Linetype);
    const bool entities = in(Section::Entities);  // not the section's own name
    switch (code) {
    case 1:
        if (in(Section::Classes)) className_ = r_.trimmed();
        else if (in(Section::Header) && record_ == "$ACADVER") state_.utf8Text = utf8Version(r_.raw());
        break;
    case 2:
        if (inSection_ && in(Section::None)) setSection(r_.trimmed());
        else if (in(Section::Blocks)) blockName_ = cleanDxfName(text(r_.trimmed()));
        else if (tableRecord(Table::BlockRecord)) {
            ++owner_.BlockCount;
            owner_.BlockList.push_back({cleanDxfName(text(r_.trimmed())), drawingUnits_, 0});
        } else if (tableRecord(Table::Layer)) layerEntry(text(r_.raw()));
        else if (linetype) {
            ++lists_.No_Linetypes;
            const size_t n = size_t(lists_.No_Linetypes) + 1;
            if (lists_.Linetype_Names.size() < n) lists_.Linetype_Names.resize(n);
            if (lists_.Linetype_Patterns.size() < n) lists_.Linetype_Patterns.resize(n);
            lists_.Linetype_Names[n - 1] = "*" + text(r_.raw());
            lists_.Linetype_Patterns[n - 1].clear();
        } else if (tableRecord(Table::Style)) {
            ++owner_.No_Style;
            const size_t n = size_t(owner_.No_Style) + 1;
            owner_.Style_Used.resize(std::max(owner_.Style_Used.size(), n));
            owner_.Style_FontName.resize(std::max(owner_.Style_FontName.size(), n));
            owner_.Style_Used[n - 1] = text(r_.raw());
        }
        break;
    case 3:
        if (linetype) lists_.Linetype_Names[size_t(lists_.No_Linetypes)].append(",").append(text(r_.raw()));
        else if (tableRecord(Table::Style)) owner_.Style_FontName[size_t(owner_.No_Style)] = text(r_.raw());
        else if (in(Section::Classes)) classApplication_ = r_.raw();
        break;
    case 6:
        state_.lineType = cleanDxfName(text(r_.raw()));
        if (tableRecord(Table::Layer)) {
            if (!layerIgnored_) lists_.Layers.linetypes[size_t(lists_.Layers.count)] = state_.lineType;
        } else if (state_.lineType == "BYLAYER" || state_.lineType == "BYBLOCK") {
            std::string own;
            if (Lib_Autocad::GetLayerLinetype(state_.layerName, lists_.Layers, own) && !own.empty())
                state_.lineType = own;
        }
        break;
    case 8:
        // A layer only where entities are: elsewhere (a table record, an
        // object, a header variable) group 8 names no layer.
        if (in(Section::Entities) || in(Section::Blocks)) {
            state_.layerGiven = true;
            entityLayer(r_.raw());
        }
        break;
    case 9:
        if (in(Section::Header)) record_ = r_.raw();
        else if (linetype) lists_.Linetype_Patterns[size_t(lists_.No_Linetypes)].append(",\"").append(text(r_.raw())).append("\"");
        break;
    case 44:
    case 45:
    case 46:
        if (linetype)
            lists_.Linetype_Patterns[size_t(lists_.No_Linetypes)]
                .append(code == 44 ? ",X=" : code == 45 ? ",Y=" : ",S=")
                .append(r_.raw());
        break;
    case 49:
        if (linetype) lists_.Linetype_Patterns[size_t(lists_.No_Linetypes)].append(",").append(r_.raw());
        break;
    case 50:
        if (linetype) lists_.Linetype_Patterns[size_t(lists_.No_Linetypes)].append(",R=").append(r_.raw());
        break;
    case 62: {
        const int16_t n = integer16();
        state_.lastColourNumber = n;
        if (tableRecord(Table::Layer)) layerColour(n);
        else if (n == 256) state_.colour = lists_.Layers.colours[size_t(state_.layerIndex)];
        else if (n >= 0) state_.colour = Lib_Autocad::AciToRgb(n);
        break;
    }
    case 70:
        if (in(Section::Header)) {
            if (record_ == "$INSUNITS") unitsCode();
            else if (record_ == "$DIMALT") owner_.UnitsHonoured = r_.integer() != 0;
        } else if (tableRecord(Table::Layer) && !layerIgnored_) {
            lists_.Layers.flags[size_t(lists_.Layers.count)] = integer16();
        }
        break;
    case 72:
        if (linetype) lists_.Linetype_Patterns[size_t(lists_.No_Linetypes)] = r_.raw();
        break;
    case 74:
        if (linetype) {
            const int16_t t = integer16();
            if ((t & 2) == 2 || (t & 4) == 4) lists_.Linetype_Patterns[size_t(lists_.No_Linetypes)].append(",[font.shx");
        }
        break;
    case 90:
        if (in(Section::Classes)) customObject(r_.integer());
        break;
    case 1070:
        if (tableRecord(Table::BlockRecord)) owner_.BlockList[size_t(owner_.BlockCount)].Units = r_.integer();
        break;
    default: break;
    }
    if (sink_ && entities) toSink();
}

std::string DXFSectionMachine::text(std::string_view value) const { return drawingText(value, state_.utf8Text); }

// Entities name few layers, over and over: a name met lately is decoded
// once, and as layer names are never listed twice, the layer it was found
// at, while it still holds that name, is the one the search would find.
void DXFSectionMachine::entityLayer(std::string_view raw) {
    const bool utf8 = state_.utf8Text;
    auto same = [&](const LayerSeen& s) {
        return s.index >= 0 && s.utf8 == utf8 && s.raw.size() == raw.size() &&
               sameBytes(s.raw.data(), raw.data(), raw.size());
    };
    // The name met last first: runs of entities share their layer.
    LayerSeen* seen = same(layersSeen_[lastLayerSeen_]) ? &layersSeen_[lastLayerSeen_] : nullptr;
    if (!seen)
        for (LayerSeen& s : layersSeen_)
            if (same(s)) {
                seen = &s;
                break;
            }
    if (seen) lastLayerSeen_ = size_t(seen - layersSeen_.data());
    if (seen) {
        const Lib_Autocad::LayerTable& layers = lists_.Layers;
        const int32_t at = seen->index;
        if (at >= 1 && at <= layers.count && size_t(at) < layers.names.size() && sameText(layers.names[size_t(at)], seen->text)) {
            if (!sameText(state_.layerName, seen->text)) state_.layerName = seen->text;
            state_.layerIndex = at;
            state_.colour = layers.colours[size_t(at)];
            return;
        }
    } else {
        lastLayerSeen_ = nextLayerSeen_++ % layersSeen_.size();
        seen = &layersSeen_[lastLayerSeen_];
        seen->raw = raw;
        seen->text = text(raw);
        seen->utf8 = utf8;
    }
    onLayer(seen->text);
    seen->index = state_.layerIndex;
}

void DXFSectionMachine::onLayer(const std::string& name) {
    state_.layerName = name;
    Lib_Autocad::FindOrAddLayer(state_.layerName, lists_.Layers, state_.layerIndex);
    state_.colour = lists_.Layers.colours[size_t(state_.layerIndex)];
}

// The drawing's unit code counts only once $DIMALT said so; a code without a
// name of its own is no unit at all.
void DXFSectionMachine::unitsCode() {
    int32_t code = owner_.UnitsHonoured ? r_.integer() : 0;
    if (Lib_Autocad::InsUnitsName(code, owner_.UnitFactor) == "Unitless" && code != 0) code = 0;
    drawingUnits_ = code;
}

void DXFSectionMachine::layerEntry(std::string_view name) {
    state_.layerName = name;
    layerIgnored_ = !name.empty() && (name.front() == '$' || name.front() == '*');
    if (layerIgnored_) return;
    Lib_Autocad::LayerTable& l = lists_.Layers;
    for (int32_t i = 0; i <= l.count; ++i)
        if (equalNoCase(l.names[size_t(i)], name)) return;
    ++l.count;
    l.names.emplace_back(name);
    l.flags.push_back(0);
    l.linetypes.emplace_back();
    l.colours.push_back(0);
}

// A negative colour number switches the layer off; its colour is that of the number's size.
void DXFSectionMachine::layerColour(int16_t n) {
    if (layerIgnored_) return;
    Lib_Autocad::LayerTable& l = lists_.Layers;
    if (n < 0)
        for (int32_t i = 1; i <= l.count; ++i)
            if (l.names[size_t(i)] == state_.layerName) l.flags[size_t(i)] = 1;
    l.colours[size_t(l.count)] = colourOfSize(n);
}

void DXFSectionMachine::customObject(int32_t flags) {
    if ((flags & 32768) == 0) return;
    classApplication_.erase(std::remove(classApplication_.begin(), classApplication_.end(), '"'),
                            classApplication_.end());
    std::string entry = classApplication_;
    const size_t bar = entry.find('|');
    if (bar != std::string::npos && className_.rfind("AEC", 0) == 0) {
        const size_t second = entry.find('|', bar + 1);
        if (second != std::string::npos) entry.resize(second);
        std::string spaced;
        for (char c : entry) {
            if (c == '|') spaced += "  -  ";
            else spaced += c;
        }
        entry = spaced;
    }
    if (std::find(customObjects_.begin(), customObjects_.end(), entry) == customObjects_.end())
        customObjects_.push_back(entry);
}

void DXFSectionMachine::setSection(std::string_view name) {
    sectionName_ = name;
    table_ = Table::None;
    section_ = name.empty()             ? Section::None
               : name == "HEADER"   ? Section::Header
               : name == "CLASSES"  ? Section::Classes
               : name == "TABLES"   ? Section::Tables
               : name == "BLOCKS"   ? Section::Blocks
               : name == "ENTITIES" ? Section::Entities
               : name == "OBJECTS"  ? Section::Objects
                                    : Section::Other;
}

// Group 0: the section machine.
void DXFSectionMachine::record(std::string_view raw, std::string_view trimmed) {
    if (trimmed == "EOF") eofSeen_ = true;
    if (trimmed == "SECTION") {
        if (sink_ && in(Section::Entities)) sink_->endOfSection();
        inSection_ = true;
        setSection({});
        record_.clear();
        return;
    }
    if (in(Section::Objects) || in(Section::Header)) return;
    if (in(Section::Tables)) {
        record_ = raw;
        table_ = raw == "LAYER"          ? Table::Layer
                 : raw == "LTYPE"        ? Table::Linetype
                 : raw == "STYLE"        ? Table::Style
                 : raw == "BLOCK_RECORD" ? Table::BlockRecord
                                         : Table::None;
        return;
    }
    if (in(Section::Entities)) {
        if (sink_) toSink();
        // Only the ends of a block and of the section change anything here:
        // the record name kept is read by nothing in this section, and every
        // way out of it clears the name.
        if (trimmed != "ENDBLK" && trimmed != "ENDSEC") return;
    } else if (in(Section::Blocks)) {
        if (inSection_ && record_ == "BLOCK") return block(raw);
    } else {
        record_ = trimmed;
        return;
    }
    endRecord(std::string(trimmed));
}

// The record after an entity or block record: the end of a block forgets its
// name, the end of the section leaves it.
void DXFSectionMachine::endRecord(const std::string& value) {
    record_ = value;
    if (value == "ENDBLK") {
        blockName_.clear();
        record_.clear();
    } else if (value == "ENDSEC") {
        const bool entities = in(Section::Entities);
        inSection_ = false;
        setSection({});
        record_.clear();
        if (entities && sink_) sink_->endOfSection();
    }
}

// The first record after a BLOCK header: the block is listed and, unless it
// ends at once, its lines up to its end-of-block record go to its file.
void DXFSectionMachine::block(std::string_view raw) {
    const std::string name = blockName_;
    if (name.empty() || name.find("Paper_Space") != std::string::npos || name.find("Model_Space") != std::string::npos)
        return endRecord(std::string(trimBlanks(raw)));
    const int32_t colour = state_.lastColourNumber == 256
                               ? lists_.Layers.colours[size_t(state_.layerIndex)]
                               : colourOfSize(state_.lastColourNumber);
    const int32_t number = ++lists_.No_Blocks;
    lists_.BlockNames.resize(size_t(number) + 1);
    lists_.BlockColours.resize(size_t(number) + 1);
    lists_.BlockNames[size_t(number)] = name;
    lists_.BlockColours[size_t(number)] = colour;
    if (raw == "ENDBLK") return endRecord("ENDBLK");

    const int64_t startLine = r_.line();
    std::string content, last;
    const bool ended = r_.binary() ? copyBinaryBlock(raw, content, last) : copyTextBlock(raw, content, last);
    if (!ended) {
        cutOff_ = true;
        failAt(rt::InputPastEndOfFile, "the file ends inside the block " + name + ", before its ENDBLK", lastLine());
    }
    if (last == "EOF") eofSeen_ = true;
    endRecord(last);
    try {
        files_.write(number, name, std::move(content), int32_t(std::min<int64_t>(startLine, INT32_MAX)));
    } catch (const rt::Error& e) {
        failAt(e.number(), e.description(), e.line());
    }
}

void DXFSectionMachine::finishBlockFiles() {
    try {
        files_.finish();
    } catch (const rt::Error& e) {
        failAt(e.number(), e.description(), e.line());
    }
}

// Lines as they stand, the first untrimmed, up to an exact "ENDBLK" or "EOF".
bool DXFSectionMachine::copyTextBlock(std::string_view first, std::string& out, std::string& last) {
    appendLine(out, "0");
    appendLine(out, first);
    std::string_view line;
    while (r_.nextRawLine(line)) {
        ++linesCopied_;
        appendBlockLine(out, trimBlanks(line), state_.utf8Text);
        if (line == "ENDBLK" || line == "EOF") {
            last = line;
            return true;
        }
    }
    return false;
}

// A binary drawing's block as text pairs, up to a value that is exactly
// "ENDBLK" or "EOF".
bool DXFSectionMachine::copyBinaryBlock(std::string_view first, std::string& out, std::string& last) {
    appendLine(out, "0");
    appendLine(out, first);
    while (r_.next()) {
        appendLine(out, std::to_string(r_.code()));
        appendBlockLine(out, r_.trimmed(), state_.utf8Text);
        if (r_.raw() == "ENDBLK" || r_.raw() == "EOF") {
            last = r_.raw();
            return true;
        }
    }
    return false;
}

void DXFSectionMachine::endOfFile() {
    if (sink_ && in(Section::Entities)) sink_->endOfSection();
    if (cutOff_) return;
    if (!eofSeen_) failAt(rt::InputPastEndOfFile, "the file ends before its end-of-file record (EOF)", lastLine());
    if (inSection_ && (in(Section::Blocks) || in(Section::Entities)))
        failAt(rt::InputPastEndOfFile, "the section " + sectionName_ + " has no ENDSEC", lastLine());
}

}  // namespace kvr::dxf
