#pragma once
// The converters of a drawing's texts into CAD entity records: single-line
// texts, multi-line texts and attribute references ("TEXT"), and attribute
// definitions ("ATTDEF"). Each text line becomes one point of the record
// (its place in the point lists, its text in the text lines); the format
// codes of multi-line texts are taken out or turned into what they stand for
// (a paragraph break into a new line), every literal character kept; the
// typeface comes from the drawing's text styles (CadConversionInput::fonts).
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CadEntityConversion.h"
#include "CadRecords.h"
#include "Mod_DWG.h"

namespace Lib_DWGImport {

// The typefaces of a drawing's text styles as a walk over its entities
// reads them: the fonts it wraps answer as they stand, and the typeface of
// a style name (what Lib_Autocad::Return_StyleTypeFace gives) is looked up
// once per name. The wrapped fonts must not change while it is in use.
class CadStyleFaces final : public Lib_Autocad::CadFonts {
public:
    explicit CadStyleFaces(const Lib_Autocad::CadFonts* fonts) : fonts_(fonts) {}
    std::optional<std::string> typeFace(const std::string& key) const override {
        return fonts_ ? fonts_->typeFace(key) : std::nullopt;
    }
    const kvr::cad::CadText& faceOf(const std::string& styleName) const;

private:
    const Lib_Autocad::CadFonts* fonts_;
    mutable std::vector<std::pair<std::string, kvr::cad::CadText>> seen_;
    mutable size_t next_ = 0;
};

// Which format codes a clean-up handles.
enum class TextCodes {
    // Only the groups whose parameter runs to a ";" (\f, \F, \H, \C, \c, \T,
    // \Q, \W, \A, \p and the stacked \S) and, when the text holds a "{",
    // its unescaped braces: what a single-line text goes through.
    Groups,
    // Groups, with \P a line break and \L taken out: an attribute definition.
    AttributeDefinition,
    // Every code of a multi-line text: \P a line break; \A, \L, \l, \O, \o,
    // \K, \k, \X, \Q, \S, \C, \T, \H, \f and \p taken out with their
    // parameters; \~ a space; \\, \{ and \} the character itself; unescaped
    // braces taken out.
    MultiLine,
};
// The text with its format codes handled; a line break is a carriage
// return and line feed. A code whose parameter has no ";" loses its two
// characters only; an unknown code and a trailing backslash stay as they are.
std::string cleanTextCodes(const std::string& text, TextCodes codes);
// The same, written over `out` (its room reused).
void cleanTextCodesInto(std::string_view text, TextCodes codes, std::string& out);

// Printer twips per pixel for the size of attribute definitions when no
// printer metrics are known (a resolution of 96 pixels per inch).
inline constexpr double DefaultTwipsPerPixel = 15.0;

// "TEXT" from a single-line text, a multi-line text or an attribute
// reference: the lines at the left of the entity's box, a single-line text
// at its insertion level + height - 0.1, the others from the insertion
// level down by height + 0.1 a line. Rejected for any other kind.
bool Add_Text(Mod_DWG& record, const CadConversionInput& in);
// "ATTDEF" from an attribute definition: its prompt, its lines from its
// insertion point, extents the insertion point, and its size the height ×
// 20 ÷ (the printer's twips per pixel × 5). Rejected for any other kind.
bool Add_AttDef(Mod_DWG& record, const CadConversionInput& in);

// Registers the converters above by class name.
void registerTextConverters(CadConverterTable& table);

}  // namespace Lib_DWGImport
