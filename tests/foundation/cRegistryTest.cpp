#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "RegistryStore.h"
#include "TestSupport.h"
#include "cRegistry.h"

using kvr::test::ConfigDirScope;

using kvr::test::TempDir;
namespace reg = kvr::reg;

namespace {

const std::string Vor = "SOFTWARE\\VOR Ozizuzi";

cRegistry at(uint32_t root, const std::string& section, const std::string& value, int32_t type = 0) {
    cRegistry r;
    r.setClassKey(root);
    r.setSectionKey(section);
    r.setValueKey(value);
    r.setValueType(type);
    return r;
}

reg::Data stored(uint32_t root, const std::string& section, const std::string& value) {
    reg::Data d;
    EXPECT_EQ(reg::queryValue(root, section, value, d), reg::ERROR_SUCCESS) << value;
    return d;
}

// Runs f and returns the registry failure it throws.
template <class F>
RegistryError failureOf(F&& f) {
    try {
        f();
    } catch (const RegistryError& e) {
        return e;
    }
    ADD_FAILURE() << "no failure reported";
    return RegistryError(0, "", "");
}

}  // namespace

TEST(cRegistry, TextsAreStoredAndReadBackVerbatim) {
    ConfigDirScope config;
    setenv("KVR_SOME_FOLDER", "/expanded", 1);
    const struct {
        const char* text;
        int32_t type;
    } cases[] = {{"%KVR_SOME_FOLDER%\\x", 1}, {"100%", 1}, {"%%", 1}, {"a%b%", 1}, {"%KVR_SOME_FOLDER%", 2}, {"", 1}};
    for (const auto& c : cases) {
        cRegistry r = at(reg::HKEY_LOCAL_MACHINE, Vor, "T", c.type);
        r.setValue(RegistryValue(c.text));
        const reg::Data d = stored(reg::HKEY_LOCAL_MACHINE, Vor, "T");
        EXPECT_EQ(d.type, static_cast<uint32_t>(c.type)) << c.text;
        EXPECT_EQ(d.bytes, std::string(c.text) + '\0') << c.text;
        r.setValueType(0);
        EXPECT_EQ(r.Value(), RegistryValue(c.text)) << c.text;
        EXPECT_EQ(r.ValueType(), c.type) << c.text;
    }
    // Numbers given for a text are stored as Str prints them.
    cRegistry r = at(reg::HKEY_LOCAL_MACHINE, Vor, "N", 1);
    r.setValue(RegistryValue(2.5));
    EXPECT_EQ(r.Value(), RegistryValue("2.5"));
}

