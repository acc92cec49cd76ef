#pragma once
// Where the drawing reader hands the pairs of a drawing's ENTITIES section:
// the entity conversion implements it. The reader has already applied the
// groups it shares with every section (8 layer, 62 colour, 6 linetype) and
// passes the state they left beside every pair.
#include <cstdint>
#include <string>

#include "DxfPairReader.h"
#include "Lib_Autocad.h"

namespace kvr::dxf {

// The reader's state shared with the entity conversion, as it stands after
// the pair it comes with.
struct DXFReadState {
    const Lib_Autocad::LayerTable* layers = nullptr;  // the caller's layer lists
    std::string layerName;                            // last group 8 value
    int32_t layerIndex = 0;                           // its index in the layer lists
    int32_t colour = 0;                               // current RGB colour
    int32_t lastColourNumber = 0;                     // last group 62 value
    std::string linetype = "BRK";                     // current linetype, cleaned
};

class DXFEntitySink {
public:
    virtual ~DXFEntitySink() = default;
    // Every pair of the ENTITIES section in file order, group 0 records
    // included (the "ENDSEC" that closes the section too). An error the sink
    // raises goes to the reader's error handler like the reader's own.
    virtual void pair(const DxfPairReader& pair, const DXFReadState& state) = 0;
    // The ENTITIES section is over: after its "ENDSEC" pair, or when a new
    // "SECTION" or the end of the file comes first.
    virtual void endOfSection() = 0;
};

}  // namespace kvr::dxf
