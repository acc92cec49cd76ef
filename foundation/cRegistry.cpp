#include "cRegistry.h"

#include <cmath>
#include <cstdint>
#include <exception>

#include "RegistryStore.h"

namespace {

const char* Source = "kvr3d.cRegistry";

std::string asBytes(const RegistryValue::Bytes& b) { return std::string(b.begin(), b.end()); }

std::string littleEndian(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    std::string b(4, '\0');
    for (size_t i = 0; i < 4; ++i) b[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return b;
}

}  // namespace

void cRegistry::fail(int32_t number, const std::string& description) const {
    throw RegistryError(number, description, Source);
}

std::string cRegistry::rootText() const { return std::to_string(static_cast<int32_t>(classKey_)); }

std::string cRegistry::setFailureText(const RegistryValue& v) const {
    return "Failed to set registry value Key: '" + rootText() + "',Section: '" + sectionKey_ + "',Key: '" + valueKey_ +
           "' to value: '" + v.toText() + "'";
}

bool cRegistry::KeyExists() const { return kvr::reg::keyExists(classKey_, sectionKey_); }

bool cRegistry::DeleteKey() {
    if (kvr::reg::deleteKey(classKey_, sectionKey_) != kvr::reg::ERROR_SUCCESS)
        fail(ErrRegistry, "Failed to delete registry Key: '" + rootText() + "',Section: '" + sectionKey_);
    return true;
}

bool cRegistry::DeleteValue() {
    if (!kvr::reg::keyExists(classKey_, sectionKey_))
        fail(ErrRegistry, "Failed to open key '" + rootText() + "',Section: '" + sectionKey_ + "' for delete access");
    if (kvr::reg::deleteValue(classKey_, sectionKey_, valueKey_) != kvr::reg::ERROR_SUCCESS)
        fail(ErrRegistry, "Failed to delete registry Key: '" + rootText() + "',Section: '" + sectionKey_ +
                              "',Key: '" + valueKey_);
    return true;
}

RegistryValue cRegistry::Value() {
    kvr::reg::Data d;
    if (kvr::reg::queryValue(classKey_, sectionKey_, valueKey_, d) != kvr::reg::ERROR_SUCCESS) return default_;
    valueType_ = static_cast<int32_t>(d.type);
    switch (d.type) {
    case kvr::reg::REG_SZ:
    case kvr::reg::REG_EXPAND_SZ:
    case kvr::reg::REG_MULTI_SZ:
        // The text without the NUL that ends it; never expanded.
        if (d.bytes.empty()) kvr::rt::raise(kvr::rt::InvalidCall);
        return RegistryValue(d.bytes.substr(0, d.bytes.size() - 1));
    case kvr::reg::REG_DWORD:
    case kvr::reg::REG_DWORD_BIG_ENDIAN: {
        std::string b = d.bytes.substr(0, 4);
        b.resize(4, '\0');
        uint32_t u = 0;
        for (size_t i = 0; i < 4; ++i) {
            const size_t at = d.type == kvr::reg::REG_DWORD ? 3 - i : i;
            u = u << 8 | static_cast<unsigned char>(b[at]);
        }
        return RegistryValue(static_cast<int32_t>(u));
    }
    default: return RegistryValue(RegistryValue::Bytes(d.bytes.begin(), d.bytes.end()));
    }
}

void cRegistry::setValue(const RegistryValue& vValue) {
    if (kvr::reg::createKey(classKey_, sectionKey_) != kvr::reg::ERROR_SUCCESS)
        fail(ErrRegistry, setFailureText(vValue));
    long rc = kvr::reg::ERROR_SUCCESS;
    switch (valueType_) {
    case kvr::reg::REG_SZ:
    case kvr::reg::REG_EXPAND_SZ:
        rc = kvr::reg::setValue(classKey_, sectionKey_, valueKey_, static_cast<uint32_t>(valueType_),
                                vValue.toText() + '\0');
        break;
    case kvr::reg::REG_BINARY:
        if (vValue.kind() != RegistryValue::Kind::Bytes)
            throw RegistryError(ErrRegistry, kvr::rt::standardDescription(ErrRegistry), "");
        rc = kvr::reg::setValue(classKey_, sectionKey_, valueKey_, kvr::reg::REG_BINARY, asBytes(vValue.bytes()));
        break;
    case kvr::reg::REG_DWORD:
    case kvr::reg::REG_DWORD_BIG_ENDIAN: {
        int32_t n = 0;
        if (vValue.kind() == RegistryValue::Kind::Int16 || vValue.kind() == RegistryValue::Kind::Int32) {
            n = vValue.integer();
        } else if (vValue.kind() == RegistryValue::Kind::Number && std::trunc(vValue.number()) == vValue.number() &&
                   vValue.number() >= INT32_MIN && vValue.number() <= INT32_MAX) {
            n = static_cast<int32_t>(vValue.number());
        } else {
            fail(ErrRegistry, setFailureText(vValue));
        }
        rc = kvr::reg::setValue(classKey_, sectionKey_, valueKey_, kvr::reg::REG_DWORD, littleEndian(n));
        break;
    }
    default: rc = 13;  // invalid data: nothing is stored
    }
    if (rc != kvr::reg::ERROR_SUCCESS) fail(ErrSetValue, setFailureText(vValue));
}

bool cRegistry::EnumerateValues(std::vector<std::string>& sKeyNames, int32_t& iKeyCount) {
    sKeyNames.clear();
    iKeyCount = 0;
    std::vector<std::string> names;
    if (kvr::reg::enumValueNames(classKey_, sectionKey_, names) != kvr::reg::ERROR_SUCCESS) return true;
    if (!names.empty()) {
        sKeyNames.reserve(names.size() + 1);
        sKeyNames.emplace_back();
        for (std::string& n : names) sKeyNames.push_back(std::move(n));
    }
    iKeyCount = static_cast<int32_t>(names.size());
    return true;
}

bool cRegistry::EnumerateSections(std::vector<std::string>& sSect, int32_t& iSectCount) {
    sSect.clear();
    iSectCount = 0;
    try {
        std::vector<std::string> names;
        if (kvr::reg::enumSubkeyNames(classKey_, sectionKey_, names) != kvr::reg::ERROR_SUCCESS) return true;
        if (!names.empty()) {
            sSect.emplace_back();
            for (std::string& n : names) sSect.push_back(std::move(n));
        }
        iSectCount = static_cast<int32_t>(names.size());
    } catch (const std::exception& e) {
        fail(ErrEnumerate, e.what());
    }
    return true;
}

void cRegistry::setValueEx(uint32_t ClassKey, std::string SectionKey, std::string ValueKey, int32_t ValueType,
                           const RegistryValue& Default, RegistryValue vValue) {
    classKey_ = ClassKey;
    sectionKey_ = std::move(SectionKey);
    valueKey_ = std::move(ValueKey);
    valueType_ = ValueType;
    default_ = Default;
    if (valueType_ == kvr::reg::REG_SZ && vValue.toText().empty()) vValue = default_;
    setValue(vValue);
}