TEST(cRegistry, ReadsConvertByTheStoredType) {
    ConfigDirScope config;
    ASSERT_EQ(reg::createKey(reg::HKEY_LOCAL_MACHINE, Vor), reg::ERROR_SUCCESS);
    const struct {
        const char* name;
        uint32_t type;
        std::string bytes;
        RegistryValue expected;
    } cases[] = {
        {"multi", reg::REG_MULTI_SZ, std::string("a\0b\0\0", 5), RegistryValue(std::string("a\0b\0", 4))},
        {"big", reg::REG_DWORD_BIG_ENDIAN, std::string("\x00\x00\x01\x02", 4), RegistryValue(int32_t{258})},
        {"dword", reg::REG_DWORD, std::string("\xfe\xff\xff\xff", 4), RegistryValue(int32_t{-2})},
        {"bin", reg::REG_BINARY, std::string("\x01\x00\xff", 3), RegistryValue(RegistryValue::Bytes{1, 0, 255})},
        {"link", reg::REG_LINK, std::string("ab"), RegistryValue(RegistryValue::Bytes{'a', 'b'})},
        {"none", reg::REG_NONE, std::string(), RegistryValue(RegistryValue::Bytes{})},
        {"no nul", reg::REG_SZ, std::string("abc"), RegistryValue("ab")},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(reg::setValue(reg::HKEY_LOCAL_MACHINE, Vor, c.name, c.type, c.bytes), reg::ERROR_SUCCESS);
        cRegistry r = at(reg::HKEY_LOCAL_MACHINE, Vor, c.name, 99);
        EXPECT_EQ(r.Value(), c.expected) << c.name;
        EXPECT_EQ(r.ValueType(), static_cast<int32_t>(c.type)) << c.name;
    }
    // A text stored with no bytes at all cannot be read.
    ASSERT_EQ(reg::setValue(reg::HKEY_LOCAL_MACHINE, Vor, "hollow", reg::REG_SZ, ""), reg::ERROR_SUCCESS);
    cRegistry hollow = at(reg::HKEY_LOCAL_MACHINE, Vor, "hollow");
    try {
        hollow.Value();
        FAIL();
    } catch (const kvr::rt::Error& e) {
        EXPECT_EQ(e.number(), 5);
    }
    // A missing value or key gives the default and leaves the type alone.
    cRegistry missing = at(reg::HKEY_LOCAL_MACHINE, Vor, "missing", 3);
    EXPECT_TRUE(missing.Value().isEmpty());
    missing.setDefault(RegistryValue("Not Found"));
    missing.setSectionKey("SOFTWARE\\Nothing");
    EXPECT_EQ(missing.Value(), RegistryValue("Not Found"));
    EXPECT_EQ(missing.ValueType(), 3);
}

TEST(cRegistry, WritesKeepTheirTypeOrFailLoudly) {
    ConfigDirScope config;
    cRegistry r = at(reg::HKEY_CURRENT_USER, Vor + "\\New\\Deep", "n", reg::REG_DWORD_BIG_ENDIAN);
    r.setValue(RegistryValue(int32_t{5}));
    reg::Data d = stored(reg::HKEY_CURRENT_USER, Vor + "\\New\\Deep", "n");
    EXPECT_EQ(d.type, reg::REG_DWORD);
    EXPECT_EQ(d.bytes, std::string("\x05\x00\x00\x00", 4));
    r.setValueType(reg::REG_DWORD);
    r.setValue(RegistryValue(int16_t{-1}));
    EXPECT_EQ(r.Value(), RegistryValue(int32_t{-1}));
    r.setValue(RegistryValue(7.0));  // a whole number held as a fraction-free number
    EXPECT_EQ(r.Value(), RegistryValue(int32_t{7}));

    for (const RegistryValue& bad : {RegistryValue(2.5), RegistryValue("12"), RegistryValue(5e9)}) {
        r.setValueType(reg::REG_DWORD);
        const RegistryError e = failureOf([&] { r.setValue(bad); });
        EXPECT_EQ(e.number(), cRegistry::ErrRegistry);
        EXPECT_EQ(e.description(), "Failed to set registry value Key: '-2147483647',Section: '" + Vor +
                                       "\\New\\Deep',Key: 'n' to value: '" + bad.toText() + "'");
        EXPECT_EQ(e.source(), "kvr3d.cRegistry");
        EXPECT_EQ(r.Value(), RegistryValue(int32_t{7}));  // nothing was stored
    }

    cRegistry bin = at(reg::HKEY_CURRENT_USER, Vor, "b", reg::REG_BINARY);
    const RegistryValue::Bytes bytes = {0, 1, 2, 255, 0};
    bin.setValue(RegistryValue(bytes));
    EXPECT_EQ(bin.Value(), RegistryValue(bytes));
    bin.setValue(bin.Value());
    EXPECT_EQ(stored(reg::HKEY_CURRENT_USER, Vor, "b").bytes, std::string("\x00\x01\x02\xff\x00", 5));
    const RegistryError notBytes = failureOf([&] { bin.setValue(RegistryValue("text")); });
    EXPECT_EQ(notBytes.number(), cRegistry::ErrRegistry);
    EXPECT_EQ(notBytes.source(), "");

    cRegistry multi = at(reg::HKEY_CURRENT_USER, Vor, "m", reg::REG_MULTI_SZ);
    EXPECT_EQ(failureOf([&] { multi.setValue(RegistryValue("a")); }).number(), cRegistry::ErrSetValue);

    cRegistry ex;
    ex.setValueEx(reg::HKEY_CURRENT_USER, Vor, "ex", reg::REG_SZ, RegistryValue("x"), RegistryValue(""));
    EXPECT_EQ(ex.Value(), RegistryValue("x"));
    ex.setValueEx(reg::HKEY_CURRENT_USER, Vor, "ex", reg::REG_SZ, RegistryValue("x"), RegistryValue("y"));
    EXPECT_EQ(ex.Value(), RegistryValue("y"));
}

