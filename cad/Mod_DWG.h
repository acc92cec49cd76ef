#pragma once
// The CAD entity record: one entity of a drawing with its kind, layer,
// colour, linetype, width, defining points and measures, texts, plan extents
// and point lists; the conversion steps every converter shares; the
// nearest-point search and the spot-height test.
//
// Calling order: create, run exactly one converter (it returns whether the
// entity is kept; a rejected record is never stored), set FileName.
#include <cstdint>
#include <string>
#include <vector>

#include "CAD_HatchLoopDetails.h"
#include "CadEntityCounts.h"
#include "CadHandle.h"
#include "CadSource.h"
#include "CadPointLists.h"
#include "CadText.h"
#include "CadTextLines.h"
#include "DWG_Attributes.h"
#include "Lib_CADLayers.h"
#include "More_CAD_Routines.h"

namespace kvr::ui {
class KVR_Progometer;
}
namespace Lib_Autocad {
class CadFonts;
}
namespace Lib_DWGImport {
class CadReaderLayers;
}

// What the reader hands every converter beside the entity.
struct CadConversionInput {
    const kvr::cad::CadEntity* entity = nullptr;
    std::string layerName;
    int32_t layerNo = 0;
    int32_t colour = 0;  // RGB the reader resolved
    std::string linetype;
    std::string importHandle;  // prefix of the record's handle
    // The upper-cased layer name, its layer key and the upper-cased
    // linetype, when the caller holds them already (none: made here).
    const kvr::cad::CadText* layerNameText = nullptr;
    const kvr::cad::CadText* layerKeyText = nullptr;
    const kvr::cad::CadText* linetypeText = nullptr;
    // Level limits; these values mean no limit on their side.
    double importLevelMin = -1E38, importLevelMax = 1E38;
    double blockUnit = 1.0;
    // Point spacing of arc segments (none: a step of 10), the counts the
    // converters advance for the entities they keep (none: not counted) and
    // the progress indicator through which long conversions let window
    // events run (none: they run without).
    const More_CAD_Routines::ArcRangeTable* arcRange = nullptr;
    CadEntityCounts* counts = nullptr;
    kvr::ui::KVR_Progometer* progress = nullptr;
    // Curves (CadCurveConversion.h): how arcs and ellipses become points
    // (1: three points or the two ends; more: points along the curve; an
    // ellipse option of 0 or less takes no ellipse) and the point spacing of
    // ellipses and splines (none: a step of 10).
    int16_t arcOption = 2, ellipseOption = 2;
    const More_CAD_Routines::ArcRangeTable* ellipseRange = nullptr;
    const More_CAD_Routines::ArcRangeTable* splineRange = nullptr;
    // Texts and block references: the typefaces of the drawing's text
    // styles (none: "Arial") and the reader's layer list, which numbers the
    // layers of block attributes (none: attributes keep layer number 0).
    const Lib_Autocad::CadFonts* fonts = nullptr;
    Lib_DWGImport::CadReaderLayers* readerLayers = nullptr;
};

class Mod_DWG {
public:
    static constexpr double NoLowerLimit = -1E38;
    static constexpr double NoUpperLimit = 1E38;

