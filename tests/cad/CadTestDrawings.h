#pragma once
// The hand-made drawing of every kind the CAD converters take
// (tests/fixtures/cad/every_kind.dxf) as text, and its binary twin written
// from the same pairs.
#include <string>

#include "DxfPairReader.h"
#include "DxfTestFiles.h"
#include "TestSupport.h"

namespace kvr::test {

inline std::string everyKindText() { return readBytes(fixture("cad/every_kind.dxf")); }

inline DxfPairs pairsOf(const std::string& text) {
    DxfPairs pairs;
    kvr::dxf::DxfPairReader r(text);
    while (r.next()) pairs.push_back({r.code(), std::string(r.raw())});
    return pairs;
}

inline std::string everyKindBinary() { return binaryDxf(pairsOf(everyKindText())); }

}  // namespace kvr::test
