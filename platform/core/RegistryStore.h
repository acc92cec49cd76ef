#pragma once
// The registry: a store of keys holding named, typed values under two roots,
// HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER. Each root is a text file in the
// configuration folder (HKEY_LOCAL_MACHINE.reg, HKEY_CURRENT_USER.reg):
//
//   KVR3D REGISTRY 1
//   [SOFTWARE\VOR Ozizuzi]
//   "Support Path"="/home/me/kvr"
//   "Count"=dword:0000000a
//   "Raw"=hex:01,02,ff
//   "Path"=expand:"%HOME%\x"
//   "Other"=hex(7):61,00,00
//   @="the key's unnamed value"
//
// Quoted texts escape "\" and a double quote with "\" and control characters
// as \xHH. Texts are UTF-8 and are stored and returned as they are: nothing is
// ever expanded. Key and value names are compared without regard to letter
// case and keep the case they were created with. A key path separates its
// components with "\"; empty components (a trailing "\") are ignored.
//
// Every call reads the file afresh; every change replaces the file through a
// temporary file. A file that cannot be parsed reads as an empty store; the
// first change after that keeps its old content beside it as
// "<name>.corrupt" before writing the new one.
//
// The calls answer with the Windows error codes the callers test.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvr::reg {

enum Root : uint32_t {
    HKEY_CLASSES_ROOT = 0x80000000u,
    HKEY_CURRENT_USER = 0x80000001u,
    HKEY_LOCAL_MACHINE = 0x80000002u,
};

enum Type : uint32_t {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_DWORD_BIG_ENDIAN = 5,
    REG_LINK = 6,
    REG_MULTI_SZ = 7,
};

enum Status : long {
    ERROR_SUCCESS = 0,
    ERROR_FILE_NOT_FOUND = 2,        // no such key or value
    ERROR_ACCESS_DENIED = 5,         // a key with subkeys cannot be deleted
    ERROR_INVALID_HANDLE = 6,        // a root the store does not keep
    ERROR_WRITE_FAULT = 29,          // the store could not be written
    ERROR_INVALID_PARAMETER = 87,    // a key name the store cannot hold
    ERROR_NO_MORE_ITEMS = 259,
};

// One stored value: its type and its bytes exactly as stored (a text is its
// UTF-8 bytes followed by one NUL when written by the program).
struct Data {
    uint32_t type = REG_NONE;
    std::string bytes;
};

// The file that keeps a root; empty for a root the store does not keep.
std::filesystem::path storeFile(uint32_t root);

bool keyExists(uint32_t root, std::string_view keyPath);
// Creates the key and any missing parents (nothing happens when it exists).
long createKey(uint32_t root, std::string_view keyPath);
// ERROR_FILE_NOT_FOUND when the key or the value is missing.
long queryValue(uint32_t root, std::string_view keyPath, std::string_view name, Data& out);
// The key must exist (ERROR_FILE_NOT_FOUND otherwise).
long setValue(uint32_t root, std::string_view keyPath, std::string_view name, uint32_t type,
              std::string_view bytes);
// Creates the key (and its parents) when missing and sets every value, in
// one write of the store: all stored, or none. Nothing is written when every
// value is already as given.
long setValues(uint32_t root, std::string_view keyPath, const std::vector<std::pair<std::string, Data>>& values);
long deleteValue(uint32_t root, std::string_view keyPath, std::string_view name);
// Refuses a key that has subkeys (ERROR_ACCESS_DENIED) and the root itself.
long deleteKey(uint32_t root, std::string_view keyPath);
// Names of the key's values in the order they were created.
long enumValueNames(uint32_t root, std::string_view keyPath, std::vector<std::string>& names);
// Names of the key's direct subkeys in alphabetical order, case ignored.
long enumSubkeyNames(uint32_t root, std::string_view keyPath, std::vector<std::string>& names);

}  // namespace kvr::reg
