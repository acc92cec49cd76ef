#pragma once
// The page settings every printed report shares, set by the margins dialog of
// the printing windows: the four page margins (twips), the footer choice (0
// the default footer, 1 no footer, 2 the user's own text, which any other
// value also means) and the user's footer text. Reset for tests to no
// margins, the default footer and an empty text.
#include <cstdint>
#include <string>

namespace kvr {

struct PageMarginSet {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

enum FooterChoiceCode : int16_t { DefaultFooter = 0, NoFooter = 1, OwnFooter = 2 };

extern PageMarginSet PageMargins;
extern int16_t FooterChoice;
extern std::string FooterText;

}  // namespace kvr
