// Reading a media file into memory in one piece, for the decoders.
#include <cstdio>

#include <sys/stat.h>

#include "platform/internal.h"

namespace platform {

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* data, std::string* reason) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        *reason = "no such file";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *reason = "not a regular file";
        return false;
    }
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) {
        *reason = "cannot open";
        return false;
    }
    // Cleared only once the file is open, so the earlier failures leave the caller's old bytes
    // alone, while a read error leaves the part read so far.
    data->clear();
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, fp)) > 0) data->insert(data->end(), chunk, chunk + n);
    // fread returns 0 both at the end of the file and on an error, so ferror has to tell them
    // apart, and it must be asked before fclose ends the stream.
    bool failed = std::ferror(fp) != 0;
    std::fclose(fp);
    if (failed) {
        *reason = "read error";
        return false;
    }
    return true;
}

}  // namespace platform
