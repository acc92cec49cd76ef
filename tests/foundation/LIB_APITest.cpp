#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "LIB_API.h"
#include "LIB_API2.h"
#include "PrivateProfile.h"
#include "RtError.h"
#include "TestSupport.h"

using kvr::test::ConfigDirScope;

using kvr::test::readBytes;
using kvr::test::TempDir;
using kvr::test::writeBytes;

namespace {

// "kvr.ini" as the suite writes it: Windows-1252 and CR LF.
const std::string KvrIni =
    "[when last seen]\r\n"
    "contract=Bridge \xB0" "A\r\n"
    "operator=J Smith\r\n"
    "[settings]\r\n"
    "savesettings=True\r\n"
    "minus=-1\r\n"
    "zero=0\r\n"
    "word=False\r\n"
    "lower=true\r\n"
    "digit=1\r\n"
    "seven=7\r\n"
    "other=yes\r\n"
    "[DTM_VOLUMES]\r\n"
    "Colour=255\r\n"
    "NoEquals\r\n"
    "Formula=a=b\r\n";

}  // namespace

TEST(LIB_API, GetIniStringGivesValuesDefaultsAndCutsAtTheBuffer) {
    TempDir tmp;
    const std::string ini = (tmp / "kvr.ini").string();
    writeBytes(ini, KvrIni + "[long]\r\nv=" + std::string(1500, 'q') + "\r\n");
    EXPECT_EQ(LIB_API::getIniString("When Last Seen", "CONTRACT", ini, "Not Found", 1024), "Bridge \xC2\xB0" "A");
    EXPECT_EQ(LIB_API::getIniString("when last seen", "nobody", ini, "Not Found", 1024), "Not Found");
    EXPECT_EQ(LIB_API::getIniString("no section", "operator", ini, "Not Found", 1024), "Not Found");
    EXPECT_EQ(LIB_API::getIniString("settings", "x", (tmp / "missing.ini").string(), "Not Found", 1024), "Not Found");
    EXPECT_EQ(LIB_API::getIniString("long", "v", ini, "Not Found", 1024), std::string(1023, 'q'));
    EXPECT_EQ(LIB_API::getIniString("long", "v", ini, "Not Found", 0), "");
    EXPECT_THROW(LIB_API::getIniString("long", "v", ini, "Not Found", -1), kvr::rt::Error);
    // A value written by another program between two reads is seen at once.
    ASSERT_TRUE(kvr::ini::WritePrivateProfileString("when last seen", "operator", "K Jones", std::string_view(ini)));
    EXPECT_EQ(LIB_API::getIniString("when last seen", "operator", ini, "Not Found", 1024), "K Jones");
    EXPECT_EQ(LIB_API::getIniInt("DTM_VOLUMES", "colour", ini, 9), 255);
    EXPECT_EQ(LIB_API::getIniInt("DTM_VOLUMES", "missing", ini, 9), 9);
}

