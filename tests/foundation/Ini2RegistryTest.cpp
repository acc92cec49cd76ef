#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Ini2Registry.h"
#include "RegistryStore.h"
#include "SaveFaults.h"
#include "TestSupport.h"

using kvr::test::ConfigDirScope;

using kvr::test::TempDir;
using kvr::test::ui;
namespace reg = kvr::reg;

namespace {

const std::string Base = "SOFTWARE\\VOR Ozizuzi\\DUDE2010\\";

std::vector<std::string> valueNames(const std::string& key) {
    std::vector<std::string> names;
    reg::enumValueNames(reg::HKEY_CURRENT_USER, key, names);
    return names;
}

}  // namespace

TEST(Ini2Registry, ValuesLandUnderTheCurrentUsersKeyAsTextsKeptVerbatim) {
    ConfigDirScope config;
    setenv("KVR_SOME_FOLDER", "/expanded", 1);
    Ini2Registry store;
    EXPECT_EQ(store.Write2Registriy("History", "Date 1", "01/02/2020", "kvr"), 1);
    EXPECT_EQ(store.Write2Registriy("History", "Date 1", "02/02/2020", ""), 1);
    EXPECT_EQ(store.Write2Registriy("File Open Dialog", "Last Folder", "%KVR_SOME_FOLDER%\\jobs", "kvr"), 1);
    EXPECT_EQ(store.Write2Registriy("File Open Dialog", "Empty", "", "kvr"), 1);

    reg::Data d;
    ASSERT_EQ(reg::queryValue(reg::HKEY_CURRENT_USER, Base + "kvr\\History", "Date 1", d), reg::ERROR_SUCCESS);
    EXPECT_EQ(d.type, reg::REG_SZ);
    EXPECT_EQ(d.bytes, std::string("01/02/2020\0", 11));
    ASSERT_EQ(reg::queryValue(reg::HKEY_CURRENT_USER, Base + "History", "Date 1", d), reg::ERROR_SUCCESS);
    EXPECT_EQ(d.bytes, std::string("02/02/2020\0", 11));
    ASSERT_EQ(reg::queryValue(reg::HKEY_CURRENT_USER, Base + "kvr\\File Open Dialog", "Last Folder", d),
              reg::ERROR_SUCCESS);
    EXPECT_EQ(d.type, reg::REG_SZ);

    const struct {
        const char* section;
        const char* key;
        const char* profile;
        const char* expected;
    } reads[] = {
        {"History", "Date 1", "kvr", "01/02/2020"},
        {"history", "DATE 1", "KVR", "01/02/2020"},
        {"History", "Date 1", "", "02/02/2020"},
        {"File Open Dialog", "Last Folder", "kvr", "%KVR_SOME_FOLDER%\\jobs"},
        {"File Open Dialog", "Empty", "kvr", ""},
        {"Never Written", "Date 1", "kvr", "Not Found"},
        {"History", "Date 2", "kvr", "Not Found"},
    };
    for (const auto& r : reads)
        EXPECT_EQ(store.ReadFromRegistry(r.section, r.key, r.profile, "Not Found"), r.expected) << r.section << r.key;
}

TEST(Ini2Registry, FlagsReadWordsAndNumbers) {
    ConfigDirScope config;
    Ini2Registry store;
    const struct {
        const char* text;
        bool defaultValue;
        bool expected;
    } cases[] = {{"True", false, true}, {"TRUE", false, true},  {"1", false, true},   {"-1", false, true},
                 {"2.5", false, true},  {"False", true, false}, {"false", true, false}, {"0", true, false},
                 {"", true, true},      {"", false, false},     {"yes", true, true},   {"yes", false, false}};
    for (const auto& c : cases) {
        store.Write2Registriy("File Open Dialog", "Thumbnails", c.text, "kvr");
        EXPECT_EQ(store.privateBoolOut("File Open Dialog", "Thumbnails", "kvr", c.defaultValue), c.expected)
            << "'" << c.text << "'";
    }
    EXPECT_TRUE(store.privateBoolOut("Missing", "Thumbnails", "kvr", true));
    EXPECT_FALSE(store.privateBoolOut("Missing", "Thumbnails", "kvr", false));
    EXPECT_TRUE(store.privateBoolOut("File Open Dialog", "Missing", "kvr", true));
}

