#pragma once
// Block attributes and layouts of a CAD drawing: one attribute of a block
// reference (tag, text, text properties, layer, insertion point and the
// spot-height test of its text), one layout with a copy of its plot
// settings, the typefaces of the drawing's text styles, and the views the
// CAD text converters (dxf_import's CadRecords.h) read them through.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CadRecords.h"
#include "CadSource.h"
#include "KeyedTable.h"

class DWG_Attributes {
public:
    std::string Text;
    std::string AttName;
    std::string p_Layer;  // set through setLayer, which also sets LayerKey
    std::string p_Font;
    double p_Rotation = 0;  // radians
    double p_Size = 0;
    int32_t p_Colour = 0;
    int32_t p_LayerNo = 0;
    std::string LayerKey;

    // The insertion point from a coordinate list of at least three values
    // (raises error 5 for a shorter one).
    void InsertionPoint(const std::vector<double>& IPnt);
    void InsertionPoint(const kvr::cad::CadPoint& p) { ip_ = {p.x, p.y, p.z}; }
    // Coordinate 0 (X), 1 (Y) or 2 (Z); 0 for any other index, and setting
    // any other index changes nothing.
    double Ip(int Index) const { return Index >= 0 && Index <= 2 ? ip_[size_t(Index)] : 0; }
    void setIp(int Index, double value) {
        if (Index >= 0 && Index <= 2) ip_[size_t(Index)] = value;
    }
    // p_Layer and its layer key (GenerateLayerKey). Setting p_Layer directly
    // leaves LayerKey as it was.
    void setLayer(const std::string& name);
    const std::string& Layer() const { return p_Layer; }
    // The text as a spot height: false, retVal untouched, when the text is
    // no number; otherwise retVal is its value and the answer true, or with
    // CheckLimits true exactly when MinVal <= retVal <= MaxVal. Numbers read
    // with the full stop as decimal point whatever the locale: blanks around
    // them, a sign, an exponent; thousands separators and decimal commas
    // make no number.
    bool IsAttribute_SpotHight(double& retVal, bool CheckLimits, double MinVal, double MaxVal) const;

    bool operator==(const DWG_Attributes&) const = default;

private:
    std::array<double, 3> ip_{0, 0, 0};
};

// One layout of a drawing: its name and a copy of its plot settings.
class cls_DWG_Layout {
public:
    std::string Name;

    // Takes the layout's name and plot settings; isActive tells whether it
    // is the drawing's active layout.
    void ConvertFrom(const kvr::cad::CadLayoutEntry& layout, bool IsActive);

    // The copy, for whoever wants to print from it.
    const kvr::cad::CadPlotSettings& plotSettings() const { return settings_; }
    bool isActive() const { return active_; }

private:
    kvr::cad::CadPlotSettings settings_;
    bool active_ = false;
};

// The layouts of a drawing, one per layout name (the first of a name
// stays), the active one marked.
Lib_CADLayers::KeyedTable<cls_DWG_Layout> layoutsOf(const kvr::cad::CadSource& source);

// The typeface of one text style.
struct CADFontDetails {
    std::string TypeFace;
};

// The text styles of a drawing under their style keys (GenerateLayerKey of
// the name): the typeface is the style's font file name without folder and
// extension ("romans.shx" gives "romans"); a style without a font file has
// no entry. The converters read it as Lib_Autocad::CadFonts.
class CadFontTable : public Lib_Autocad::CadFonts {
public:
    CadFontTable() = default;
    explicit CadFontTable(const std::vector<kvr::cad::CadStyleEntry>& styles);
    std::optional<std::string> typeFace(const std::string& key) const override;
    Lib_CADLayers::KeyedTable<CADFontDetails>& table() { return table_; }
    const Lib_CADLayers::KeyedTable<CADFontDetails>& table() const { return table_; }

private:
    Lib_CADLayers::KeyedTable<CADFontDetails> table_;
};

// A block attribute as the CAD text converters read it (the attribute must
// outlive the view).
class DwgAttributeView : public Lib_Autocad::CadAttribute {
public:
    explicit DwgAttributeView(const DWG_Attributes& a) : a_(a) {}
    int32_t p_LayerNo() const override { return a_.p_LayerNo; }
    std::string Text() const override { return a_.Text; }
    double Ip(int index) const override { return a_.Ip(index); }
    double p_Size() const override { return a_.p_Size; }
    double p_Rotation() const override { return a_.p_Rotation; }

private:
    const DWG_Attributes& a_;
};
