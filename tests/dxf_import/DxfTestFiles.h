#pragma once
// Small drawings for the DXF tests, written as text with a chosen line end or
// as binary with one- or two-byte group codes from the same pairs.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "DxfPairReader.h"
#include "RtNumber.h"

namespace kvr::test {

struct DxfPair {
    int code;
    std::string value;
};
using DxfPairs = std::vector<DxfPair>;

inline std::string textDxf(const DxfPairs& pairs, const std::string& eol = "\r\n") {
    std::string out;
    for (const DxfPair& p : pairs) out += std::to_string(p.code) + eol + p.value + eol;
    return out;
}

enum class BinaryCodes { OneByte, TwoBytes };

// The value types of the codes these tests write.
inline std::string binaryDxf(const DxfPairs& pairs, BinaryCodes codes = BinaryCodes::TwoBytes) {
    std::string out(kvr::dxf::BinarySentinel);
    auto put = [&out](const auto& v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); };
    for (const DxfPair& p : pairs) {
        if (codes == BinaryCodes::TwoBytes) put(int16_t(p.code));
        else if (p.code < 255) out += char(uint8_t(p.code));
        else {
            out += char(uint8_t(255));
            put(int16_t(p.code));
        }
        const int c = p.code;
        if ((c >= 10 && c <= 59) || (c >= 110 && c <= 149) || (c >= 210 && c <= 239)) put(kvr::rt::Val(p.value));
        else if ((c >= 60 && c <= 79) || (c >= 170 && c <= 179) || (c >= 270 && c <= 289) || (c >= 370 && c <= 389) ||
                 (c >= 400 && c <= 409) || (c >= 1060 && c <= 1070))
            put(int16_t(std::stoi(p.value)));
        else if ((c >= 90 && c <= 99) || (c >= 420 && c <= 429) || (c >= 440 && c <= 459) || c == 1071)
            put(int32_t(std::stol(p.value)));
        else if (c >= 160 && c <= 169) put(int64_t(std::stoll(p.value)));
        else if (c >= 290 && c <= 299) out += char(int8_t(std::stoi(p.value)));
        else out += p.value + '\0';
    }
    return out;
}

// A 3D face of four corners (the fourth given as it is written).
inline void addFace(DxfPairs& d, const std::vector<std::array<double, 3>>& corners) {
    d.push_back({0, "3DFACE"});
    d.push_back({8, "GROUND"});
    for (size_t i = 0; i < corners.size(); ++i) {
        d.push_back({int(10 + i), kvr::rt::CStr(corners[i][0])});
        d.push_back({int(20 + i), kvr::rt::CStr(corners[i][1])});
        d.push_back({int(30 + i), kvr::rt::CStr(corners[i][2])});
    }
}

inline DxfPairs entities(const DxfPairs& body) {
    DxfPairs d{{0, "SECTION"}, {2, "ENTITIES"}};
    d.insert(d.end(), body.begin(), body.end());
    d.push_back({0, "ENDSEC"});
    d.push_back({0, "EOF"});
    return d;
}

}  // namespace kvr::test
