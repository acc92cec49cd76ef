/*
 * Fills attribute records, layout tables and the style typeface table from the reader's CAD
 * entries.
 */
#include "DWG_Attributes.h"

#include "Lib_CADLayers.h"
#include "RtError.h"
#include "RtNumber.h"

void DWG_Attributes::InsertionPoint(const std::vector<double>& IPnt) {
    // A list of fewer than three coordinates raises InvalidCall and leaves the point as it was.
    if (IPnt.size() < 3) kvr::rt::raise(kvr::rt::InvalidCall, "An insertion point needs three coordinates.");
    ip_ = {IPnt[0], IPnt[1], IPnt[2]};
}

void DWG_Attributes::setLayer(const std::string& name) {
    p_Layer = name;
    LayerKey = Lib_CADLayers::GenerateLayerKey(p_Layer);
}

bool DWG_Attributes::IsAttribute_SpotHight(double& retVal, bool CheckLimits, double MinVal, double MaxVal) const {
    // IsNumeric and Val read the full stop as the decimal point in every locale.
    double value = 0;
    // When NumericValue fails, retVal keeps what it held.
    if (!kvr::rt::NumericValue(Text, value)) return false;
    retVal = value;
    if (!CheckLimits) return true;
    // Both limits are inclusive, so 5 with limits 5 and 10 passes.
    return MinVal <= retVal && retVal <= MaxVal;
}

void cls_DWG_Layout::ConvertFrom(const kvr::cad::CadLayoutEntry& layout, bool IsActive) {
    Name = layout.name;
    settings_ = layout.plot;
    active_ = IsActive;
}

Lib_CADLayers::KeyedTable<cls_DWG_Layout> layoutsOf(const kvr::cad::CadSource& source) {
    Lib_CADLayers::KeyedTable<cls_DWG_Layout> out;
    for (const kvr::cad::CadLayoutEntry& l : source.layouts()) {
        // A repeated layout name is skipped, so the first layout of that name stays.
        if (out.contains(l.name)) continue;
        out.add(l.name).ConvertFrom(l, l.name == source.activeLayout());
    }
    return out;
}

CadFontTable::CadFontTable(const std::vector<kvr::cad::CadStyleEntry>& styles) {
    for (const kvr::cad::CadStyleEntry& s : styles) {
        std::string face = s.fontFile;
        // Folder and extension are stripped, so "fonts\romans.shx" gives "romans"; a dot at
        // position 0 stays, so ".shx" is kept whole.
        const size_t slash = face.find_last_of("/\\");
        if (slash != std::string::npos) face.erase(0, slash + 1);
        const size_t dot = face.rfind('.');
        if (dot != std::string::npos && dot > 0) face.erase(dot);
        const std::string key = Lib_CADLayers::GenerateLayerKey(s.name);
        // A style whose font file or key comes out empty gets no entry.
        if (face.empty() || key.empty()) continue;
        table_.addFirst(key, CADFontDetails{face});
    }
}

std::optional<std::string> CadFontTable::typeFace(const std::string& key) const {
    const CADFontDetails* f = table_.find(key);
    // A missing key and an empty typeface both give no value.
    if (!f || f->TypeFace.empty()) return std::nullopt;
    return f->TypeFace;
}
