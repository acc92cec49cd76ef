#pragma once
// Temporary file names and the platform test.
#include <cstdint>
#include <string>

namespace LIB_API {

// A temporary file name in the temporary folder: the folder, the first three
// characters of the prefix, the unique number in hexadecimal and ".TMP".
// With unique number 0 a number is chosen for which no file exists and the
// file is created empty. Returns the unique number used, 0 on failure.
uint32_t getTempFileName(const std::string& prefix, uint16_t unique, std::string& fileName);

// The platform id the program runs as: 2, the family with wide-character
// system calls, which is what this program's file and text handling is.
int32_t getPlatformId();
// True on that platform family (bit 1 of the id).
bool isWindowsNT();

}  // namespace LIB_API
