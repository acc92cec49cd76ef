#pragma once
// The largest picture the program decodes. A picture file's header decides
// how much memory its pixels take, so the readers check the size it states
// before they decode it and refuse one beyond these limits.
#include <cstdint>
#include <string>

namespace kvr::picture {

inline constexpr uint64_t MaxSide = 16384;                     // pixels, either side
inline constexpr uint64_t MaxDecodedBytes = 256ull << 20;      // 32-bit pixels, 256 MB

// The reason a picture of that size is refused, naming the file; empty when
// it is within the limits (a side of 0 is the caller's own failure). The
// pixels count at 32 bits unless a reader keeps them at their own depth.
inline std::string sizeRefusal(const std::string& file, uint64_t width, uint64_t height,
                               uint64_t bitsPerPixel = 32) {
    const unsigned __int128 bytes = ((unsigned __int128)width * height * bitsPerPixel + 7) / 8;
    if (width <= MaxSide && height <= MaxSide && bytes <= MaxDecodedBytes) return {};
    return "The picture " + file + " is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels (" + std::to_string(uint64_t((bytes + (1u << 20) - 1) >> 20)) +
           " MB decoded); pictures up to " + std::to_string(MaxSide) + " pixels a side and " +
           std::to_string(MaxDecodedBytes >> 20) + " MB are loaded.";
}

}  // namespace kvr::picture
