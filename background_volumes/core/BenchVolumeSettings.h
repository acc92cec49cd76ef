#pragma once
// The benching settings of volume calculations: a minimum slope, a direction
// flag, a distance and the surfaces benching applies to, read from section
// "bench settings" of "Quorvel.ini" in the program's support folder.
#include <array>
#include <cstdint>

class BenchVolumeSettings {
public:
    double MinimumSlope = 2;
    int16_t Direction = 0;
    double Distance = 1;

    // Reads the settings again. A missing file, section or key (or one
    // holding the empty text) keeps its default; surface numbers listed are
    // added to those set before, values that are not numbers or lie outside
    // 0 to 255 skipped.
    void initialise();
    // Whether benching applies to the surface; false outside 0 to 255.
    bool BenchSurface(int32_t surfaceIDX) const;

private:
    std::array<bool, 256> benchSurfaces_{};
};
