/*
 * Fills an "INSERT" record from a drawing's block reference, multiple block reference or dimension
 * entity. It copies the placement, the block name, the layer, the extents and the attribute
 * references, and it registers that converter for all three entity kinds.
 */
#include "CadInsertConversion.h"

#include "CadReaderLayers.h"
#include "Lib_AutocadText.h"
#include "RtText.h"

namespace Lib_DWGImport {

using kvr::cad::CadAttributeRef;
using kvr::cad::CadEntity;

// The name is upper-cased first and the four characters are dropped after, so "*u_12 a$" becomes
// "U12A".
std::string insertBlockName(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (char c : kvr::rt::UCase(name))
        if (c != '*' && c != ' ' && c != '_' && c != '$') out += c;
    return out;
}

bool Add_Insert(Mod_DWG& r, const CadConversionInput& in) {
    const CadEntity& e = *in.entity;
    static const kvr::cad::CadText keyType("INSERT");
    r.KeyType = keyType;
    if (in.importHandle.empty()) r.setHandle(e.handle);
    else r.setHandle(in.importHandle + e.handle);
    if (in.counts) ++in.counts->Count_Insertions;
    r.setP_Unit(e.unitFactor == 0 ? 1.0 : e.unitFactor);
    r.p_X1 = e.position.x, r.p_Y1 = e.position.y, r.p_Z1 = e.position.z;
    r.setP_Block(insertBlockName(e.blockRef));
    r.setP_Scale_X(e.scaleX), r.setP_Scale_Y(e.scaleY), r.setP_Scale_Z(e.scaleZ);
    r.setP_Rotation(e.rotation);
    r.p_LayerNo = in.layerNo;
    // The reader hands the upper-cased name and the key it holds already.
    if (in.layerNameText) r.p_LayerName = *in.layerNameText;
    else r.p_LayerName = kvr::rt::UCase(in.layerName);
    if (in.layerKeyText) r.p_LayerKey = *in.layerKeyText;
    else r.p_LayerKey = Lib_CADLayers::GenerateLayerKey(in.layerName);
    r.p_Colour = in.colour;
    r.p_Min_X = e.box.min.x, r.p_Min_Y = e.box.min.y;
    r.p_Max_X = e.box.max.x, r.p_Max_Y = e.box.max.y;
    // A reference to an empty block has the empty box: its extents are the
    // insertion point.
    if (r.p_Min_X == 1E20 && r.p_Min_Y == 1E20 && r.p_Max_X == -1E20 && r.p_Max_Y == -1E20) {
        r.p_Min_X = r.p_Max_X = r.p_X1;
        r.p_Min_Y = r.p_Max_Y = r.p_Y1;
    }
    // With no attribute references the record is finished here and its attribute table is left as
    // it was. With them, the table is emptied first so that it holds only this entity's
    // attributes.
    if (e.attributes.empty()) return true;
    r.editAttributes() = {};
    r.editAttributes().reserve(e.attributes.size());
    for (const CadAttributeRef& ref : e.attributes) {
        DWG_Attributes a;
        const std::string layer = kvr::rt::UCase(ref.Layer);
        int32_t layerNo = 0;
        // The layer number stays 0 when no reader layer list is given. Otherwise the reader's list
        // supplies it for the upper-cased layer name.
        if (in.readerLayers) in.readerLayers->Return_Layer_Usage(layer, layerNo);
        a.AttName = ref.TagString;
        a.Text = ref.TextString;
        a.setLayer(layer);
        a.p_LayerNo = layerNo;
        a.p_Font = Lib_Autocad::Return_StyleTypeFace(in.fonts, ref.StyleName);
        a.p_Rotation = ref.Rotation;
        a.p_Size = ref.Height;
        a.p_Colour = ref.TrueColor;
        a.InsertionPoint(Mod_DWG::FixOCS(ref.InsertionPoint, ref.Normal));
        // Example: the table already holds three attributes and the key "TAGA" is taken, so
        // "TAGA4" is tried next, then "TAGA5", until one is free.
        std::string key = a.AttName + a.Text;
        // A clash takes the next number from the count on that is free.
        for (size_t n = r.attributes().size() + 1; r.attributes().contains(key); ++n)
            key = a.AttName + a.Text + std::to_string(n);
        r.editAttributes().addFirst(key, std::move(a));
    }
    // Every path returns true, so the converter table never sees a failure from this converter.
    return true;
}

void registerInsertConverters(CadConverterTable& table) {
    // The one Add_Insert serves all three kinds, so dimensions also become "INSERT" records.
    for (const char* kind : {"AcDbBlockReference", "AcDbMInsertBlock", "AcDbDimension"}) table.add(kind, Add_Insert);
}

}  // namespace Lib_DWGImport
