// The CAD drawing reader's entity dispatcher: see ReadBlockEntities.h.
#include "ReadBlockEntities.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "CadConverters.h"
#include "CadEntityData.h"
#include "CadEntityDrawing.h"
#include "CadXmlCache.h"
#include "DWG_Attributes.h"
#include "Interaction.h"
#include "Lib_Autocad.h"
#include "RtError.h"
#include "RtText.h"

namespace Lib_DWGImport {

using kvr::cad::CadEntity;

CadColour colourOf(const CadEntity& e) { return {e.colourNumber, e.trueColour}; }

int32_t Return_Colour_RGB(const CadColour& c) {
    int32_t rgb;
    if (c.trueColour >= 0)
        rgb = ((c.trueColour >> 16) & 0xFF) | (c.trueColour & 0xFF00) | ((c.trueColour & 0xFF) << 16);
    else if (c.index == 0)
        return 0;  // by block: white
    else
        rgb = Lib_Autocad::AciToRgb(int16_t(std::abs(int32_t(c.index))));
    return rgb == 0xFFFFFF ? 0 : rgb;
}

int32_t IsEntity_Selected(const std::string& key, int32_t index) {
    if (!CadSelection || CadSelection->empty()) return 0;
    const DWG_Selection* s = CadSelection->find(key);
    if (!s) return 0;
    return s->IsSelected(index) ? index : 0;
}

// Whether the entity offers the view its class names (an entity without a
// type name, or of a class not listed, does).
bool offersTypedView(const CadEntity& e) {
    if (e.type.empty()) return true;
    static const std::pair<std::string_view, std::string_view> views[] = {
        {"AcDbLine", "LINE"},         {"AcDbPoint", "POINT"},
        {"AcDbCircle", "CIRCLE"},     {"AcDbArc", "ARC"},
        {"AcDbEllipse", "ELLIPSE"},   {"AcDbPolyline", "LWPOLYLINE"},
        {"AcDb2dPolyline", "POLYLINE"}, {"AcDb3dPolyline", "POLYLINE"},
        {"AcDbFace", "3DFACE"},       {"AcDbText", "TEXT"},
        {"AcDbMText", "MTEXT"},       {"AcDbAttribute", "ATTRIB"},
        {"AcDbAttributeDefinition", "ATTDEF"}, {"AcDbBlockReference", "INSERT"},
        {"AcDbInsert", "INSERT"},     {"AcDbMInsertBlock", "MINSERT"},
        {"AcDbDimension", "DIMENSION"}, {"AcDbHatch", "HATCH"},
        {"AcDbSpline", "SPLINE"},     {"AcDbViewport", "VIEWPORT"}};
    for (const auto& [cls, type] : views)
        if (cls == e.className) return e.type == type;
    return true;
}

void requireTypedView(const CadEntity& e) {
    if (!offersTypedView(e))
        kvr::rt::raise(NoTypedView, "The entity " + e.handle + " (" + e.type + ") does not offer the " + e.className +
                                        " view its class names.");
}

const CadConverterTable& programConverters(bool threeDFaces) {
    static const CadConverterTable faces = [] {
        CadConverterTable t;
        registerCadConverters(t, true);
        return t;
    }();
    static const CadConverterTable polylines = [] {
        CadConverterTable t;
        registerCadConverters(t, false);
        return t;
    }();
    return threeDFaces ? faces : polylines;
}

namespace {

// The rows of the dispatch: which class names are taken, under what
// condition, and whether a top-level record gets its style entry.
enum class Row { None, Point, AttDef, Text, Circle, Spline, Polyline, Face, Hatch, Line, Ellipse, Arc, Insert, Viewport };

Row rowOf(std::string_view cls) {
    static const std::pair<std::string_view, Row> rows[] = {
        {"AcDbPoint", Row::Point},         {"AcDbAttributeDefinition", Row::AttDef},
        {"AcDbText", Row::Text},           {"AcDbMText", Row::Text},
        {"AcDbAttribute", Row::Text},      {"AcDbCircle", Row::Circle},
        {"AcDbSpline", Row::Spline},       {"AcDb3dPolyline", Row::Polyline},
        {"AcDb2dPolyline", Row::Polyline}, {"AcDbPolyline", Row::Polyline},
        {"AcDbFace", Row::Face},           {"AcDbHatch", Row::Hatch},
        {"AcDbLine", Row::Line},           {"AcDbEllipse", Row::Ellipse},
        {"AcDbArc", Row::Arc},             {"AcDbInsert", Row::Insert},
        {"AcDbBlockReference", Row::Insert}, {"AcDbMInsertBlock", Row::Insert},
        {"AcDbDimension", Row::Insert},    {"AcDbViewport", Row::Viewport}};
    for (const auto& [name, row] : rows)
        if (name == cls) return row;
    return Row::None;
}

bool styled(Row r) {
    switch (r) {
    case Row::Circle: case Row::Spline: case Row::Polyline: case Row::Face: case Row::Line:
    case Row::Ellipse: case Row::Arc: case Row::Insert: case Row::Viewport: return true;
    default: return false;
    }
}

void addCounts(CadEntityCounts& to, const CadEntityCounts& from) {
    to.Count_Point += from.Count_Point;
    to.Count_Circle += from.Count_Circle;
    to.Count_Text += from.Count_Text;
    to.Count_line += from.Count_line;
    to.Count_PolyLine += from.Count_PolyLine;
    to.Count_Arc += from.Count_Arc;
    to.Count_Ellispse += from.Count_Ellispse;
    to.Count_Spline += from.Count_Spline;
    to.Count_Insertions += from.Count_Insertions;
    to.Count_Face += from.Count_Face;
    to.Count_VP += from.Count_VP;
    to.Count_Hatch += from.Count_Hatch;
}

}  // namespace

namespace {
constexpr size_t SeenKept = 16;
}

BlockEntityWalk::BlockEntityWalk(std::string documentName, BlockReadTables tables, const BlockReadOptions& options,
                                 std::string blockHandle)
    : document_(std::move(documentName)),
      documentText_(document_),
      t_(tables),
      points_(tables.pointArena),
      o_(options),
      blockHandle_(std::move(blockHandle)),
      converters_(options.converters ? *options.converters : programConverters(options.threeDFaces)),
      run_(Title),
      faces_(tables.fonts) {
    layersSeen_.reserve(SeenKept);
    linetypesSeen_.reserve(SeenKept);
    kindsSeen_.reserve(SeenKept);
    in_.importHandle = blockHandle_;
    in_.importLevelMin = o_.importLevelMin;
    in_.importLevelMax = o_.importLevelMax;
    in_.arcRange = o_.arcRange;
    in_.ellipseRange = o_.ellipseRange;
    in_.splineRange = o_.splineRange;
    in_.arcOption = o_.arcOption;
    in_.ellipseOption = o_.ellipseOption;
    in_.counts = &entityCounts_;
    in_.fonts = t_.fonts ? &faces_ : nullptr;
    in_.readerLayers = &t_.layers;
}

BlockEntityWalk::~BlockEntityWalk() = default;

bool BlockEntityWalk::take(const CadEntity& e) {
    if (stopped_) return false;
    // An entity that raises nothing is a plain call; one that raises goes
    // to the error step with that failure as the step's first, so what is
    // told, retried and answered is what the step gives.
    try {
        dispatch(e);
        return true;
    } catch (...) {
        return takeFailed(e, std::current_exception());
    }
}

bool BlockEntityWalk::takeFailed(const CadEntity& e, std::exception_ptr first) {
    const bool goOn = run_.step([&] {
        try {
            if (first) {
                const std::exception_ptr raised = std::move(first);
                first = nullptr;
                std::rethrow_exception(raised);
            }
            dispatch(e);
        } catch (const kvr::rt::Error& err) {
            if (err.number() != NoTypedView) throw;
            // An entity without the view of its kind: told, and the walk
            // goes on with the next entity whatever the answer.
            Errors::HandleError(Title, Errors::pendingFromCurrentException());
        }
    });
    if (!goOn) stopped_ = true;
    return goOn;
}

namespace {

// A name's length with its first 8 bytes. A string holds room for at
// least 16 bytes (its own, or more on the heap), so the first 8 are loaded
// whole and those past its end masked.
inline uint64_t nameWord(const std::string& s) {
    const size_t n = s.size();
    uint64_t head = 0;
    if (s.capacity() >= 15) {
        std::memcpy(&head, s.data(), 8);
        if (n < 8) head &= (uint64_t(1) << (8 * n)) - 1;
    } else {
        std::memcpy(&head, s.data(), std::min<size_t>(n, 8));
    }
    return head ^ (uint64_t(n) << 56);
}

}  // namespace

void BlockEntityWalk::NameSeen::keep(const std::string& s) {
    text = s;
    word = nameWord(s);
    std::memset(head, 0, sizeof head);
    std::memcpy(head, s.data(), std::min(s.size(), sizeof head));
}

inline bool BlockEntityWalk::NameSeen::is(const std::string& s) const {
    const size_t n = s.size();
    if (n != text.size()) return false;
#if defined(__SSE2__)
    // Up to 15 bytes: 16 loaded (see nameWord), those past the end not compared.
    if (n < sizeof head && s.capacity() >= sizeof head - 1) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data()));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(head));
        const unsigned same = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
        return (~same & ((1u << n) - 1)) == 0;
    }
