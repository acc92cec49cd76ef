#pragma once
// Reading the display settings at start-up: the per-surface starting
// settings from "kvr.ini" section "DTM_VOLUMES", and from "render.ini" the
// screen colour, the folder of the last model file and the four recent
// files. Every read yields "Not Found" for a missing file, section or key,
// and the defaults then apply without a message.
#include <cstdint>
#include <string>

namespace DirectXMod {

// Surfaces 1 to 255 first get the fixed defaults (cut colour standard colour
// 9, fill colour standard colour 12, shown, dip 0, no name); a surface that
// "DTM_VOLUMES" lists then takes that value's fields over them.
void readSurfaceDefaults(const std::string& kvrIni);
// One "DTM_VOLUMES" value into surface s: cut colour, fill colour, use flag,
// an unused field, dip, name (empty fields keep their place).
void applySurfaceDefault(int s, const std::string& value);

// "render.ini" [Displays] "screen colour", rounded; white when missing.
int32_t readScreenColour(const std::string& renderIni);

// "render.ini" [Files]: "last path" into LastPath when that folder exists
// (else `supportPath`), and "File1" to "File4" into LastFiles (empty when
// missing).
void readRecentFiles(const std::string& renderIni, const std::string& supportPath);

}  // namespace DirectXMod
