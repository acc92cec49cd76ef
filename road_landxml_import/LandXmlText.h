#pragma once
// What the LandXML readers share in reading a document: element and
// attribute names without their namespace prefix, the first element of a
// name anywhere in the document, element texts split into fields at runs of
// blanks, tabs and line ends, and numbers read with the full stop as the
// decimal point whatever the locale.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace LandXmlText {

// The name after its namespace prefix, if any.
std::string_view localName(const char* qualifiedName);
inline std::string_view localName(const pugi::xml_node& n) { return localName(n.name()); }
inline std::string_view localName(const pugi::xml_attribute& a) { return localName(a.name()); }

// The first element, in document order, whose local name is `name`; an
// empty node when there is none.
pugi::xml_node firstElementNamed(const pugi::xml_document& document, std::string_view name);

// The text of an element (its first text or CDATA child; "" when none).
inline std::string_view textOf(const pugi::xml_node& element) { return element.child_value(); }

// Up to `max` fields of the text, split at runs of blanks, tabs, carriage
// returns and line feeds; returns how many were found (at most max).
size_t splitFields(std::string_view text, std::string_view* fields, size_t max);

// The whole field as a number ("1.5", "-2", "3.5E2"); empty when the field
// is not one number (a comma, letters, "inf").
std::optional<double> fieldNumber(std::string_view field);

// The leading number of a text: the number at its start, blanks, tabs and
// line feeds inside it skipped, 0 when the text does not begin with one.
double leadingNumber(std::string_view text);

// The text with ASCII capitals made small.
std::string lowerCase(std::string_view text);

// The text cut to `width` characters, then without surrounding spaces.
std::string fixedText(std::string_view text, size_t width);

}  // namespace LandXmlText