#endif
    return s == text;
}

const BlockEntityWalk::LayerSeen& BlockEntityWalk::layerOf(const std::string& raw) {
    // A word of a name of up to 8 bytes is the name itself.
    const uint64_t word = nameWord(raw);
    const bool whole = raw.size() <= 8;
    for (const LayerSeen& l : layersSeen_)
        if (l.raw.word == word && (whole || l.raw.is(raw))) return l;
    LayerSeen l;
    l.raw.keep(raw);
    const std::string layerName = kvr::rt::UCase(raw);
    t_.layers.Return_Layer_Usage(layerName, l.number);
    const std::string& name = t_.layers.layers()[size_t(l.number)].Name;
    l.name = kvr::rt::UCase(name);
    l.key = Lib_CADLayers::GenerateLayerKey(name);
    if (layersSeen_.size() < SeenKept) {
        layersSeen_.push_back(std::move(l));
        return layersSeen_.back();
    }
    LayerSeen& slot = layersSeen_[nextLayerSeen_++ % SeenKept];
    slot = std::move(l);
    return slot;
}

const BlockEntityWalk::LinetypeSeen& BlockEntityWalk::linetypeOf(const std::string& raw) {
    for (const LinetypeSeen& l : linetypesSeen_)
        if (l.raw.is(raw)) return l;
    LinetypeSeen l;
    l.raw.keep(raw);
    l.upper = kvr::rt::UCase(raw);
    l.asGiven = raw;
    if (linetypesSeen_.size() < SeenKept) {
        linetypesSeen_.push_back(std::move(l));
        return linetypesSeen_.back();
    }
    LinetypeSeen& slot = linetypesSeen_[nextLinetypeSeen_++ % SeenKept];
    slot = std::move(l);
    return slot;
}

