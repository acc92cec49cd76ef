#pragma once
// Exchange linetype files (.lin): a header line per linetype (an asterisk,
// the name, optionally a comma and a description) and on the next line its
// pattern. Reading them, and finding the folder where such files are likely
// to be.
#include <cstdint>
#include <string>
#include <vector>

namespace Lib_Autocad {

// Reads the simple linetypes of a .lin file: headers and patterns from
// index 1 (entry 0 empty), lines as the file holds them (CR LF, LF or CR
// ends a line). The line after a header is its pattern; a linetype whose
// pattern holds a bracketed element (a shape or a text) is left out, its
// header added to `leftOut` when given. A missing file gives 0.
int32_t ReadAutocadLinFile(const std::string& fileName, std::vector<std::string>& LinetypeHeaders,
                           std::vector<std::string>& LinetypePatterns, std::vector<std::string>* leftOut = nullptr);

// The folder a chooser of .lin files starts in: the support folder of an
// installed drawing program registered under "SOFTWARE\Autodesk\AutoCAD" of
// the machine root when it holds .lin files, else its extension folder when
// that holds them, else the documents folder. Empty after an error.
std::string ReturnAutocadSupportPath();

}  // namespace Lib_Autocad
