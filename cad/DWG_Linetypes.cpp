/*
 * Converts a CAD linetype's comma-separated pattern into dash strokes. Add_Linetype stores the
 * name, description and pattern, then Add_CAD_Linestyle normalises the pattern and Store_Line
 * turns its numeric fields into (start, end) dashes. Return_Converted_Line hands those strokes out
 * only when conversion succeeded. writeLine and Read_Linetypes_From_XML carry the name,
 * description and stored pattern through "CadLineType" elements, converting again on reading.
 */
#include "DWG_Linetypes.h"

#include <cmath>
#include <limits>

#include "Errors.h"
#include "PresentationNumbers.h"
#include "RtError.h"
#include "RtNumber.h"
#include "RtText.h"

namespace {

// Always gives at least one field. "a,,b" gives "a", "" and "b"; a trailing comma gives an empty
// last field; "" gives one empty field.
std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return fields;
        start = comma + 1;
    }
}

}  // namespace

void DWG_Linetypes::Add_Linetype(const std::string& Name, const std::string& Descript, const std::string& data,
                                 const std::string& source) {
    name_ = Name;
    pattern_ = data;
    description_ = Descript;
    // Return_Converted_Line gives nothing unless this is true.
    converted_ = Add_CAD_Linestyle(source);
}

bool DWG_Linetypes::Add_CAD_Linestyle(const std::string& source) {
    // Patterns naming a .shx file are not converted.
    if (pattern_.find(".shx") != std::string::npos) return false;
    // Changes pattern_ itself, so writeLine stores the normalised form. "" becomes ",0", a single
    // dot; "A" becomes "A,1", one dash of length 1.
    if (pattern_.empty()) pattern_ += ",0";
    else if (pattern_.find(',') == std::string::npos) pattern_ += ",1";
    const std::vector<std::string> fields = splitCommas(pattern_);
    // A blank name fails, but only after the pattern has been normalised.
    if (kvr::rt::Trim(name_).empty()) return false;
    return Store_Line(fields, source);
}

bool DWG_Linetypes::Store_Line(const std::vector<std::string>& fields, const std::string& source) {
    // Fields are never empty, so n cannot wrap. Field 0 is never read.
    const size_t n = fields.size() - 1;
    Errors::StepRunner run("Store Line");
    // Dashes as (start, end) in single precision, as the strokes keep them.
    std::vector<std::array<float, 2>> dashes;
    double gap = 0;
    auto endOfLast = [&] { return dashes.empty() ? 0.0 : double(dashes.back()[1]); };
    for (size_t i = 1; i <= n; ++i) {
        double v = 0;
        bool take = false;
        // A non-numeric or infinite field fails the step, and the whole linetype then fails.
        const bool goOn = run.step([&] {
            const std::string field(kvr::rt::trimView(fields[i]));
            if (!kvr::rt::IsNumeric(field))
                kvr::rt::raise(kvr::rt::TypeMismatch, "Linetype " + name_ + (source.empty() ? "" : " in " + source) +
                                                          ": field " + kvr::rt::CStr(double(i)) + " \"" +
                                                          field + "\" is not a number");
            v = PRESENT::leadingNumber(field);
            if (!std::isfinite(v)) kvr::rt::raise(kvr::rt::Overflow, "Linetype " + name_ + ": field out of range");
            take = true;
        });
        if (!goOn) return false;
        if (!take) continue;
        // 0 or more is a dash placed after any gap gathered since the last one; 0 becomes a dot
        // 0.01 long. A negative value adds to the gap. For example, "A,0.5,-0.25,0" gives (0,0.5)
        // and (0.75,0.76).
        if (v >= 0) {
            const double start = endOfLast() + gap;
            dashes.push_back({float(start), float(start + (v == 0 ? 0.01 : v))});
            gap = 0;
        } else {
            gap += -v;
        }
        // count_ is int16_t, so there can be at most 32767 dashes.
        if (dashes.size() > size_t(std::numeric_limits<int16_t>::max())) {
            run.step([&] { kvr::rt::raise(kvr::rt::Overflow, "Linetype " + name_ + ": more than 32767 dashes"); });
            return false;
        }
    }
    // A pattern ending with a gap closes with a dot after it; a lone gap
    // (nothing drawn at all) is no line style.
    if (gap > 0) {
        // "A,-1" fails, but "A,-1,-1" gives a single dot from 2 to 2.01.
        if (dashes.empty() && n == 1) return false;
        const double start = endOfLast() + gap;
        dashes.push_back({float(start), float(start + 0.01)});
    }
    if (dashes.empty()) return false;
    convertedName_ = "-" + name_ + "," + description_;
    count_ = int16_t(dashes.size());
    // One more stroke than dashes, all zero. Each stroke keeps its start in element 0 and its end
    // in element 2.
    strokes_.assign(dashes.size() + 1, std::array<float, 4>{});
    for (size_t s = 0; s < dashes.size(); ++s) {
        strokes_[s][0] = dashes[s][0];
        strokes_[s][2] = dashes[s][1];
    }
    return true;
}

void DWG_Linetypes::Return_Converted_Line(std::string& OriginalName, std::vector<std::array<float, 4>>& strokes,
                                          int16_t& count) const {
    // Without a conversion, the outputs keep what the caller put in them.
    if (!converted_) return;
    OriginalName = convertedName_;
    count = count_;
    strokes = strokes_;
}

void DWG_Linetypes::writeLine(pugi::xml_node parent) const {
    pugi::xml_node e = parent.append_child("CadLineType");
    e.append_attribute("Name") = name_.c_str();
    e.append_attribute("Description") = description_.c_str();
    e.append_attribute("Data") = pattern_.c_str();
}

namespace Lib_DWGImport {

// source is used only in error messages.
LinetypeTable Read_Linetypes_From_XML(pugi::xml_node parent, const std::string& source) {
    LinetypeTable table;
    for (pugi::xml_node e : parent.children("CadLineType")) {
        DWG_Linetypes l;
        l.Add_Linetype(e.attribute("Name").value(), e.attribute("Description").value(), e.attribute("Data").value(),
                       source);
        const std::string name = l.Name();
        // Linetypes that fail conversion are added too; they just return no strokes.
        table.addFirst(name, std::move(l));
    }
    return table;
}

}  // namespace Lib_DWGImport
