#pragma once
// Where the drawing reader hands the pairs of a drawing's ENTITIES section:
// the entity conversion implements it. The reader has already applied the
// groups it shares with every section (8 layer, 62 colour, 6 linetype) and
// passes the state they left beside every pair.
#include <cstdint>
#include <string>

#include "DXFEntityRecord.h"
#include "DxfPairReader.h"
#include "Lib_Autocad.h"

namespace kvr::dxf {

class DXFEntitySink {
public:
    virtual ~DXFEntitySink() = default;
    // Before the first pair: the reader's one state of the shared groups and
    // its layer lists, which the sink may keep for the whole read.
    virtual void attach(DXFDrawState& /*state*/, Lib_Autocad::LayerTable& /*layers*/) {}
    // Every pair of the ENTITIES section in file order, group 0 records
    // included (the "ENDSEC" that closes the section too). An error the sink
    // raises goes to the reader's error handler like the reader's own.
    virtual void pair(const DxfPairReader& pair, const DXFDrawState& state) = 0;
    // The ENTITIES section is over: after its "ENDSEC" pair, or when a new
    // "SECTION" or the end of the file comes first.
    virtual void endOfSection() = 0;
};

}  // namespace kvr::dxf
