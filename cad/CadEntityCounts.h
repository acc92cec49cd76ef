#pragma once
// The number of entities of each kind that the converters kept while a
// drawing or block was read (the counts a block definition keeps).
#include <cstdint>

struct CadEntityCounts {
    int32_t Count_Point = 0;
    int32_t Count_Circle = 0;
    int32_t Count_Text = 0;
    int32_t Count_line = 0;
    int32_t Count_PolyLine = 0;
    int32_t Count_Arc = 0;
    int32_t Count_Ellispse = 0;
    int32_t Count_Spline = 0;
    int32_t Count_Insertions = 0;
    int32_t Count_Face = 0;
    int32_t Count_VP = 0;
    int32_t Count_Hatch = 0;
};
