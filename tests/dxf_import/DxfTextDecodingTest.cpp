// Drawing texts into the program's text: UTF-8 drawings (release 2007 on)
// and Windows-1252 ones give the same text, \U+XXXX escapes are decoded, a
// character Windows-1252 lacks becomes "?", and block files get Windows-1252.
#include <gtest/gtest.h>

#include "DxfTextDecoding.h"

using namespace kvr::dxf;

TEST(DxfTextDecoding, TextsOfEveryReleaseBecomeTheProgramsText) {
    struct Case {
        std::string name, value;
        bool utf8;
        std::string text;
    };
    const std::vector<Case> cases{
        {"plain ASCII", "Ground level 1.5", true, "Ground level 1.5"},
        {"UTF-8 drawing", "Gr\xC3\xBCn", true, "Gr\xC3\xBCn"},
        {"Windows-1252 drawing", "Gr\xFCn \x80", false, "Gr\xC3\xBCn \xE2\x82\xAC"},
        {"escape in a UTF-8 drawing", "Gr\\U+00FCn", true, "Gr\xC3\xBCn"},
        {"escape in a Windows-1252 drawing, small letters", "Gr\\u+00fcn", false, "Gr\xC3\xBCn"},
        {"escape of the euro sign", "\\U+20AC 5", true, "\xE2\x82\xAC 5"},
        {"a character Windows-1252 lacks", "\xE4\xB8\xAD \\U+4E2D", true, "? ?"},
        {"half a surrogate pair", "\\U+D800", false, "?"},
        {"a short escape stays", "\\U+00F", false, "\\U+00F"},
        {"a doubled backslash is no escape", "\\\\U+00FC", false, "\\\\U+00FC"},
        {"invalid UTF-8 counts as Windows-1252", "Gr\xFCn", true, "Gr\xC3\xBCn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drawingText(c.value, c.utf8), c.text);
    }
    EXPECT_EQ(blockFileText("Gr\\U+00FCn \xC3\xA9", true), "Gr\xFCn \xE9");
    EXPECT_EQ(blockFileText("  8", true), "  8");
}

TEST(DxfTextDecoding, ReleasesFrom2007OnAreUtf8) {
    for (const char* v : {"AC1021", " AC1024 ", "AC1027", "AC1032"}) EXPECT_TRUE(utf8Version(v)) << v;
    for (const char* v : {"AC1009", "AC1015", "AC1018", "", "AC10", "ACXXXX", "AC10210"}) EXPECT_FALSE(utf8Version(v)) << v;
}

// Whether a text needs decoding is told eight bytes at a time; it must be
// what looking at every byte tells: a byte above 127 or a \U+ escape
// anywhere, in texts of every length up to a few words.
TEST(DxfTextDecoding, AWordAtATimeTellsWhatEveryByteTells) {
    auto byteByByte = [](std::string_view v) {
        for (size_t i = 0; i < v.size(); ++i) {
            if (static_cast<unsigned char>(v[i]) >= 0x80) return true;
            if (v[i] == '\\' && i + 2 < v.size() && (v[i + 1] == 'U' || v[i + 1] == 'u') && v[i + 2] == '+') return true;
        }
        return false;
    };
    const std::string letters = std::string("aZ0 \\U+u") + "\x7F\x80\xFF\x5B\x5D\xDC\x01";
    uint32_t seed = 93;
    int needing = 0, cases = 0;
    for (size_t length = 0; length <= 40; ++length)
        for (int round = 0; round < 400; ++round) {
            std::string v;
            for (size_t i = 0; i < length; ++i) {
                seed = seed * 1664525u + 1013904223u;
                // Mostly plain letters, so that most texts need nothing.
                v += (seed >> 24) < 200 ? char('a' + (seed >> 8) % 26) : letters[(seed >> 8) % letters.size()];
            }
            const std::string text = v;  // its own storage, ending where the text ends
            SCOPED_TRACE(text);
            ASSERT_EQ(needsDecoding(text), byteByByte(text));
            needing += byteByByte(text);
            ++cases;
        }
    EXPECT_GT(needing, cases / 10);
    EXPECT_LT(needing, cases * 9 / 10);
}