TEST(cRegistry, AStoreThatCannotBeWrittenIsReported) {
    TempDir tmp;
    kvr::test::writeBytes(tmp / "file", "x");
    const std::string old = std::getenv("KVR_CONFIG_DIR");
    setenv("KVR_CONFIG_DIR", (tmp / "file" / "cfg").c_str(), 1);
    cRegistry r = at(reg::HKEY_LOCAL_MACHINE, Vor, "Support Path", reg::REG_SZ);
    const RegistryError e = failureOf([&] { r.setValue(RegistryValue("/x")); });
    setenv("KVR_CONFIG_DIR", old.c_str(), 1);
    EXPECT_EQ(e.number(), cRegistry::ErrRegistry);
    EXPECT_EQ(e.description(),
              "Failed to set registry value Key: '-2147483646',Section: '" + Vor + "',Key: 'Support Path' to value: '/x'");
}

TEST(cRegistry, ListsAndDeletes) {
    ConfigDirScope config;
    const std::string key = Vor + "\\DUDE2010\\kvr";
    cRegistry r = at(reg::HKEY_CURRENT_USER, key + "\\History", "a", reg::REG_SZ);
    r.setValue(RegistryValue("1"));
    r.setValueKey("b");
    r.setValue(RegistryValue("2"));
    r.setSectionKey(key + "\\File Open Dialog");
    r.setValue(RegistryValue("3"));

    std::vector<std::string> names;
    int32_t count = -1;
    r.setSectionKey(key + "\\History");
    EXPECT_TRUE(r.EnumerateValues(names, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(names, (std::vector<std::string>{"", "a", "b"}));
    EXPECT_TRUE(r.EnumerateSections(names, count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(names.empty());
    r.setSectionKey(key);
    EXPECT_TRUE(r.EnumerateSections(names, count));
    EXPECT_EQ(names, (std::vector<std::string>{"", "File Open Dialog", "History"}));
    r.setSectionKey(Vor + "\\Missing");
    EXPECT_TRUE(r.EnumerateValues(names, count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(r.KeyExists());

    // Deleting: a key with subkeys, a missing key and a missing value are reported.
    r.setSectionKey(key);
    EXPECT_EQ(failureOf([&] { r.DeleteKey(); }).description(),
              "Failed to delete registry Key: '-2147483647',Section: '" + key);
    r.setSectionKey(Vor + "\\Missing");
    EXPECT_EQ(failureOf([&] { r.DeleteValue(); }).description(),
              "Failed to open key '-2147483647',Section: '" + Vor + "\\Missing' for delete access");
    r.setSectionKey(key + "\\History");
    r.setValueKey("zz");
    EXPECT_EQ(failureOf([&] { r.DeleteValue(); }).description(),
              "Failed to delete registry Key: '-2147483647',Section: '" + key + "\\History',Key: 'zz");
    r.setValueKey("A");
    EXPECT_TRUE(r.DeleteValue());
    EXPECT_TRUE(r.EnumerateValues(names, count));
    EXPECT_EQ(names, (std::vector<std::string>{"", "b"}));
    EXPECT_TRUE(r.DeleteKey());
    EXPECT_FALSE(r.KeyExists());
}