    // The texts are interned numbers and the small values share words: the
    // fixed part of a record is 32 bytes before its numbers.
    kvr::cad::CadText KeyType;
    int32_t NoPoints = 0;
    int32_t p_LayerNo = 0;
    kvr::cad::CadText p_LayerName;
    kvr::cad::CadText p_LayerKey;
    int32_t p_Colour = 0;
    kvr::cad::CadText p_Linetype;
    int16_t p_LineWidth = 0;
    // One word: -1 (clockwise) or 0; the feature label mode (0 to 3 name a
    // label, any other none; -8 to 7 are held); whether a level of exactly 0
    // reads as -999; the number of the record's drawing file (FileName).
    int16_t p_ClockWise : 2 = 0;
    int16_t ImportFeatureLabel : 4 = 0;
    bool Import_levels_as_Minus_Nine_Nine_Nine : 1 = false;
    uint16_t fileNumber_ : 9 = 0;
    double p_X1 = 0, p_Y1 = 0, p_Z1 = 0;
    double p_Radius = 0;
    double p_Min_X = 0, p_Max_X = 0, p_Min_Y = 0, p_Max_Y = 0;
    // The attributes of a block reference (filled by its converter), held
    // with the values only block references and a few other kinds set:
    // other records read an empty table and hold none.
    using AttributeTable = Lib_CADLayers::RareKeyedTable<DWG_Attributes>;
    const AttributeTable& attributes() const { return detail().more().attributes; }
    AttributeTable& editAttributes() { return editDetail().editMore().attributes; }
    // The values only some kinds hold (arcs: their start and end points,
    // angles and length; ellipses: their axes, ratio and parameters; block references: their block,
    // scales and unit; splines: their defining points; attribute
    // definitions: their prompt; the curve converters' working values: the
    // included angle of an arc or elliptical arc, and the direction (radians
    // anticlockwise from +X) and length of an ellipse's major axis). A
    // record that never set one reads it as 0 (p_Unit: 1, texts: empty).
    double p_startAngle() const { return detail().p_startAngle; }
    void setP_startAngle(double v) { editDetail().p_startAngle = v; }
    double p_endAngle() const { return detail().p_endAngle; }
    void setP_endAngle(double v) { editDetail().p_endAngle = v; }
    double s_X() const { return detail().s_X; }
    void setS_X(double v) { editDetail().s_X = v; }
    double s_Y() const { return detail().s_Y; }
    void setS_Y(double v) { editDetail().s_Y = v; }
    double s_Z() const { return detail().s_Z; }
    void setS_Z(double v) { editDetail().s_Z = v; }
    double e_X() const { return detail().e_X; }
    void setE_X(double v) { editDetail().e_X = v; }
    double e_Y() const { return detail().e_Y; }
    void setE_Y(double v) { editDetail().e_Y = v; }
    double e_Z() const { return detail().e_Z; }
    void setE_Z(double v) { editDetail().e_Z = v; }
    double p_arcLength() const { return detail().p_arcLength; }
    void setP_arcLength(double v) { editDetail().p_arcLength = v; }
    double pX_Major() const { return detail().more().pX_Major; }
    void setPX_Major(double v) { editDetail().editMore().pX_Major = v; }
    double pY_Major() const { return detail().more().pY_Major; }
    void setPY_Major(double v) { editDetail().editMore().pY_Major = v; }
    double pX_Minor() const { return detail().more().pX_Minor; }
    void setPX_Minor(double v) { editDetail().editMore().pX_Minor = v; }
    double pY_Minor() const { return detail().more().pY_Minor; }
    void setPY_Minor(double v) { editDetail().editMore().pY_Minor = v; }
    double pX_MajorRadius() const { return detail().more().pX_MajorRadius; }
    void setPX_MajorRadius(double v) { editDetail().editMore().pX_MajorRadius = v; }
    double pX_MinorRadius() const { return detail().more().pX_MinorRadius; }
    void setPX_MinorRadius(double v) { editDetail().editMore().pX_MinorRadius = v; }
    double p_Ratio() const { return detail().more().p_Ratio; }
    void setP_Ratio(double v) { editDetail().editMore().p_Ratio = v; }
    double p_Scale_X() const { return detail().more().p_Scale_X; }
    void setP_Scale_X(double v) { editDetail().editMore().p_Scale_X = v; }
    double p_Scale_Y() const { return detail().more().p_Scale_Y; }
    void setP_Scale_Y(double v) { editDetail().editMore().p_Scale_Y = v; }
    double p_Scale_Z() const { return detail().more().p_Scale_Z; }
    void setP_Scale_Z(double v) { editDetail().editMore().p_Scale_Z = v; }
    double p_Unit() const { return detail().more().p_Unit; }
    void setP_Unit(double v) { editDetail().editMore().p_Unit = v; }
    double SweepAngle() const { return detail().SweepAngle; }
    void setSweepAngle(double v) { editDetail().SweepAngle = v; }
    double AxisAngle() const { return detail().more().AxisAngle; }
    void setAxisAngle(double v) { editDetail().editMore().AxisAngle = v; }
    double AxisLength() const { return detail().more().AxisLength; }
    void setAxisLength(double v) { editDetail().editMore().AxisLength = v; }
    int32_t p_NoTotalSplinePts() const { return detail().more().p_NoTotalSplinePts; }
    void setP_NoTotalSplinePts(int32_t v) { editDetail().editMore().p_NoTotalSplinePts = v; }
    const kvr::cad::CadText& p_Block() const { return detail().more().p_Block; }
    void setP_Block(kvr::cad::CadText v) { editDetail().editMore().p_Block = v; }
    const kvr::cad::CadText& p_AttribType() const { return detail().more().p_AttribType; }
    void setP_AttribType(kvr::cad::CadText v) { editDetail().editMore().p_AttribType = v; }

