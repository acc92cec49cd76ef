#pragma once
// The CAD drawing reader's entity dispatcher and its helpers: each entity of
// a drawing space or of a block definition, in drawing order, has its layer
// numbered in the reader's layer list, its colour resolved, and goes to the
// converter its class name chooses; a record the converter fills is stored
// under its handle and counted, and a top-level record of the linear and
// curved kinds, block references and viewports also gets its style entry.
//
// What is taken agrees with the tables: an entity the converter rejects (a
// hatch, a point outside the level window) is neither stored nor counted; an
// entity whose handle is already stored is left out and reported once per
// walk with the file and line; an entity without a handle is given "#" and
// its line, which no drawing handle (hexadecimal digits) can equal; the
// per-kind counts rise only for records stored, so a step run again counts
// once; an entity on a layer the layer list does not take ("$", "*",
// "bylayer", "byblock") gets layer 0.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "CadEntityConversion.h"
#include "CadEntityCounts.h"
#include "CadReaderLayers.h"
#include "CadSource.h"
#include "CadTextConversion.h"
#include "DWG_Block_Module.h"
#include "Errors.h"

namespace Lib_Autocad {
class CadFonts;
}

namespace Lib_DWGImport {

// An entity's colour as the drawing gives it: the colour index (256 by
// layer, 0 by block) and the true colour (0xRRGGBB, -1 when it has none).
struct CadColour {
    int16_t index = 256;
    int32_t trueColour = -1;
};
CadColour colourOf(const kvr::cad::CadEntity& entity);

// RGB 0x00BBGGRR of the colour: its true colour, else its index through the
// palette (the size of a negative index); pure white, and by block, give 0.
int32_t Return_Colour_RGB(const CadColour& colour);

// The index when vertex `index` of the entity under `key` is selected in
// CadSelection, else 0.
int32_t IsEntity_Selected(const std::string& key, int32_t index);

// Empties and drops a keyed table.
template <class Table>
void ClearDictionary(std::optional<Table>& table) {
    table.reset();
}

// The error an entity raises when it does not offer the view of its kind.
inline constexpr int32_t NoTypedView = 430;
// Raises NoTypedView when the entity's type is not one its class name is
// read from ("AcDbViewport" only from a VIEWPORT, ...); classes without a
// fixed type pass.
void requireTypedView(const kvr::cad::CadEntity& entity);

// The converters of the whole entity model, with faces read as faces or
// through the polyline converter.
const CadConverterTable& programConverters(bool threeDFaces);

struct BlockReadOptions {
    int16_t arcOption = 2, ellipseOption = 2;
    const More_CAD_Routines::ArcRangeTable* arcRange = nullptr;
    const More_CAD_Routines::ArcRangeTable* ellipseRange = nullptr;
    const More_CAD_Routines::ArcRangeTable* splineRange = nullptr;
    bool importText = true;
    double importLevelMin = Mod_DWG::NoLowerLimit, importLevelMax = Mod_DWG::NoUpperLimit;
    bool threeDFaces = false;
    // Converters to use; none: programConverters(threeDFaces).
    const CadConverterTable* converters = nullptr;
};

// What a walk fills: the records, the per-kind counts, the layer list, the
// style table (none: no style entries), the block table inserts are looked
// up in (none: no insert is taken) and the typefaces of the text styles.
struct CadStyleNote;
struct BlockReadTables {
    RecordTable& records;
    CadEntityCounts& counts;
    CadReaderLayers& layers;
    std::optional<Lib_CADLayers::EntityTable>* styles = nullptr;
    const BlockTable* blocks = nullptr;
    const Lib_Autocad::CadFonts* fonts = nullptr;
    // When given, the style entries are noted here instead (addNotedStyles
    // makes them later) and `styles` is not filled.
    std::vector<CadStyleNote>* styleNotes = nullptr;
    // The memory the records' point lists are cut from (none: the walk's own).
    kvr::cad::CadPointArena* pointArena = nullptr;
    // When given with styleNotes: the layer names of the noted records, each
    // once, in the order first noted.
    std::vector<kvr::cad::CadText>* styledLayers = nullptr;
};

// One walk of ReadBlockEntities, an entity at a time (a drawing's space is
// handed over while the drawing is read). Failures are reported under
// "Importing a DXF file - Read Blocks from File"; error 430 goes on with the
// next entity whatever the answer, and the user may stop the walk.
class BlockEntityWalk {
public:
    static constexpr const char* Title = "Importing a DXF file - Read Blocks from File";