TEST(Ini2Registry, ListsNamesAndValuesOfASection) {
    ConfigDirScope config;
    Ini2Registry store;
    store.Write2Registriy("History", "Search 1", "bridge", "kvr");
    store.Write2Registriy("History", "   ", "blank name", "kvr");
    store.Write2Registriy("History", "Method", "2", "kvr");

    std::vector<std::string> list = {"stale", "stale", "stale", "stale", "stale", "stale"};
    int32_t count = -1;
    store.PrivateProfileList("History", "kvr", list, count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(list, (std::vector<std::string>{"Search 1", "   ", "Method", ""}));
    store.PrivateProfileList("Missing", "kvr", list, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list, std::vector<std::string>{""});

    std::vector<std::string> names, values;
    int32_t n = -1;
    store.ReturnAllProfileDeatils("History", names, values, n, "kvr");
    EXPECT_EQ(n, 3);
    EXPECT_EQ(names, (std::vector<std::string>{"Search 1", "   ", "Method", ""}));
    EXPECT_EQ(values, (std::vector<std::string>{"bridge", "blank name", "2", ""}));
    store.ReturnAllProfileDeatils("Missing", names, values, n, "kvr");
    EXPECT_EQ(n, 0);
    EXPECT_EQ(names, std::vector<std::string>{""});

    std::vector<std::string> box = {"already there"};
    store.privateProfileBox([&](const std::string& s) { box.push_back(s); }, "History", "kvr");
    EXPECT_EQ(box, (std::vector<std::string>{"already there", "Search 1", "Method"}));
}

TEST(Ini2Registry, DeletingAKeyWordRemovesOnlyThatValue) {
    ConfigDirScope config;
    Ini2Registry store;
    store.Write2Registriy("History", "Search 1", "a", "kvr");
    store.Write2Registriy("History", "Search 2", "b", "kvr");
    store.Write2Registriy("Empty", "x", "1", "kvr");
    store.DeletePrivateProfileString("Empty", "x", {}, "kvr");

    EXPECT_EQ(store.DeletePrivateProfileString("History", "search 1", {}, "kvr"), 0);
    EXPECT_EQ(valueNames(Base + "kvr\\History"), std::vector<std::string>{"Search 2"});
    EXPECT_EQ(store.ReadFromRegistry("History", "Search 2", "kvr", "Not Found"), "b");
    // A key word that is not there, in a section that is not there: nothing happens.
    EXPECT_EQ(store.DeletePrivateProfileString("Gone", "Search 2", {}, "kvr"), 0);

    // Without a key word the whole section goes; one without values stays.
    EXPECT_EQ(store.DeletePrivateProfileString("History", {}, {}, "kvr"), 0);
    EXPECT_FALSE(reg::keyExists(reg::HKEY_CURRENT_USER, Base + "kvr\\History"));
    EXPECT_EQ(store.DeletePrivateProfileString("Empty", "", {}, "kvr"), 0);
    EXPECT_TRUE(reg::keyExists(reg::HKEY_CURRENT_USER, Base + "kvr\\Empty"));
    EXPECT_TRUE(ui().shown().empty());

    EXPECT_EQ(store.WritePrivateProfileSection("Empty", "a=1", "kvr"), 0);
    EXPECT_TRUE(valueNames(Base + "kvr\\Empty").empty());
}

TEST(Ini2Registry, FailuresGoToTheErrorReporterUnderTheOperationsName) {
    TempDir tmp;
    kvr::test::writeBytes(tmp / "file", "x");
    const std::string old = std::getenv("KVR_CONFIG_DIR");
    setenv("KVR_CONFIG_DIR", (tmp / "file" / "cfg").c_str(), 1);
    {
        Ini2Registry store;
        EXPECT_EQ(store.Write2Registriy("History", "Date 1", "x", "kvr"), 0);
    }
    setenv("KVR_CONFIG_DIR", old.c_str(), 1);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].title, "Error in Write2Registriy");
    EXPECT_NE(ui().shown()[0].text.find("Failed to set registry value Key: '-2147483647',Section: '" + Base +
                                        "kvr\\History\\',Key: 'Date 1' to value: 'x'"),
              std::string::npos)
        << ui().shown()[0].text;
}

// A window's whole state (the file dialog's 22 values) goes into the store in
// one write: under a fault at every file call the store is old or new, and a
// failure is reported with nothing written.
TEST(Ini2RegistryFaults, EveryValueInOneWrite) {
    kvr::test::ConfigDirScope config;
    std::vector<std::pair<std::string, std::string>> values;
    for (int i = 1; i <= 22; ++i) values.push_back({"Custom " + std::to_string(i), "value " + std::to_string(i)});
    const std::string key = Ini2Registry::keyPath("FileDlg", "", true);
    const auto written = [&] {
        kvr::reg::Data d;
        return kvr::reg::queryValue(kvr::reg::HKEY_CURRENT_USER, key, "Custom 22", d) == kvr::reg::ERROR_SUCCESS &&
               d.bytes == std::string("value 22") + '\0';
    };
    const auto s = kvr::test::checkSaveUnderFaults(
        {config.dir.path(), {"HKEY_CURRENT_USER.reg"}, true,
         [&] { kvr::test::writeBytes(config.dir / "HKEY_CURRENT_USER.reg", "KVR3D REGISTRY 1\n[SOFTWARE]\n"); },
         [&] {
             Ini2Registry store;
             return store.Write2RegistryAll("FileDlg", values, "") == 1 && written();
         }});
    // One replacement of the store for all of them.
    EXPECT_LE(s.calls, 10);
    // Writing the same values again changes no byte.
    Ini2Registry store;
    ASSERT_EQ(store.Write2RegistryAll("FileDlg", values, ""), 1);
    const std::string before = kvr::test::readBytes(config.dir / "HKEY_CURRENT_USER.reg");
    EXPECT_EQ(store.Write2RegistryAll("FileDlg", values, ""), 1);
    EXPECT_EQ(kvr::test::readBytes(config.dir / "HKEY_CURRENT_USER.reg"), before);
}