const BlockEntityWalk::KindSeen& BlockEntityWalk::kindOf(const CadEntity& e) {
    // The type first: it tells the kinds of a drawing apart soonest.
    const uint64_t word = nameWord(e.type);
    const bool whole = e.type.size() <= 8;
    for (const KindSeen& k : kindsSeen_)
        if (k.type.word == word && (whole || k.type.is(e.type)) && k.className.is(e.className)) return k;
    KindSeen k;
    k.className.keep(e.className);
    k.type.keep(e.type);
    const Row row = rowOf(e.className);
    k.row = int32_t(row);
    k.viewOffered = offersTypedView(e);
    static const std::string blockReference = "AcDbBlockReference";
    k.converter = converters_.find(row == Row::Insert && e.className == "AcDbInsert" ? blockReference : e.className);
    if (k.converter)
        if (const ConverterFunction* f = k.converter->target<ConverterFunction>()) k.function = *f;
    if (kindsSeen_.size() < SeenKept) {
        kindsSeen_.push_back(std::move(k));
        return kindsSeen_.back();
    }
    KindSeen& slot = kindsSeen_[nextKindSeen_++ % SeenKept];
    slot = std::move(k);
    return slot;
}

void BlockEntityWalk::dispatch(const CadEntity& e) {
    // The index slot of the record's handle comes into the cache while the
    // record is made; the hash is kept for filing the record.
    const bool ownHandles = blockHandle_.empty();
    uint64_t handleHash = 0;
    if (ownHandles) {
        handleHash = RecordTable::hashOf(e.handle);
        t_.records.prefetchHashed(handleHash);
    }
    // The layer is numbered before anything else, so entities that give no
    // record still bring their layers (a layer met before keeps its number).
    const LayerSeen& layer = layerOf(e.layer);
    const int32_t layerNo = layer.number;
    const CadColour c = colourOf(e);
    const int32_t colour = c.trueColour < 0 && c.index == 256 ? -1 : Return_Colour_RGB(c);

    const KindSeen& kind = kindOf(e);
    const Row row = Row(kind.row);
    const bool viewOffered = kind.viewOffered;
    const CadConverter* converter = kind.converter;
    const ConverterFunction function = kind.function;
    switch (row) {
    case Row::None: return;
    case Row::AttDef:
    case Row::Text:
        if (!o_.importText) return;
        break;
    case Row::Ellipse:
        if (o_.ellipseOption <= 0) return;
        break;
    case Row::Arc:
        if (o_.arcOption <= 0) return;
        break;
    case Row::Insert: {
        const DWG_Block_Module* block = Return_Block(t_.blocks, e.blockRef);
        if (!block || block->Entity_Count() <= 0) return;
        break;
    }
    default: break;
    }
    if (!viewOffered) requireTypedView(e);
    if (!converter) return;

    entityCounts_ = {};
    in_.entity = &e;
    // A layer's name is the same for as long as the walk runs (layers are
    // only added), so it is copied only when the number changes.
    if (layerNo != inLayerNo_) {
        in_.layerName = t_.layers.layers()[size_t(layerNo)].Name;
        inLayerNo_ = layerNo;
    }
    in_.layerNameText = &layer.name;
    in_.layerKeyText = &layer.key;
    in_.layerNo = layerNo;
    in_.colour = colour;
    // The linetype looked up only when it differs from the entity before's
    // (the entry found stays where it is until the next look-up).
    if (!inLinetype_ || !inLinetype_->raw.is(e.linetype)) {
        in_.linetype = e.linetype;
        inLinetype_ = &linetypeOf(e.linetype);
    }
    const LinetypeSeen& linetype = *inLinetype_;
    in_.linetypeText = &linetype.upper;
    const kvr::cad::CadText linetypeGiven = linetype.asGiven;
    const CadConversionInput& in = in_;
    // The record is built where the table keeps it; a record not kept leaves.
    struct Pending {
        RecordTable& records;
        bool open = true;
        ~Pending() {
            if (open) records.dropLast();
        }
    } pending{t_.records};
    Mod_DWG& record = t_.records.startLast();
    record.placePointsIn(points_.get());
    if (!(function ? function(record, in) : (*converter)(record, in))) return;
    record.fitPoints();
    if (record.Handle() == blockHandle_) record.setHandle(blockHandle_ + "#" + std::to_string(e.line));
    record.setFileName(documentText_);
    pending.open = false;
    // One look-up stores the record or finds its handle already taken.
    // A record filed under its entity's own handle reuses the hash made for it.
    const bool kept = ownHandles && record.Handle().view() == std::string_view(e.handle)
                          ? t_.records.keepLastHashed(record.Handle(), handleHash)
                          : t_.records.keepLast(record.Handle());
    if (!kept) {
        if (repeats_++ == 0) firstRepeat_ = "handle " + e.handle + " at " + (e.line > 0 ? "line " : "pair ") +
                                            std::to_string(e.line);
        return;
    }
    if (blockHandle_.empty() && styled(row)) {
        if (t_.styleNotes) {
            t_.styleNotes->push_back({uint32_t(t_.records.size() - 1), colour, linetypeGiven});
            const kvr::cad::CadText& layerName = t_.records.items().back().second.p_LayerName;
            // Interned: one name, one address; a run of one layer asks once.
            if (t_.styledLayers && &layerName.str() != lastStyledLayer_) {
                lastStyledLayer_ = &layerName.str();
                if (styledLayersSeen_.insert(lastStyledLayer_).second) t_.styledLayers->push_back(layerName);
            }
        }
        else if (t_.styles)
            Add_Entity_To_Dictionary_With_Style(t_.records.items().back().second, colour, e.linetype, *t_.styles);
    }
    addCounts(t_.counts, entityCounts_);
    ++taken_;
}