    // The rotation, size and typeface of a text (a block reference: its
    // rotation), held with its text lines; 0 and empty when never set.
    double p_Rotation() const { return Side_.rare() ? Side_.rare()->Rotation : 0.0; }
    void setP_Rotation(double v) { rare().Rotation = v; }
    double p_Size() const { return Side_.rare() ? Side_.rare()->Size : 0.0; }
    void setP_Size(double v) { rare().Size = v; }
    const kvr::cad::CadText& p_Font2Use() const { return Side_.rare() ? Side_.rare()->Font2Use : noText(); }
    void setP_Font2Use(kvr::cad::CadText v) { rare().Font2Use = v; }

    // Point lists (1 to NoPoints; slot 0 is never a point).
    kvr::cad::CadValues All_X_Data() const { return Points_.list(0); }
    kvr::cad::CadValues All_Y_Data() const { return Points_.list(1); }
    kvr::cad::CadValues All_Z_Data() const { return Points_.list(2); }
    void setAll_X_Data(const std::vector<double>& v) { Points_.set(0, v); }
    void setAll_Y_Data(const std::vector<double>& v) { Points_.set(1, v); }
    void setAll_Z_Data(const std::vector<double>& v) { Points_.set(2, v); }
    double X_Data(int32_t i) const { return Points_.list(0).at(size_t(i)); }
    double Y_Data(int32_t i) const { return Points_.list(1).at(size_t(i)); }
    // -999 for a level of exactly 0 under Import_levels_as_Minus_Nine_Nine_Nine.
    double Z_Data(int32_t i) const { return level(Points_.list(2).at(size_t(i))); }
    double r_Z0() const { return level(s_Z()); }
    double r_Z1() const { return level(p_Z1); }
    double r_Z2() const { return level(e_Z()); }
    // Text lines (slot 0 unused by the converters that fill them). The
    // lines past the last one with text read empty and take no memory.
    const std::string& Text(int32_t i) const { return All_Text().at(size_t(i)); }
    kvr::cad::CadTextLines All_Text() const {
        const Rare* r = Side_.rare();
        if (!r) return kvr::cad::CadTextLines();
        if (const Lists* l = r->Lists_.p; l && !l->TextLines.empty())
            return kvr::cad::CadTextLines(l->TextLines, r->TextCount);
        return kvr::cad::CadTextLines(&r->Line1, 1, r->Line1.empty() ? 0 : 1, r->TextCount);
    }
    void setAll_Text(std::vector<std::string> v) {
        const size_t n = v.size();
        setTextLines(std::move(v), n);
    }
    // The lines become `count` long: these, then empty ones.
    void setTextLines(std::vector<std::string> lines, size_t count);
    // The lines held (up to the last with text).
    std::vector<std::string> heldTextLines() const;
    std::vector<double>& bulges() { return editLists().Bulges.edit(); }
    int32_t HatchLoopCount() const { return lists() ? int32_t(lists()->HatchLoops.get().size()) - 1 : 0; }
    CAD_HatchLoopDetails& HatchObject(int32_t i) { return editLists().HatchLoops.edit().at(size_t(i)); }
    const CAD_HatchLoopDetails& HatchObject(int32_t i) const {
        return lists() ? lists()->HatchLoops.get().at(size_t(i)) : SlotList<CAD_HatchLoopDetails>().get().at(size_t(i));
    }
    void addHatchLoop(CAD_HatchLoopDetails loop) { editLists().HatchLoops.edit().push_back(std::move(loop)); }
    int32_t InnerHandleCount() const { return lists() ? int32_t(lists()->InnerHandles.get().size()) - 1 : 0; }
    std::vector<std::string>& innerHandles() { return editLists().InnerHandles.edit(); }
    // The drawing file the record was read from. A program reads few: each
    // distinct file has a number the records of its drawing share; past the
    // last number a record holds its file's name with its rare lists.
    const kvr::cad::CadText& FileName() const;
    void setFileName(const kvr::cad::CadText& name);
    const kvr::cad::CadHandle& Handle() const { return Handle_; }
    void setHandle(std::string_view h) { Handle_ = h; }

