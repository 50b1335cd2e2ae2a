// One line per failure, so a player or a test log can see at a glance which
// file the layer could not use and why.
#include <cstdio>
#include <mutex>

#include "platform/internal.h"

namespace platform {

void ReportFailure(const char* operation, const std::string& path,
                   const std::string& reason) {
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    std::fprintf(stderr, "tarnhollow: %s: %s: %s\n", operation ? operation : "?",
                 path.c_str(), reason.c_str());
    std::fflush(stderr);
}

}  // namespace platform