void BlockEntityWalk::finish() {
    if (finished_) return;
    finished_ = true;
    if (repeats_ == 0) return;
    kvr::ui::msgBox(document_ + ": " + std::to_string(repeats_) +
                        (repeats_ == 1 ? " entity repeats a handle" : " entities repeat a handle") +
                        " already read (the first: " + firstRepeat_ + "); " + (repeats_ == 1 ? "it was" : "each was") +
                        " left out.",
                    kvr::ui::vbExclamation, Title);
}

int32_t ReadBlockEntities(const std::string& documentName, const std::vector<CadEntity>& entities,
                          BlockReadTables tables, const BlockReadOptions& options, const std::string& blockHandle) {
    BlockEntityWalk walk(documentName, tables, options, blockHandle);
    for (const CadEntity& e : entities)
        if (!walk.take(e)) break;
    walk.finish();
    return walk.taken();
}

BlockEntityReader blockEntityReader(const std::string& documentName, const Lib_Autocad::CadFonts* fonts,
                                    CadReaderLayers& layers, const BlockTable& blocks, const BlockReadOptions& options) {
    // The blocks' records share one arena for their points.
    const kvr::cad::CadPointArenaRef points;
    return [documentName, fonts, &layers, &blocks, options, points](const kvr::cad::CadBlockDefinition& block,
                                                             Lib_CADLayers::KeyedTable<Mod_DWG, kvr::cad::CadHandle, kvr::cad::CadHandleHash>& entities,
                                                             CadEntityCounts& counts, const std::string& prefix) {
        return ReadBlockEntities(documentName, block.entities,
                                 {entities, counts, layers, nullptr, &blocks, fonts, nullptr, points.get()}, options,
                                 prefix);
    };
}