    // --- the shared conversion steps --------------------------------------
    // Key type, handle (prefix + the entity's), layer number, upper-cased
    // name and key, colour, upper-cased linetype, width and extents (the
    // entity's box, not scaled).
    void beginConversion(const kvr::cad::CadText& keyType, const CadConversionInput& in);
    // A point read from the entity: the coordinate fix, the level filter
    // (each limit on its own; a level equal to a limit passes) and the unit
    // scale. False when the level filter stops the converter.
    bool takePoint(const CadConversionInput& in, const kvr::cad::CadPoint& p, double& x, double& y, double& z,
                   bool scale) const;
    // Sizes the point lists for n points, contents cleared (slots 0 to n + 10).
    void sizePointLists(int32_t n);
    // Appends point NoPoints + 1, growing the lists by 10 past the need.
    void appendPoint(double x, double y, double z);
    // The point lists of a record not yet written are cut from `arena` (a
    // table's records share one); fitPoints gives back the room past the
    // values written once a converter is done.
    void placePointsIn(kvr::cad::CadPointArena* arena) { Points_.placeIn(arena); }
    void fitPoints() { Points_.fit(); }

    // Appends the arc's points to the caller's lists (slot 0 unused, No_Pnts
    // the last used): with arcOption 1 its start (labelled featureLabel +
    // "/ST"), centre and end; otherwise points along the arc at the range
    // table's spacing for its size, the first labelled with "/ST", every
    // one at the centre's level, then the end point at its own level (taking
    // the place of a last point that lies on it). Coordinates are scaled by
    // Block_Unit. Defined with the curve converters (CadCurveConversion.cpp).
    void ExplodeARC(int16_t arcOption, const More_CAD_Routines::ArcRangeTable* arArcRange, int32_t& No_Pnts,
                    std::vector<std::string>& Label, std::vector<double>& X, std::vector<double>& Y,
                    std::vector<double>& z, const std::string& featureLabel, double Block_Unit);

    // The coordinate fix: the drawing's translation from world to user
    // coordinates for the entity's normal.
    static kvr::cad::CadPoint FixOCS(const kvr::cad::CadPoint& point, const kvr::cad::CadPoint& normal);

    // The nearest point to (X, Y) among the record's candidates of the kinds
    // shown; see the .cpp for the rules. Ties go to the later point; the
    // list walk stops once NearestDist is 0.0005 or less.
    bool findNearestDXFPoint(double X, double Y, bool p_Show_Points, bool p_Show_Lines, bool p_Show_Text,
                             bool p_Show_Blocks, bool IgnoreNulls, double& NearestDist, int32_t& PointNum) const;
    // A text line as a spot height: its number into retVal and, unless
    // CheckLimits, true. False whenever no number was read (letters,
    // an "Elevation" attribute definition, another kind), retVal then as
    // the Part sets it (-999 for a text, else unchanged).
    bool IsText_SportHight(int32_t Index, double& retVal, bool CheckLimits, double MinVal, double MaxVal) const;
    // The linetype to draw with: a by-layer or by-block linetype is the
    // linetype of layer p_LayerNo of `layers` (1-based; raises 9 outside).
    std::string ResolveLinetype(const std::vector<Lib_CADLayers::CadLayerRecord>& layers) const;

    // Appends `count` points given as x, y, z triples: the lists, their
    // sizes and NoPoints as `count` calls of appendPoint leave them.
    void appendPoints(const double* xyz, size_t count);
    // takePoint for each of `count` points, into x, y, z triples; false when
    // the level filter stops the converter, `taken` then the points before.
    bool takePoints(const CadConversionInput& in, const kvr::cad::CadPoint* points, size_t count, double* xyz,
                    size_t& taken, bool scale) const;

private:
    double level(double z) const { return Import_levels_as_Minus_Nine_Nine_Nine && z == 0 ? -999 : z; }

