#pragma once
// A CAD drawing as the CAD entity record and its converters ask of it: each
// entity's class name, handle, layer, colour, linetype, line weight, normal
// and bounding box, with the points, measures and texts of its kind in world
// coordinates; the drawing's layers, linetypes, text styles and block
// definitions.
//
// Drawings are text or binary DXF, walked with the program's one pair
// reader (DxfPairReader). A DWG drawing (named .dwg, or whatever its name
// when its first bytes are a DWG version) is refused with a message naming
// the file and asking for the drawing saved as DXF.
//
// Points of the entities whose points the drawing holds in object
// coordinates (circles, arcs, 2D polylines, texts, inserts, solids) are turned
// into world coordinates by the arbitrary axis rule of their extrusion
// direction; angles, bulges and the normal stay as the entity holds them, so
// the coordinate fix of the records is the identity. Angles are radians.
//
// A failure (a truncated drawing, a code line that is not a number, a value
// that is not a number where one is needed, an entity without the group
// codes that place it) is reported under "Reading CAD Drawing" with the file
// and line (text) or pair number (binary): Ignore goes on with the rest
// (an entity that cannot be placed is left out), Cancel stops reading and
// keeps what was read.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kvr::cad {

struct CadPoint {
    double x = 0, y = 0, z = 0;
    bool operator==(const CadPoint&) const = default;
};

// A bounding box; the empty box has the minimum corner at +1E+20 and the
// maximum corner at -1E+20.
struct CadBox {
    CadPoint min{1E20, 1E20, 1E20};
    CadPoint max{-1E20, -1E20, -1E20};
    bool empty() const { return min.x > max.x; }
    void add(const CadPoint& p) {
        // A point beyond the range of numbers (from a drawing's extreme
        // values) has no place in a box: x - x is 0 for a finite x, and not
        // a number for an infinite one or one that is not a number.
        if (!((p.x - p.x) + (p.y - p.y) + (p.z - p.z) == 0)) return;
        min.x = std::min(min.x, p.x);
        min.y = std::min(min.y, p.y);
        min.z = std::min(min.z, p.z);
        max.x = std::max(max.x, p.x);
        max.y = std::max(max.y, p.y);
        max.z = std::max(max.z, p.z);
    }
    void addBox(const CadBox& b);
    bool operator==(const CadBox&) const = default;
};

// One attribute reference of a block reference, by the members the
// converters read.
struct CadAttributeRef {
    std::string handle;
    std::string TagString, TextString, Layer, StyleName;
    double Rotation = 0, Height = 0;
    int32_t TrueColor = 0;  // RGB 0x00BBGGRR, resolved as entityColour does
    CadPoint InsertionPoint;
    CadPoint Normal{0, 0, 1};
};

enum class CadSpace { Model, Paper, Block };

struct CadEntity {
    std::string type;       // the DXF entity type: "LINE", "LWPOLYLINE", ...
    std::string className;  // the class name: "AcDbLine", "AcDbPolyline", ...
    std::string handle;
    std::string layer;
    std::string linetype;          // as the drawing gives it; "BYLAYER" when it gives none
    int16_t colourNumber = 256;    // colour index; 256 by layer, 0 by block
    int32_t trueColour = -1;       // 0xRRGGBB when the entity has one, else -1
    int16_t lineWeight = -1;       // hundredths of a millimetre; -1 by layer, -2 by block, -3 default
    CadPoint normal{0, 0, 1};
    CadSpace space = CadSpace::Model;
    std::string blockName;  // the block definition holding it (CadSpace::Block; for Paper, the layout's block, or empty)
    int64_t line = 0;       // line (text) or pair number (binary) of its type
    CadBox box;