namespace {

bool isLayoutBlock(const std::string& name) {
    const std::string n = kvr::rt::LCase(name);
    return n.rfind("*model_space", 0) == 0 || n.rfind("*paper_space", 0) == 0;
}

}  // namespace

void ReadBlockDefinitions(const kvr::cad::CadSource& source, BlockTable& table, const BlockReadOptions& options) {
    const auto& defs = source.blocks();
    const size_t n = defs.size();
    // Nested blocks first: a walk over the references, without recursion
    // (nesting can run thousands deep).
    std::vector<int8_t> state(n, 0);  // 0 not met, 1 open, 2 placed in order
    std::vector<size_t> order;
    order.reserve(n);
    std::vector<std::pair<size_t, size_t>> stack;  // block, next entity to look at
    for (size_t i = 0; i < n; ++i) {
        if (state[i]) continue;
        state[i] = 1;
        stack.push_back({i, 0});
        while (!stack.empty()) {
            auto& [b, k] = stack.back();
            const auto& entities = defs[b].entities;
            bool pushed = false;
            while (k < entities.size()) {
                const CadEntity& e = entities[k++];
                if (e.blockRef.empty()) continue;
                const kvr::cad::CadBlockDefinition* child = source.block(e.blockRef);
                if (!child) continue;
                const size_t j = size_t(child - defs.data());
                if (j >= n || state[j]) continue;
                state[j] = 1;
                stack.push_back({j, 0});
                pushed = true;
                break;
            }
            if (pushed) continue;
            order.push_back(b);
            state[b] = 2;
            stack.pop_back();
        }
    }
    CadFontTable fonts(source.styles());
    CadReaderLayers layers;
    const BlockEntityReader reader = blockEntityReader(source.fileName(), &fonts, layers, table, options);
    for (size_t i : order) {
        const kvr::cad::CadBlockDefinition& def = defs[i];
        const std::string key = Lib_CADLayers::GenerateLayerKey(def.name);
        if (key.empty() || isLayoutBlock(def.name) || table.contains(key)) continue;
        DWG_Block_Module block;
        block.ImportBlock(def, reader);
        block.setEntity_Unit(1.0);
        table.addFirst(key, std::move(block));
    }
}

}  // namespace Lib_DWGImport
