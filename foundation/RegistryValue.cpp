#include "RegistryValue.h"

#include "Cp1252.h"
#include "RtNumber.h"

RegistryValue RegistryValue::fromVariant(const kvr::rt::Variant& v) {
    switch (v.kind()) {
    case kvr::rt::Variant::Kind::Empty: return {};
    case kvr::rt::Variant::Kind::Text: return RegistryValue(v.text());
    default: return RegistryValue(v.toNumber());
    }
}

std::string RegistryValue::toText() const {
    switch (kind()) {
    case Kind::Empty: return {};
    case Kind::Text: return std::get<std::string>(v_);
    case Kind::Int16: return std::to_string(std::get<int16_t>(v_));
    case Kind::Int32: return std::to_string(std::get<int32_t>(v_));
    case Kind::Number: return kvr::rt::CStr(std::get<double>(v_));
    case Kind::Bytes: {
        const Bytes& b = std::get<Bytes>(v_);
        return kvr::cp1252::toUtf8(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
    }
    }
    return {};
}

const RegistryValue::Bytes& RegistryValue::bytes() const {
    static const Bytes none;
    return kind() == Kind::Bytes ? std::get<Bytes>(v_) : none;
}

int32_t RegistryValue::integer() const {
    if (kind() == Kind::Int16) return std::get<int16_t>(v_);
    if (kind() == Kind::Int32) return std::get<int32_t>(v_);
    return 0;
}

double RegistryValue::number() const {
    if (kind() == Kind::Number) return std::get<double>(v_);
    return integer();
}
