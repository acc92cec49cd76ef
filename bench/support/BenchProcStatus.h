#pragma once
// A figure of this process's own status file in kB ("VmRSS:", "VmHWM:"), or
// -1 when it cannot be read: the memory figures of the load benchmarks.
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kvr::bench {

inline long statusKb(const char* key) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    const size_t len = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, len) == 0) kb = std::atol(line + len);
    std::fclose(f);
    return kb;
}

}  // namespace kvr::bench
