#pragma once
// The CAD text and spot-height converters: the texts and attributes of a CAD
// drawing become placed model texts, spot heights join the point import
// lists; the typeface of a text style; whole-entry name lookup in a list.
#include <cstdint>
#include <string>
#include <vector>

#include "CadRecords.h"
#include "PresentationData.h"

namespace Lib_Autocad {

// Limits that mean "no level limit".
inline constexpr double NoLowestLevel = -1E38;
inline constexpr double NoHighestLevel = 1E38;

// The text of a formatted multi-line text ("{\" ... ";" ... "}") after its
// first ";", without the closing character; any other text as it is.
std::string formattedTextContent(const std::string& text);

// Appends one text per point of the entity (texts numbered from 1, `count`
// the last used). Skipped whole when its layer is hidden and not all layers
// are taken. With both level limits set, a point whose level lies outside them
// gives no text; the entity's other points still do.
void AddTextEntity(const CadTextEntity& entity, std::vector<PRESENT::ModelTextRecord>& texts, int32_t& count,
                   CadTables& tables, double lowestLevel, double highestLevel, double scale,
                   int16_t verticalJustification, bool allLayers);

// Appends the attribute's text (level limits do not hold it back). True when
// its text is a number and, with testLevels, lies within the levels; a number
// goes to `value`, which is otherwise left unchanged.
bool AddAttributeText(const CadAttribute& attribute, std::vector<PRESENT::ModelTextRecord>& texts, int32_t& count,
                      CadTables& tables, double& value, bool testLevels, double lowestLevel, double highestLevel,
                      double scale, int16_t verticalJustification, bool allLayers);

// Appends a spot height (lists numbered from 1, `count` the last used); an
// empty code becomes "PL", in the caller's variable too.
void AddSpotHeightPoint(double x, double y, double z, std::vector<std::string>& codes, std::vector<double>& X,
                        std::vector<double>& Y, std::vector<double>& Z, int32_t& count, std::string& code);

// Hatches are not converted: the CAD reading calls this where a hatch would be
// imported, and it adds nothing.
void ImportHatch();

// The typeface of a text style; "Arial" without a style table or an entry.
std::string Return_StyleTypeFace(const CadFonts* fonts, const std::string& styleName);

// True when `name` is a whole entry of the list, ignoring case.
bool IsNameInList(const std::string& name, const std::vector<std::string>& list);

}  // namespace Lib_Autocad
