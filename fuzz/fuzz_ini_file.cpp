// Fuzz target: ini file.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "RtError.h"
#include "PrivateProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    const std::string file = kvr::fuzz::writeFile("m.ini", in.bytes);
    std::string buffer;
    kvr::ini::GetPrivateProfileSectionNames(buffer, 4096, file);
    // Every section named, and a few keys of each.
    std::vector<std::string> sections;
    for (size_t b = 0; b < buffer.size() && sections.size() < 64;) {
        const size_t e = buffer.find('\0', b);
        if (e == b || e == std::string::npos) break;
        sections.push_back(buffer.substr(b, e - b));
        b = e + 1;
    }
    for (const std::string& section : sections) {
        std::string keys;
        kvr::ini::GetPrivateProfileSection(section, keys, 8192, file);
        // The section as held lists the same lines, and its bytes are the file's.
        if (const auto held = kvr::ini::GetPrivateProfileSectionAsHeld(section, file)) {
            std::string listed;
            size_t at = in.bytes.find(held->header);
            for (const kvr::ini::HeldLine& l : held->lines) {
                listed += l.text + '\0';
                if (at != std::string::npos) at = in.bytes.find(l.bytes, at + 1);
            }
            if (at == std::string::npos) std::abort();
            std::string all;
            kvr::ini::GetPrivateProfileSection(section, all, static_cast<uint32_t>(in.bytes.size() * 2 + 16), file);
            if (listed + '\0' != all && !(listed.empty() && all == std::string(2, '\0'))) std::abort();
        }
        std::string value;
        kvr::ini::GetPrivateProfileString(section, "a", "none", value, 1024, file);
        (void)kvr::ini::GetPrivateProfileInt(section, "n", 7, file);
    }
    // A value written reads back (checked for plain text files: a NUL or a
    // control character in a section name has no reading to agree with).
    bool plain = true;
    for (char c : in.bytes) plain = plain && (static_cast<unsigned char>(c) >= 0x20 || c == '\r' || c == '\n');
    if (plain && !sections.empty() && !in.firstButton) {
        kvr::ini::WritePrivateProfileString(sections.front(), "k", "v", file);
        std::string again;
        const uint32_t n = kvr::ini::GetPrivateProfileString(sections.front(), "k", "", again, 64, file);
        if (again.substr(0, n) != "v") std::abort();
    }
    return 0;
}
