#pragma once
// A value that goes into or comes out of the registry: nothing, a text, a
// 16-bit or 32-bit whole number, another number, or bytes. The registry
// class converts by the kind held, as untyped values convert (Variant).
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Variant.h"

class RegistryValue {
public:
    using Bytes = std::vector<uint8_t>;
    enum class Kind { Empty, Text, Int16, Int32, Number, Bytes };

    RegistryValue() = default;
    RegistryValue(std::string v) : v_(std::move(v)) {}
    RegistryValue(std::string_view v) : v_(std::string(v)) {}
    RegistryValue(const char* v) : v_(std::string(v)) {}
    RegistryValue(int16_t v) : v_(v) {}
    RegistryValue(int32_t v) : v_(v) {}
    RegistryValue(double v) : v_(v) {}
    RegistryValue(Bytes v) : v_(std::move(v)) {}
    // Empty, number or text as held; a date as its day count.
    static RegistryValue fromVariant(const kvr::rt::Variant& v);

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isEmpty() const { return kind() == Kind::Empty; }

    // As text: empty "", numbers as Str prints them, bytes as
    // Windows-1252 characters.
    std::string toText() const;
    // The bytes held; empty for other kinds.
    const Bytes& bytes() const;
    // The whole number held (16 or 32 bit); 0 for other kinds.
    int32_t integer() const;
    // The number held (a whole number as well); 0 for other kinds.
    double number() const;

    bool operator==(const RegistryValue&) const = default;

private:
    std::variant<std::monostate, std::string, int16_t, int32_t, double, Bytes> v_;
};
