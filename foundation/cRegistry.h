#pragma once
// The program's one gateway to the registry: a cursor onto one location (a
// root key, a key path below it, a value name and a value type) with a
// default that stands in for a value that cannot be read. The caller sets the
// properties, then reads or writes the value, tests whether the key exists,
// lists values or subkeys, or deletes the value or the key.
//
// The class never talks to the user: a failure is thrown to the caller as a
// RegistryError (a runtime error with its number, description and source),
// and the caller's own error handling decides what happens.
//
// Texts are stored and returned exactly as they are: a text is never
// expanded from the environment, whatever its stored type. A value of a kind
// the chosen type cannot hold (a fractional number as a 32-bit value) is a
// failure, not a silent success.
#include <cstdint>
#include <string>
#include <vector>

#include "RegistryValue.h"
#include "RtError.h"

// A failure of the registry class: number, description and the source
// "kvr3d.cRegistry" (empty for a failure that names none).
class RegistryError : public kvr::rt::Error {
public:
    RegistryError(int32_t number, std::string description, std::string source)
        : kvr::rt::Error(number, std::move(description)), source_(std::move(source)) {}
    const std::string& source() const { return source_; }

private:
    std::string source_;
};

class cRegistry {
public:
    // Failure numbers.
    static constexpr int32_t ErrRegistry = 26001;
    static constexpr int32_t ErrSetValue = static_cast<int32_t>(0x800469A9u);
    static constexpr int32_t ErrEnumerate = static_cast<int32_t>(0x800469AAu);

    // True when the section key exists under the root key.
    bool KeyExists() const;
    // Deletes the section key; a key with subkeys, a missing key or a store
    // that cannot be written fails with 26001. Returns true.
    bool DeleteKey();
    // Deletes the value named by the value key; 26001 when the key cannot be
    // opened or the value cannot be deleted. Returns true.
    bool DeleteValue();

    // Reads the value: texts (types 1, 2 and 7, the last with its NUL
    // separators) as text, 32-bit values (4, and 5 taken most significant
    // byte first) as whole numbers, every other type as bytes. The stored
    // type goes to ValueType. A missing key or value gives a copy of the
    // default and leaves ValueType as it was. A text stored with no bytes at
    // all raises 5.
    RegistryValue Value();
    // Writes the value as ValueType says: 1 and 2 any value as text (stored
    // with that type); 3 bytes only; 4 and 5 a whole number, or a number
    // without a fraction that fits 32 bits (stored as type 4, least
    // significant byte first). Creates the key when missing.
    void setValue(const RegistryValue& vValue);

    // Names of the section key's values in sKeyNames[1..iKeyCount] (element 0
    // unused; empty vector when there are none). A missing key gives an empty
    // list. Always true.
    bool EnumerateValues(std::vector<std::string>& sKeyNames, int32_t& iKeyCount);
    // Names of the direct subkeys, likewise. Always true.
    bool EnumerateSections(std::vector<std::string>& sSect, int32_t& iSectCount);

    int32_t ValueType() const { return valueType_; }
    void setValueType(int32_t eValueType) { valueType_ = eValueType; }
    void setClassKey(uint32_t eKey) { classKey_ = eKey; }
    const std::string& SectionKey() const { return sectionKey_; }
    void setSectionKey(std::string sSectionKey) { sectionKey_ = std::move(sSectionKey); }
    void setValueKey(std::string sValueKey) { valueKey_ = std::move(sValueKey); }
    void setDefault(const RegistryValue& vDefault) { default_ = vDefault; }

    // Sets root, section, value name, type and default, then writes vValue
    // (the default in its place when the type is 1 and vValue is empty text).
    void setValueEx(uint32_t ClassKey, std::string SectionKey, std::string ValueKey, int32_t ValueType,
                    const RegistryValue& Default, RegistryValue vValue);

private:
    [[noreturn]] void fail(int32_t number, const std::string& description) const;
    std::string rootText() const;
    std::string setFailureText(const RegistryValue& v) const;

    uint32_t classKey_ = 0;
    std::string sectionKey_;
    std::string valueKey_;
    int32_t valueType_ = 0;
    RegistryValue default_;
};
