#pragma once
// One linetype of a CAD drawing: its name, description and dash pattern in
// the form of a linetype definition's pattern line ("A,0.5,-0.25": the
// alignment letter, then dashes (positive), dots (0) and gaps (negative)).
// Stored once, the pattern is turned into a line style of the program's own
// stroke form (X1, Y1, X2, Y2 per stroke, named with a leading "-"). It
// writes itself as one "CadLineType" element of the CAD XML cache.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "KeyedTable.h"

class DWG_Linetypes {
public:
    // Line-style index; 0 until a user sets it.
    int16_t Index = 0;

    // Stores the three texts and converts the pattern (see data()). A field
    // that is not a number as a whole is reported under "Store Line", naming
    // the linetype and `source` (the file it came from): Ignore skips the
    // field, Cancel leaves the linetype unconverted.
    void Add_Linetype(const std::string& Name, const std::string& Descript, const std::string& data,
                      const std::string& source = {});

    const std::string& Name() const { return name_; }
    // The pattern: ",1" appended to one without a comma, ",0" to an empty one.
    const std::string& data() const { return pattern_; }
    const std::string& Desciption() const { return description_; }
    bool IsConverted() const { return converted_; }
    const std::string& ConvertedName() const { return convertedName_; }
    int16_t ConvertedCount() const { return count_; }
    // Stroke s (0 to ConvertedCount - 1) as X1, Y1, X2, Y2; entry
    // ConvertedCount stays zero.
    const std::vector<std::array<float, 4>>& ConvertedStrokes() const { return strokes_; }

    // When converted: the name, count and a copy of the strokes; otherwise
    // the arguments are left as they were.
    void Return_Converted_Line(std::string& OriginalName, std::vector<std::array<float, 4>>& strokes,
                               int16_t& count) const;

    // Appends a "CadLineType" element with the attributes Name, Description
    // and Data, in that order, to `parent`.
    void writeLine(pugi::xml_node parent) const;

private:
    bool Add_CAD_Linestyle(const std::string& source);
    bool Store_Line(const std::vector<std::string>& fields, const std::string& source);

    std::string name_, pattern_, description_;
    bool converted_ = false;
    std::string convertedName_;
    int16_t count_ = 0;
    std::vector<std::array<float, 4>> strokes_{std::array<float, 4>{}};
};

namespace Lib_DWGImport {

using LinetypeTable = Lib_CADLayers::KeyedTable<DWG_Linetypes>;

// Every "CadLineType" element under `parent` as a linetype, keyed by its
// name (the first of a name stays); `source` names the cache in messages.
LinetypeTable Read_Linetypes_From_XML(pugi::xml_node parent, const std::string& source = {});

}  // namespace Lib_DWGImport