    // Line: start, end. Point: position. Circle, arc, ellipse: position is the centre.
    CadPoint start, end, position;
    double radius = 0, startAngle = 0, endAngle = 0, arcLength = 0;
    // Polylines: vertices (with the bulge of each for the lightweight and 2D
    // kinds), the closed flag, the elevation and the drawing's flags.
    std::vector<CadPoint> vertices;
    std::vector<double> bulges;
    bool closed = false;
    double elevation = 0;
    int16_t flags = 0;
    // Face, solid, trace: the corners as written (a triangle repeats its third).
    std::array<CadPoint, 4> corners{};
    // Viewport: width, height and its status value (mode).
    double width = 0, height = 0;
    int16_t mode = 0;
    // Ellipse: axes relative to the centre, their radii and ratio; the
    // start and end are parameters (radians).
    CadPoint majorAxis, minorAxis;
    double majorRadius = 0, minorRadius = 0, ratio = 0;
    // Spline.
    std::vector<CadPoint> fitPoints, controlPoints;
    // Texts: the string (a multi-line text's chunks joined), style, height,
    // rotation, reference width of a multi-line text, prompt and tag of an
    // attribute definition. Insertion point: position.
    std::string text, styleName, prompt, tag;
    double textHeight = 0, rotation = 0, referenceWidth = 0;
    // Block reference (and the block of a dimension): block name, scales,
    // rotation (radians), unit factor, attributes. Insertion point: position.
    std::string blockRef;
    double scaleX = 1, scaleY = 1, scaleZ = 1, unitFactor = 1;
    bool hasAttributes = false;
    std::vector<CadAttributeRef> attributes;

    // Back to a fresh entity, keeping the storage of its texts and lists.
    void clear();
};

struct CadLayerEntry {
    std::string name;
    int16_t colourNumber = 7;  // negative: the layer is off
    int32_t trueColour = -1;
    std::string linetype = "CONTINUOUS";
    int16_t flags = 0;        // 1 frozen
    int16_t lineWeight = -3;
    bool visible() const { return colourNumber >= 0 && !(flags & 1); }
};

struct CadLinetypeEntry {
    std::string name, description;
    // The pattern as a linetype definition's pattern line: "A,0.5,-0.25";
    // text and shape elements in brackets.
    std::string pattern;
};

struct CadStyleEntry {
    std::string name, fontFile, bigFontFile;
    double height = 0;
};

// The plot settings of a layout as the drawing holds them (lengths in the
// paper units, the window in drawing units).
struct CadPlotSettings {
    std::string pageSetupName, plotConfigName, paperSizeName, plotViewName, styleSheet;
    double marginLeft = 0, marginBottom = 0, marginRight = 0, marginTop = 0;
    double paperWidth = 0, paperHeight = 0;
    double originX = 0, originY = 0;
    double windowLowerLeftX = 0, windowLowerLeftY = 0, windowUpperRightX = 0, windowUpperRightY = 0;
    double customScaleNumerator = 1, customScaleDenominator = 1;
    int16_t plotFlags = 0, paperUnits = 0, rotation = 0, plotType = 0, standardScaleType = 0;
    bool operator==(const CadPlotSettings&) const = default;
};

// A layout object of the drawing.
struct CadLayoutEntry {
    std::string name;
    std::string blockRecordHandle;  // its paper space block record
    int16_t flags = 0, tabOrder = 0;
    CadPlotSettings plot;
};

struct CadBlockDefinition {
    std::string name, handle;
    CadPoint base;
    int16_t units = 0;  // insertion units of its block record
    int64_t line = 0;
    std::vector<CadEntity> entities;
};

class CadWalkEntity;
enum class CadEntityType;  // CadGeometry.h

class CadSource {
public:
    // Reads the file whole. Raises (error 5, the refusal text) for a DWG
    // drawing, or the file's own error when it cannot be read.
    static CadSource open(const std::string& path);
    // True when the name ends in .dwg or the bytes begin as a DWG drawing does.
    static bool isDwg(const std::string& path, std::string_view firstBytes);
    // The refusal of a DWG drawing.
    static std::string dwgMessage(const std::string& path);

    // A drawing held in memory; `fileName` names it in messages.
    CadSource(std::string bytes, std::string fileName);

    // Walks the whole drawing. Tables and block definitions are kept; each
    // model- or paper-space entity is handed to `onEntity` as it is complete
    // (the reference is valid during the call only). False when the user
    // chose to stop after a message.
    bool read(const std::function<void(const CadEntity&)>& onEntity);
    // read() handing each entity over with only its type, line and space:
    // its values, world points and box are read when entity() is asked for.
    // Every value is checked as the walk passes it, so what is reported, and
    // where, is what read() reports.
    bool walk(const std::function<void(const CadWalkEntity&)>& onEntity);
    // read() keeping the model- and paper-space entities in spaceEntities().
    bool readAll();

