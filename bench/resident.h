// The process's resident memory, for the benchmarks' memory counters.
#pragma once
#include <cstdio>
#include <cstring>

// VmRSS of /proc/self/status in MiB, or 0 where it cannot be read.
inline double ResidentMiB() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0) std::sscanf(line + 6, "%ld", &kib);
    std::fclose(f);
    return kib / 1024.0;
}