    // A list of a fresh record is the one empty slot 0; until written it
    // shares one such list with every record, so the many records of a
    // drawing allocate nothing for lists their kind never fills. A list
    // written holds storage (an empty one written keeps a capacity), which
    // tells it from the shared one.
    template <class T>
    class SlotList {
    public:
        SlotList() = default;
        SlotList(const SlotList& o) : v_(o.v_) { keepHeld(o); }
        SlotList(SlotList&&) noexcept = default;
        SlotList& operator=(const SlotList& o) {
            v_ = o.v_;
            keepHeld(o);
            return *this;
        }
        SlotList& operator=(SlotList&&) noexcept = default;
        const std::vector<T>& get() const { return held() ? v_ : fresh(); }
        std::vector<T>& edit() {
            if (!held()) v_.assign(1, T{});
            return v_;
        }
        void set(std::vector<T> v) {
            v_ = std::move(v);
            if (v_.capacity() == 0) v_.reserve(1);
        }

    private:
        bool held() const { return v_.capacity() != 0; }
        void keepHeld(const SlotList& o) {
            if (o.held() && v_.capacity() == 0) v_.reserve(1);
        }
        static const std::vector<T>& fresh() {
            static const std::vector<T> slotZero(1);
            return slotZero;
        }
        std::vector<T> v_;
    };

    // A block owned through a pointer: 8 bytes and no allocation until made;
    // copies are deep.
    template <class T>
    struct Owned {
        Owned() = default;
        Owned(const Owned& o) : p(o.p ? new T(*o.p) : nullptr) {}
        Owned(Owned&& o) noexcept : p(o.p) { o.p = nullptr; }
        Owned& operator=(const Owned& o) {
            if (this != &o) {
                T* n = o.p ? new T(*o.p) : nullptr;
                delete p;
                p = n;
            }
            return *this;
        }
        Owned& operator=(Owned&& o) noexcept {
            std::swap(p, o.p);
            return *this;
        }
        ~Owned() { delete p; }
        T& edit() {
            if (!p) p = new T;
            return *p;
        }
        T* p = nullptr;
    };

    // The lists only hatches, polylines of bulges and groups fill, and the
    // text lines held of a text whose lines are not one line 1 alone.
    struct Lists {
        SlotList<double> Bulges;
        SlotList<CAD_HatchLoopDetails> HatchLoops;
        SlotList<std::string> InnerHandles;
        std::vector<std::string> TextLines;  // from line 0, up to the last with text
        kvr::cad::CadText FileName;           // past the numbered files
    };
    // The values of texts (and a block reference's rotation), apart: most
    // records never hold them. A text's lines are mostly an empty line 0 and
    // a line 1, which is held in place; others are held in the rare lists.
    struct Rare {
        std::string Line1;
        uint32_t TextCount = 1;
        kvr::cad::CadText Font2Use;
        double Rotation = 0, Size = 0;
        Owned<Lists> Lists_;
    };
    static const kvr::cad::CadText& noText() {
        static const kvr::cad::CadText none;
        return none;
    }

    // The values of ellipses, block references, splines and attribute
    // definitions, apart from those arcs set too: an arc's block is small.
    struct More {
        double pX_Major = 0, pY_Major = 0, pX_Minor = 0, pY_Minor = 0;
        double pX_MajorRadius = 0, pX_MinorRadius = 0;
        double p_Ratio = 0;
        double p_Scale_X = 0, p_Scale_Y = 0, p_Scale_Z = 0;
        double p_Unit = 1.0;
        double AxisAngle = 0, AxisLength = 0;
        int32_t p_NoTotalSplinePts = 0;
        kvr::cad::CadText p_Block;
        kvr::cad::CadText p_AttribType;
        AttributeTable attributes;
    };
    struct Detail {
        double p_startAngle = 0, p_endAngle = 0;
        double s_X = 0, s_Y = 0, s_Z = 0;
        double e_X = 0, e_Y = 0, e_Z = 0;
        double p_arcLength = 0;
        double SweepAngle = 0;
        Owned<More> More_;
        const More& more() const {
            static const More none;
            return More_.p ? *More_.p : none;
        }
        More& editMore() { return More_.edit(); }
    };
    static const Detail& noDetail() {
        static const Detail none;
        return none;
    }

    // The Detail and the Rare values of a record behind one pointer: none
    // (most records), either, or both in one block; the pointer's low bits
    // tell which. A record given the other later moves to a block of both.
    class SidePtr {
    public:
        SidePtr() = default;
        SidePtr(const SidePtr& o) : w_(copyOf(o.w_)) {}
        SidePtr(SidePtr&& o) noexcept : w_(o.w_) { o.w_ = 0; }
        SidePtr& operator=(const SidePtr& o) {
            if (this != &o) {
                const uintptr_t n = copyOf(o.w_);
                drop(w_);
                w_ = n;
            }
            return *this;
        }
        SidePtr& operator=(SidePtr&& o) noexcept {
            std::swap(w_, o.w_);
            return *this;
        }
        ~SidePtr() { drop(w_); }

