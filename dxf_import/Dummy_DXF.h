#pragma once
// The DXF output of the legend and table drawing: a colour, a filled
// polygon, a feature string and a symbol. No DXF is written: each call
// leaves its arguments as they were, so a colour index keeps the value it
// had. The legend output that calls these must tell the user that its DXF
// output is not available.
#include <cstdint>
#include <string>
#include <vector>

namespace Dummy_DXF {

void rgbToDxfColour(int32_t colour, int16_t& colourIndex, bool& flag);
void writeDxfPolygon(const std::vector<double>& x, const std::vector<double>& y, int32_t colour);
void writeDxfFeatureString(const std::vector<double>& x, const std::vector<double>& y, const std::string& code,
                           int32_t colour);
void writeDxfSymbol(double x, double y, double size, double rotation, const std::string& symbol, int32_t colour);

}  // namespace Dummy_DXF
