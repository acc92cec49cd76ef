// Text clean-up and line storing on random texts made of format codes,
// braces, line breaks and plain runs, against a character-by-character
// reading of the same rules; a buffer reused from a longer text holds
// nothing of it.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "CadConverters.h"
#include "CadSource.h"

using namespace Lib_DWGImport;

namespace {

// Codes whose argument runs up to the next ';'.
bool isGroupCode(char c) { return std::string_view("fFHCcTQWApS").find(c) != std::string_view::npos; }

// The rules read one character at a time.
std::string referenceClean(const std::string& text, TextCodes codes) {
    const bool multi = codes == TextCodes::MultiLine, attDef = codes == TextCodes::AttributeDefinition;
    // Multi-line text always drops braces. Other kinds drop them only if some '{' exists: "a}b"
    // stays, "{a}b}" gives "ab".
    const bool braces = multi || text.find('{') != std::string::npos;
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const char ch = text[i];
        if (ch == '{' || ch == '}') {
            if (!braces) out += ch;
            ++i;
            continue;
        }
        // A plain character, or a backslash that ends the text, is copied.
        if (ch != '\\' || i + 1 >= text.size()) {
            out += ch;
            ++i;
            continue;
        }
        const char c = text[i + 1];
        if (isGroupCode(c)) {
            const size_t semi = text.find(';', i + 2);
            // Without a ';' only the backslash and code letter go: "a\C1b" gives "a1b".
            if (semi == std::string::npos) {
                i += 2;
                continue;
            }
            if (c == 'S')
                for (size_t k = i + 2; k < semi; ++k) out += text[k] == '^' || text[k] == '#' ? '/' : text[k];
            i = semi + 1;
            continue;
        }
        // In single-line (Groups) text \P is not a break and reaches the last case, kept as is.
        if (c == 'P' && (multi || attDef)) {
            out += "\r\n";
            i += 2;
            continue;
        }
        if (attDef && c == 'L') {
            i += 2;
            continue;
        }
        if (multi && std::string_view("LlOoKkX").find(c) != std::string_view::npos) {
            i += 2;
            continue;
        }
        if (multi && c == '~') {
            out += ' ';
            i += 2;
            continue;
        }
        // An escaped backslash or brace is kept once. The jump of two keeps the brace from
        // reaching the brace rule above.
        if (multi && (c == '\\' || c == '{' || c == '}')) {
            out += c;
            i += 2;
            continue;
        }
        // Any other code keeps both characters: "a\Zb" stays.
        out += ch;
        out += c;
        i += 2;
    }
    return out;
}

std::vector<std::string> referenceLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    // Only "\r\n" splits. A lone '\r' or '\n' stays in its line, and an empty text gives one empty
    // line.
    for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(text.substr(from, at - from));
    lines.push_back(text.substr(from));
    return lines;
}

std::string randomText(std::mt19937& rng) {
    static const char* const pieces[] = {"\\", "{", "}", ";", "P", "S", "^", "#", "L", "~", "f", "H2.5", "\r",
                                         "\n", "\r\n", "Manhole ", "MH12", "x", "\\P", "\\S1#2;", "\\C1;", "\\\\"};
    std::string s;
    // 0 to 23 pieces, many of them single characters, so codes are also formed across pieces.
    for (size_t n = rng() % 24; n-- > 0;) s += pieces[rng() % std::size(pieces)];
    return s;
}

}  // namespace

TEST(TextCodes, RandomTextsCleanAndSplitAsReadCharacterByCharacter) {
    std::mt19937 rng(931);
    // Outputs stay under 300 characters (23 pieces of at most 8 give 184), so the buffer always
    // starts longer than the result, and later it holds the previous text's.
    std::string reused(300, 'z');
    for (int n = 0; n < 20000; ++n) {
        const std::string text = randomText(rng);
        for (TextCodes codes : {TextCodes::Groups, TextCodes::AttributeDefinition, TextCodes::MultiLine}) {
            const std::string expected = referenceClean(text, codes);
            ASSERT_EQ(cleanTextCodes(text, codes), expected) << text;
            cleanTextCodesInto(text, codes, reused);
            ASSERT_EQ(reused, expected) << text;
        }
        // The lines a multi-line text stores, one a point from slot 1.
        kvr::cad::CadEntity e;
        e.className = "AcDbMText";
        e.text = text;
        e.textHeight = 1;
        CadConversionInput in;
        in.entity = &e;
        Mod_DWG r;
        ASSERT_TRUE(Add_Text(r, in));
        const std::vector<std::string> lines = referenceLines(referenceClean(text, TextCodes::MultiLine));
        // Each line takes one point, from slot 1: line i is Text(i + 1).
        ASSERT_EQ(r.NoPoints, int32_t(lines.size())) << text;
        for (size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(r.Text(int32_t(i + 1)), lines[i]) << text;
    }
}