        const Detail* detail() const {
            switch (w_ & 3) {
            case IsDetail: return reinterpret_cast<const Detail*>(w_ & ~uintptr_t(3));
            case IsBoth: return &reinterpret_cast<const Both*>(w_ & ~uintptr_t(3))->d;
            default: return nullptr;
            }
        }
        const Rare* rare() const {
            switch (w_ & 3) {
            case IsRare: return reinterpret_cast<const Rare*>(w_ & ~uintptr_t(3));
            case IsBoth: return &reinterpret_cast<const Both*>(w_ & ~uintptr_t(3))->r;
            default: return nullptr;
            }
        }
        Detail& editDetail() {
            if (!detail()) {
                if (w_ == 0) {
                    w_ = word(new Detail, IsDetail);
                } else {
                    Rare* r = reinterpret_cast<Rare*>(w_ & ~uintptr_t(3));
                    Both* b = new Both{Detail{}, std::move(*r)};
                    delete r;
                    w_ = word(b, IsBoth);
                }
            }
            return *const_cast<Detail*>(detail());
        }
        Rare& editRare() {
            if (!rare()) {
                if (w_ == 0) {
                    w_ = word(new Rare, IsRare);
                } else {
                    Detail* d = reinterpret_cast<Detail*>(w_ & ~uintptr_t(3));
                    Both* b = new Both{std::move(*d), Rare{}};
                    delete d;
                    w_ = word(b, IsBoth);
                }
            }
            return *const_cast<Rare*>(rare());
        }

    private:
        enum : uintptr_t { IsDetail = 1, IsRare = 2, IsBoth = 3 };
        struct Both {
            Detail d;
            Rare r;
        };
        template <class T>
        static uintptr_t word(T* p, uintptr_t tag) {
            static_assert(alignof(T) >= 4);
            return reinterpret_cast<uintptr_t>(p) | tag;
        }
        static uintptr_t copyOf(uintptr_t w) {
            const uintptr_t p = w & ~uintptr_t(3);
            switch (w & 3) {
            case IsDetail: return word(new Detail(*reinterpret_cast<const Detail*>(p)), IsDetail);
            case IsRare: return word(new Rare(*reinterpret_cast<const Rare*>(p)), IsRare);
            case IsBoth: return word(new Both(*reinterpret_cast<const Both*>(p)), IsBoth);
            default: return 0;
            }
        }
        static void drop(uintptr_t w) {
            const uintptr_t p = w & ~uintptr_t(3);
            switch (w & 3) {
            case IsDetail: delete reinterpret_cast<Detail*>(p); break;
            case IsRare: delete reinterpret_cast<Rare*>(p); break;
            case IsBoth: delete reinterpret_cast<Both*>(p); break;
            default: break;
            }
        }
        uintptr_t w_ = 0;
    };

    const Detail& detail() const { return Side_.detail() ? *Side_.detail() : noDetail(); }
    Detail& editDetail() { return Side_.editDetail(); }
    Rare& rare() { return Side_.editRare(); }
    const Lists* lists() const { return Side_.rare() ? Side_.rare()->Lists_.p : nullptr; }
    Lists& editLists() { return rare().Lists_.edit(); }

    kvr::cad::CadHandle Handle_;
    kvr::cad::CadPointLists Points_;
    SidePtr Side_;
};

namespace Lib_DWGImport {

// Texts, points and circles, and every other kind are switched on and off
// apart when entities are drawn: the text kinds.
inline bool isCadTextKind(const std::string& kind) {
    return kind == "TEXT" || kind == "MTEXT" || kind == "ATTRIB" || kind == "ATTDEF";
}

// Whether an entity of this kind is drawn, given the switch of each group.
inline bool cadKindShown(const std::string& kind, bool texts, bool points, bool lines) {
    return isCadTextKind(kind) ? texts : (kind == "POINT" || kind == "CIRCLE") ? points : lines;
}

}  // namespace Lib_DWGImport
