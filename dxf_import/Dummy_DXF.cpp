/*
 * Empty bodies let the legend's DXF output calls link and run while writing nothing and assigning
 * no output argument.
 */
#include "Dummy_DXF.h"

namespace Dummy_DXF {

void rgbToDxfColour(int32_t, int16_t&, bool&) {}
void writeDxfPolygon(const std::vector<double>&, const std::vector<double>&, int32_t) {}
void writeDxfFeatureString(const std::vector<double>&, const std::vector<double>&, const std::string&, int32_t) {}
void writeDxfSymbol(double, double, double, double, const std::string&, int32_t) {}

}  // namespace Dummy_DXF