    // `blockHandle` is empty for a drawing space, else the block's handle,
    // which begins every record's handle (no style entries are made then).
    BlockEntityWalk(std::string documentName, BlockReadTables tables, const BlockReadOptions& options,
                    std::string blockHandle = {});
    ~BlockEntityWalk();
    BlockEntityWalk(const BlockEntityWalk&) = delete;
    BlockEntityWalk& operator=(const BlockEntityWalk&) = delete;
    // False once the user chose to stop.
    bool take(const kvr::cad::CadEntity& entity);
    // Reports the repeated handles met; call once after the last entity.
    void finish();
    // Records stored by this walk.
    int32_t taken() const { return taken_; }
    bool stopped() const { return stopped_; }

private:
    void dispatch(const kvr::cad::CadEntity& e);
    // The error step of an entity whose plain call raised `first`.
    bool takeFailed(const kvr::cad::CadEntity& e, std::exception_ptr first);
    std::string document_;
    kvr::cad::CadText documentText_;  // the same, as records hold it
    BlockReadTables t_;
    kvr::cad::CadPointArenaRef points_;
    BlockReadOptions o_;
    std::string blockHandle_;
    const CadConverterTable& converters_;
    Errors::StepRunner run_;
    int32_t taken_ = 0;
    bool stopped_ = false, finished_ = false;
    int32_t repeats_ = 0;
    std::string firstRepeat_;
    // The layers and linetypes of the entities met last, with their number
    // and the texts the records take from them, so a drawing's many entities
    // of a few layers look each up once.
    // A name kept with its word (its length and first 8 bytes) and its
    // first 16 bytes (zeros past its end): most names are told apart by the
    // word at one compare, a short one made sure of by one more.
    struct NameSeen {
        std::string text;
        uint64_t word = 0;
        char head[16] = {};
        void keep(const std::string& s);
        inline bool is(const std::string& s) const;
    };
    struct LayerSeen {
        NameSeen raw;
        int32_t number = 0;
        kvr::cad::CadText name, key;
    };
    struct LinetypeSeen {
        NameSeen raw;
        kvr::cad::CadText upper, asGiven;
    };
    // The same for the class and type names: the dispatch row, whether the
    // entity offers the view its class names and the converter (called
    // straight when it is a plain function).
    using ConverterFunction = bool (*)(Mod_DWG&, const CadConversionInput&);
    struct KindSeen {
        NameSeen className, type;
        int32_t row = 0;
        bool viewOffered = true;
        const CadConverter* converter = nullptr;
        ConverterFunction function = nullptr;
    };
    const LayerSeen& layerOf(const std::string& raw);
    const LinetypeSeen& linetypeOf(const std::string& raw);
    const KindSeen& kindOf(const kvr::cad::CadEntity& e);
    // What the converters are handed: the walk's fixed values set once, an
    // entity's own (entity, layer, colour, linetype) changed only where
    // they differ from the entity before.
    CadConversionInput in_;
    CadEntityCounts entityCounts_;
    CadStyleFaces faces_;
    int32_t inLayerNo_ = -1;
    const LinetypeSeen* inLinetype_ = nullptr;
    // The layer name last gathered into styledLayers.
    const std::string* lastStyledLayer_ = nullptr;
    std::vector<LayerSeen> layersSeen_;
    std::vector<LinetypeSeen> linetypesSeen_;
    std::vector<KindSeen> kindsSeen_;
    std::unordered_set<const std::string*> styledLayersSeen_;
    size_t nextLayerSeen_ = 0, nextLinetypeSeen_ = 0, nextKindSeen_ = 0;
};

// The whole of one space or block: returns the number of records taken.
int32_t ReadBlockEntities(const std::string& documentName, const std::vector<kvr::cad::CadEntity>& entities,
                          BlockReadTables tables, const BlockReadOptions& options, const std::string& blockHandle = {});

// The block entity reader of DWG_Block_Module::ImportBlock for a drawing:
// its block definitions read with the drawing's text styles, their layers in
// `layers`, inserts looked up in `blocks`.
BlockEntityReader blockEntityReader(const std::string& documentName, const Lib_Autocad::CadFonts* fonts,
                                    CadReaderLayers& layers, const BlockTable& blocks, const BlockReadOptions& options);

// Reads every block definition of a read drawing (but its layout blocks)
// into `table` under the layer key of its name, a block's nested blocks
// before it, so its inserts find them; a block that places itself, directly
// or through others, finds itself still empty there and that insert is left
// out. The first definition of a key stays.
void ReadBlockDefinitions(const kvr::cad::CadSource& source, BlockTable& table, const BlockReadOptions& options);

}  // namespace Lib_DWGImport
