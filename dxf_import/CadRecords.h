#pragma once
// What the CAD text converters need of the CAD entity model: the members of
// an entity record and of a block attribute that they read, the reader's
// layer list with its visibility flags, the program-wide CAD layer table and
// the entity table, and the text styles' typefaces. The CAD reading fills
// these in; the converters see only this.
#include <cstdint>
#include <optional>
#include <string>

namespace Lib_Autocad {

// A text entity of a CAD drawing: its layer number (an index into the
// reader's layer list), its points 1 to NoPoints with their texts and
// coordinates, its text size and rotation in radians.
class CadTextEntity {
public:
    virtual ~CadTextEntity() = default;
    virtual int32_t p_LayerNo() const = 0;
    virtual int32_t NoPoints() const = 0;
    virtual std::string Text(int32_t point) const = 0;
    virtual double X_Data(int32_t point) const = 0;
    virtual double Y_Data(int32_t point) const = 0;
    virtual double Z_Data(int32_t point) const = 0;
    virtual double p_Size() const = 0;
    virtual double p_Rotation() const = 0;
};

// A block attribute of an insertion: layer number, text, insertion point
// (0, 1, 2 → x, y, z), size and rotation in radians.
class CadAttribute {
public:
    virtual ~CadAttribute() = default;
    virtual int32_t p_LayerNo() const = 0;
    virtual std::string Text() const = 0;
    virtual double Ip(int index) const = 0;
    virtual double p_Size() const = 0;
    virtual double p_Rotation() const = 0;
};

// The reader's layer list and the tables a conversion records into.
class CadTables {
public:
    virtual ~CadTables() = default;
    // The visibility flag of a layer number of the reader's layer list
    // (raises subscript error 9 for a number outside it).
    virtual bool layerVisible(int32_t layerNo) const = 0;
    // Adds the layer list's entry for the number to the CAD layer table when
    // the table has no layer under its key.
    virtual void addLayerToTable(int32_t layerNo) = 0;
    // Records the entity in the entity table when it is not there yet.
    virtual void addEntityToTable(const CadTextEntity& entity) = 0;
};

// The text styles of a drawing, keyed by the style name's layer key.
class CadFonts {
public:
    virtual ~CadFonts() = default;
    // The typeface of the style under `key`; nothing when there is no such
    // style or its entry is empty.
    virtual std::optional<std::string> typeFace(const std::string& key) const = 0;
};

}  // namespace Lib_Autocad