    const std::string& fileName() const { return fileName_; }
    bool binary() const;
    // The drawing's size in bytes, and while read() runs the bytes its walk
    // has passed (0 when no read runs): what share of the drawing is read.
    size_t byteCount() const { return bytes_.size(); }
    size_t bytesRead() const;
    const std::vector<CadLayerEntry>& layers() const { return layers_; }
    const std::vector<CadLinetypeEntry>& linetypes() const { return linetypes_; }
    const std::vector<CadStyleEntry>& styles() const { return styles_; }
    const std::vector<CadBlockDefinition>& blocks() const { return blocks_; }
    const CadBlockDefinition* block(std::string_view name) const;
    const std::vector<CadEntity>& spaceEntities() const { return entities_; }
    // The layout objects, in drawing order, and the name of the active one:
    // the model layout while the drawing's tile mode is on (as when it has
    // none), else the layout of the paper space block; empty when no layout
    // is that one.
    const std::vector<CadLayoutEntry>& layouts() const { return layouts_; }
    const std::string& activeLayout() const { return activeLayout_; }
    // The handles of the proxy objects among the drawing's objects, in
    // drawing order (an object without a handle gives "").
    const std::vector<std::string>& proxyObjects() const { return proxyObjects_; }
    // $INSUNITS (0 when the header has none).
    int16_t insertionUnits() const { return insUnits_; }

    const CadLayerEntry* layer(std::string_view name) const;
    // The entity's colour as RGB 0x00BBGGRR: its true colour, else its colour
    // index, by layer through its layer; white is given as black (0).
    int32_t entityColour(const CadEntity& e) const;
    // The bounding box of a block definition's entities in its own
    // coordinates (empty for an unknown or empty block).
    CadBox blockBox(std::string_view name) const;

    // The drawing's coordinate translation from world (code 0) to user (code
    // 1) coordinates for an entity of normal `normal`: points are already in
    // world coordinates and the user system is the world system, so the
    // point comes back as it is.
    static CadPoint translateToUser(const CadPoint& point, const CadPoint& normal) { return point; }

private:
    class Walk;
    friend class CadWalkEntity;
    bool readWith(const std::function<void(const CadEntity&)>* whole,
                  const std::function<void(const CadWalkEntity&)>* walked);
    CadBox blockBoxGuarded(std::string_view name, int depth) const;
    void finishBox(CadEntity& e, int depth) const;
    void finishBox(CadEntity& e, int depth, CadEntityType t) const;
    friend class Walk;

    std::string bytes_;
    std::string fileName_;
    const Walk* walking_ = nullptr;  // the walk of the read running
    std::vector<CadLayerEntry> layers_;
    std::vector<CadLinetypeEntry> linetypes_;
    std::vector<CadStyleEntry> styles_;
    std::vector<CadBlockDefinition> blocks_;
    std::vector<CadEntity> entities_;
    std::vector<CadLayoutEntry> layouts_;
    std::string activeLayout_;
    std::vector<std::string> proxyObjects_;
    int16_t insUnits_ = 0;
    int16_t tileMode_ = 1;
    // Blocks by lower-cased name (the first of a name), and the boxes made
    // so far, each block's made once; a block being made is in `boxing_`, so
    // a block that places itself ends there.
    mutable std::unordered_map<std::string, size_t> blockIndex_;
    mutable size_t indexedBlocks_ = 0;
    mutable std::unordered_map<std::string, CadBox> blockBoxes_;
    mutable std::unordered_set<std::string> boxing_;
};

// An entity of CadSource::walk(), valid during the call it is handed to.
class CadWalkEntity {
public:
    std::string_view type() const;
    // Line (text) or pair number (binary) of its type.
    int64_t line() const;
    CadSpace space() const;
    // The block definition holding it (see CadEntity::blockName).
    std::string_view blockName() const;
    // The entity whole, as read() gives it; read once, on the first call.
    const CadEntity& entity() const;
    const CadBox& box() const { return entity().box; }

    // Made by the walk only.
    CadWalkEntity(CadSource::Walk& walk, const CadEntity* whole) : walk_(&walk), whole_(whole) {}

private:
    CadSource::Walk* walk_;
    const CadEntity* whole_;  // an entity the walk has read whole already
};

}  // namespace kvr::cad
