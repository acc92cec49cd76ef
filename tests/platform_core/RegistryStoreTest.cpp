#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "RegistryStore.h"
#include "TestSupport.h"

using kvr::test::ConfigDirScope;

using namespace kvr::reg;
using kvr::test::readBytes;
using kvr::test::TempDir;
using kvr::test::writeBytes;

namespace {

const char* Vor = "SOFTWARE\\VOR Ozizuzi";

}  // namespace

TEST(RegistryStore, ValuesOfEveryTypeRoundTripThroughTheReadableFile) {
    ConfigDirScope config;
    ASSERT_EQ(createKey(HKEY_LOCAL_MACHINE, Vor), ERROR_SUCCESS);
    const struct {
        const char* name;
        uint32_t type;
        std::string bytes;
        const char* line;
    } cases[] = {
        {"Support Path", REG_SZ, std::string("/home/me/VOR Ozizuzi\0", 21), "\"Support Path\"=\"/home/me/VOR Ozizuzi\""},
        {"Quote\"Back\\", REG_SZ, std::string("a\"b\\c\n\0", 7), "\"Quote\\\"Back\\\\\"=\"a\\\"b\\\\c\\x0a\""},
        {"Path", REG_EXPAND_SZ, std::string("%HOME%\\x\0", 9), "\"Path\"=expand:\"%HOME%\\\\x\""},
        {"ALLUSERS", REG_DWORD, std::string("\x01\x02\x00\x80", 4), "\"ALLUSERS\"=dword:80000201"},
        {"Bin", REG_BINARY, std::string("\x00\xff\x10", 3), "\"Bin\"=hex:00,ff,10"},
        {"Empty bin", REG_BINARY, std::string(), "\"Empty bin\"=hex:"},
        {"Multi", REG_MULTI_SZ, std::string("a\0b\0\0", 5), "\"Multi\"=hex(7):61,00,62,00,00"},
        {"No NUL", REG_SZ, std::string("abc"), "\"No NUL\"=hex(1):61,62,63"},
        {"Short dword", REG_DWORD, std::string("\x01", 1), "\"Short dword\"=hex(4):01"},
        {"", REG_SZ, std::string("default\0", 8), "@=\"default\""},
        {"Caf\xC3\xA9", REG_SZ, std::string("\xC3\xA9\0", 3), "\"Caf\xC3\xA9\"=\"\xC3\xA9\""},
    };
    for (const auto& c : cases) ASSERT_EQ(setValue(HKEY_LOCAL_MACHINE, Vor, c.name, c.type, c.bytes), ERROR_SUCCESS);
    const std::string text = readBytes(config.dir / "HKEY_LOCAL_MACHINE.reg");
    EXPECT_EQ(text.rfind("KVR3D REGISTRY 1\n[SOFTWARE\\VOR Ozizuzi]\n", 0), 0u) << text;
    for (const auto& c : cases) {
        EXPECT_NE(text.find(std::string(c.line) + "\n"), std::string::npos) << c.line << "\n" << text;
        Data d;
        ASSERT_EQ(queryValue(HKEY_LOCAL_MACHINE, "software\\vor ozizuzi\\", c.name, d), ERROR_SUCCESS) << c.name;
        EXPECT_EQ(d.type, c.type) << c.name;
        EXPECT_EQ(d.bytes, c.bytes) << c.name;
    }
    std::vector<std::string> names;
    ASSERT_EQ(enumValueNames(HKEY_LOCAL_MACHINE, Vor, names), ERROR_SUCCESS);
    ASSERT_EQ(names.size(), std::size(cases));
    EXPECT_EQ(names[0], "Support Path");
    // The two roots are kept apart.
    Data d;
    EXPECT_EQ(queryValue(HKEY_CURRENT_USER, Vor, "Support Path", d), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(createKey(HKEY_CLASSES_ROOT, "x"), ERROR_INVALID_HANDLE);
}

TEST(RegistryStore, KeysNestDeleteAndListAsTheRegistryDoes) {
    ConfigDirScope config;
    ASSERT_EQ(createKey(HKEY_CURRENT_USER, "SOFTWARE\\VOR Ozizuzi\\DUDE2010\\kvr\\History"), ERROR_SUCCESS);
    ASSERT_EQ(createKey(HKEY_CURRENT_USER, "software\\VOR OZIZUZI\\dude2010\\kvr\\File Open Dialog"), ERROR_SUCCESS);
    ASSERT_EQ(createKey(HKEY_CURRENT_USER, "SOFTWARE\\VOR Ozizuzi\\DUDE2010\\kvr\\apple"), ERROR_SUCCESS);
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, "SOFTWARE\\VOR Ozizuzi\\DUDE2010\\KVR\\"));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "SOFTWARE\\VOR Ozizuzi\\Nothing"));
    std::vector<std::string> names;
    ASSERT_EQ(enumSubkeyNames(HKEY_CURRENT_USER, "SOFTWARE\\VOR Ozizuzi\\DUDE2010\\kvr", names), ERROR_SUCCESS);
    EXPECT_EQ(names, (std::vector<std::string>{"apple", "File Open Dialog", "History"}));
    EXPECT_EQ(enumSubkeyNames(HKEY_CURRENT_USER, "SOFTWARE\\Missing", names), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(names.empty());

    EXPECT_EQ(deleteKey(HKEY_CURRENT_USER, "SOFTWARE\\VOR Ozizuzi\\DUDE2010"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(deleteKey(HKEY_CURRENT_USER, "SOFTWARE\\VOR Ozizuzi\\DUDE2010\\kvr\\HISTORY"), ERROR_SUCCESS);
    EXPECT_EQ(deleteKey(HKEY_CURRENT_USER, "SOFTWARE\\VOR Ozizuzi\\DUDE2010\\kvr\\History"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(deleteKey(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);

    const std::string key = "SOFTWARE\\VOR Ozizuzi\\DUDE2010\\kvr\\apple";
    ASSERT_EQ(setValue(HKEY_CURRENT_USER, key, "Date 1", REG_SZ, std::string("x\0", 2)), ERROR_SUCCESS);
    ASSERT_EQ(setValue(HKEY_CURRENT_USER, key, "DATE 1", REG_SZ, std::string("y\0", 2)), ERROR_SUCCESS);
    ASSERT_EQ(enumValueNames(HKEY_CURRENT_USER, key, names), ERROR_SUCCESS);
    EXPECT_EQ(names, std::vector<std::string>{"Date 1"});  // the name keeps its first spelling
    EXPECT_EQ(deleteValue(HKEY_CURRENT_USER, key, "date 1"), ERROR_SUCCESS);
    EXPECT_EQ(deleteValue(HKEY_CURRENT_USER, key, "date 1"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(setValue(HKEY_CURRENT_USER, "SOFTWARE\\Missing", "a", REG_SZ, "x"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(createKey(HKEY_CURRENT_USER, "SOFTWARE\\bad\nname"), ERROR_INVALID_PARAMETER);
    // An empty key survives in the file.
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, "SOFTWARE\\VOR Ozizuzi\\DUDE2010\\kvr\\File Open Dialog"));
}

TEST(RegistryStore, ACorruptStoreReadsEmptyAndKeepsItsOldContentAside) {
    ConfigDirScope config;
    const auto file = config.dir / "HKEY_LOCAL_MACHINE.reg";
    const std::string junk = "KVR3D REGISTRY 1\n[SOFTWARE]\n\"a\"=dword:zz\n";
    writeBytes(file, junk);
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, "SOFTWARE"));
    ASSERT_EQ(createKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\New"), ERROR_SUCCESS);
    EXPECT_EQ(readBytes(config.dir / "HKEY_LOCAL_MACHINE.reg.corrupt"), junk);
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, "software\\new"));

    writeBytes(file, "not a registry file\n");
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, "software\\new"));
    // An empty file is an empty store, not a corrupt one.
    writeBytes(file, "");
    ASSERT_EQ(createKey(HKEY_LOCAL_MACHINE, "A"), ERROR_SUCCESS);
    EXPECT_EQ(readBytes(file), "KVR3D REGISTRY 1\n[A]\n");
}

TEST(RegistryStore, AStoreThatCannotBeWrittenReportsTheFailedWrite) {
    TempDir tmp;
    writeBytes(tmp / "plainfile", "x");
    const std::string old = std::getenv("KVR_CONFIG_DIR");
    setenv("KVR_CONFIG_DIR", (tmp / "plainfile" / "config").c_str(), 1);
    EXPECT_EQ(createKey(HKEY_CURRENT_USER, "SOFTWARE"), ERROR_WRITE_FAULT);
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "SOFTWARE"));
    setenv("KVR_CONFIG_DIR", old.c_str(), 1);

    // A store file that exists but cannot be read is never written over.
    ConfigDirScope config;
    std::filesystem::create_directory(config.dir / "HKEY_CURRENT_USER.reg");
    EXPECT_EQ(createKey(HKEY_CURRENT_USER, "SOFTWARE"), ERROR_WRITE_FAULT);
    EXPECT_TRUE(std::filesystem::is_directory(config.dir / "HKEY_CURRENT_USER.reg"));
}
