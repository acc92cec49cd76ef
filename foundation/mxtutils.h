#pragma once
// Small helpers: twips to screen pixels, vectors and values as text, finding
// a line in an open text file, swapping the red and blue bytes of a colour and
// splitting a path at its drive. No handler of their own: failures reach the caller.
#include <cstdint>
#include <string>
#include <string_view>

#include "ObjectValue.h"
#include "RtFile.h"
#include "Variant.h"

namespace mxtutils {

// A length in twips as whole screen pixels (integer division, truncating).
int32_t toPixelsX(int16_t twips);
int32_t toPixelsY(int16_t twips);

// "(" a ", " b ", " c ")".
std::string formatVector(const kvr::rt::Variant& a, const kvr::rt::Variant& b, const kvr::rt::Variant& c);

// Reads lines from the text file open for input until one contains `find`
// (exact comparison) and returns it; empty text at the end of the file. The
// lines read are consumed.
std::string findLineContaining(kvr::rt::SeqFile& file, std::string_view find);

// The text form of a value: an object gives its own str() ("()" for an empty
// reference), an array "[" its elements' texts joined by ", " "]" (an array
// never dimensioned raises 9), anything else its ordinary text.
std::string valueToText(const kvr::Value& value);

// The colour with bytes 0 and 2 exchanged; the top byte keeps its sign.
int32_t swapRedBlue(int32_t colour);

// The text up to and including the first ":"; empty when there is none.
std::string getDrivePart(std::string_view path);
// The folder part of a path (up to and including its last "\" or "/") after
// its drive: C:\data\jobs\model.gpf gives \data\jobs\; empty text when the
// path has no separator; the whole folder part when it has no ":".
std::string getPathAfterDrive(std::string_view path);

}  // namespace mxtutils