TEST(LIB_API, GetIniBooleanFollowsTheWordsThenTheLeadingNumber) {
    TempDir tmp;
    const std::string ini = (tmp / "kvr.ini").string();
    writeBytes(ini, KvrIni);
    const struct {
        const char* key;
        bool defaultValue;
        bool expected;
    } cases[] = {
        {"savesettings", false, true}, {"minus", false, true}, {"zero", true, false}, {"word", true, false},
        {"lower", true, false},        {"digit", false, true}, {"seven", false, true}, {"other", true, false},
        {"missing", true, true},       {"missing", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LIB_API::getIniBoolean("settings", c.key, c.defaultValue, ini), c.expected) << c.key;
}

TEST(LIB_API, GetIniKeysStoresFromTheNextIndexAndGrowsTheArray) {
    TempDir tmp;
    const std::string ini = (tmp / "keys.ini").string();
    std::string text = "[many]\r\n";
    for (int i = 0; i < 25; ++i) text += "key" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    writeBytes(ini, text + "[empty]\r\n");

    std::vector<std::string> names;
    int32_t next = 0;
    LIB_API::getIniKeys("MANY", ini, names, next);
    EXPECT_EQ(next, 25);
    ASSERT_GE(names.size(), 25u);
    EXPECT_EQ(names[0], "key0");
    EXPECT_EQ(names[24], "key24");

    // Appending after existing names; a missing or empty section stores nothing.
    std::vector<std::string> kept = {"a", "b"};
    int32_t at = 2;
    LIB_API::getIniKeys("many", ini, kept, at);
    EXPECT_EQ(at, 27);
    EXPECT_EQ(kept[0], "a");
    EXPECT_EQ(kept[2], "key0");
    EXPECT_GE(kept.size(), 28u);
    const auto before = kept;
    LIB_API::getIniKeys("absent", ini, kept, at);
    LIB_API::getIniKeys("empty", ini, kept, at);
    LIB_API::getIniKeys("many", (tmp / "none.ini").string(), kept, at);
    EXPECT_EQ(at, 27);
    EXPECT_EQ(kept, before);

    // A list longer than the first 4096-character buffer is read whole.
    std::string big = "[big]\r\n";
    for (int i = 0; i < 500; ++i) big += "a fairly long key name number " + std::to_string(i) + "=1\r\n";
    writeBytes(ini, big);
    int32_t n = 0;
    LIB_API::getIniKeys("big", ini, names, n);
    EXPECT_EQ(n, 500);
    EXPECT_EQ(names[499], "a fairly long key name number 499");
}

TEST(LIB_API, GetIniSectionSplitsLinesAtTheirFirstEqualsSign) {
    TempDir tmp;
    const std::string ini = (tmp / "kvr.ini").string();
    writeBytes(ini, KvrIni);
    std::vector<std::string> keys = {"old"}, values = {"old", "older"};
    int32_t count = -1;
    LIB_API::getIniSection("dtm_volumes", keys, values, count, ini);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(keys, (std::vector<std::string>{"Colour", "", "Formula", ""}));
    EXPECT_EQ(values, (std::vector<std::string>{"255", "", "a=b", ""}));
    LIB_API::getIniSection("missing", keys, values, count, ini);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(keys, std::vector<std::string>{""});
    EXPECT_EQ(values, std::vector<std::string>{""});
}

TEST(LIB_API, KeyFillersHandEachNameOnInFileOrder) {
    TempDir tmp;
    const std::string ini = (tmp / "duvodove.ini").string();
    writeBytes(ini, "[Materials]\nClay=1\nSand=2\nGravel=3\n");
    std::vector<std::string> got;
    LIB_API::fillListWithIniKeys([&](const std::string& n) { got.push_back(n); }, "materials", ini);
    EXPECT_EQ(got, (std::vector<std::string>{"Clay", "Sand", "Gravel"}));
    got.clear();
    LIB_API::fillListWithIniKeys([&](const std::string& n) { got.push_back(n); }, "none", ini);
    EXPECT_TRUE(got.empty());

    int16_t index = 0;
    std::vector<std::pair<std::string, int16_t>> grid;
    LIB_API2::insertIniKeysInList([&](const std::string& n, int16_t& i) { grid.emplace_back(n, i++); }, index,
                                  "Materials", ini);
    EXPECT_EQ(grid, (std::vector<std::pair<std::string, int16_t>>{{"Clay", 0}, {"Sand", 1}, {"Gravel", 2}}));
    EXPECT_EQ(index, 3);
}

TEST(LIB_API, WinIniAndNameChecks) {
    ConfigDirScope config;
    EXPECT_EQ(LIB_API::getWinIniString("KVR Programs", "Path"), "Not Found");
    writeBytes(config.dir / "win.ini", "[KVR Programs]\r\nPath=/opt/kvr/bin\r\n");
    EXPECT_EQ(LIB_API::getWinIniString("kvr programs", "PATH"), "/opt/kvr/bin");

    const struct {
        const char* text;
        bool valid;
    } cases[] = {{"Road 1", true}, {"", false},   {"   ", false}, {"a=b", false}, {"[x", false},
                 {"x]", false},    {"a;b", false}, {"say \"hi\"", false}, {"caf\xC3\xA9", true}};
    for (const auto& c : cases) EXPECT_EQ(LIB_API::isValidIniName(c.text), c.valid) << c.text;
}
