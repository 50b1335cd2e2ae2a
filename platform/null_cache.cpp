// Headless backend: the decode cache (see null_state.h).
#include <sys/stat.h>

#include <cstdio>

#include "platform/null_state.h"

namespace headless {
namespace {

// One map holds both sorts of key. A file key starts like "i:f:" and a content key like "ic:", so
// the two can't collide.
std::map<std::string, Decoded>& Known() {
    static std::map<std::string, Decoded> known;
    return known;
}

// Streams the file in 64 KB blocks, so its size doesn't matter. The key joins hash and byte count;
// *key is written even after a read error, so only the return value tells whether it is usable.
bool HashFile(const std::string& path, std::string* key) {
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) return false;
    uint64_t h = 1469598103934665603ULL;   // FNV-1a
    uint64_t size = 0;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) {
        for (size_t i = 0; i < n; i++) h = (h ^ buf[i]) * 1099511628211ULL;
        size += n;
    }
    // fread returns 0 at the end and on an error alike; ferror tells them apart and must be asked
    // before fclose.
    bool ok = !std::ferror(fp);
    std::fclose(fp);
    char text[64];
    std::snprintf(text, sizeof text, "c:%016llx:%llu", static_cast<unsigned long long>(h),
                  static_cast<unsigned long long>(size));
    *key = text;
    return ok;
}

}  // namespace

// Both keys start empty, so a missing file leaves a ticket that stores nothing.
bool FindDecoded(const std::string& hostPath, char kind, Decoded* out, DecodeTicket* ticket) {
    ticket->fileKey.clear();
    ticket->contentKey.clear();
    struct stat st;
    if (stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    char text[160];
    // The change time catches an edit that puts the old modification time back.
    std::snprintf(text, sizeof text, "%c:f:%llu:%llu:%lld:%lld.%09ld:%lld.%09ld", kind,
                  static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                  static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                  st.st_mtim.tv_nsec, static_cast<long long>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec);
    ticket->fileKey = text;
    auto it = Known().find(ticket->fileKey);
    if (it != Known().end()) {
        *out = it->second;
        return true;
    }
    std::string content;
    if (!HashFile(hostPath, &content)) return false;
    ticket->contentKey = std::string(1, kind) + content;
    it = Known().find(ticket->contentKey);
    if (it == Known().end()) return false;
    *out = it->second;
    // Files this copy under its own disk identity too, so its next lookup ends after stat without
    // reading the bytes.
    Known()[ticket->fileKey] = it->second;
    return true;
}

void StoreDecoded(const DecodeTicket& ticket, const Decoded& result) {
    if (!ticket.fileKey.empty()) Known()[ticket.fileKey] = result;
    if (!ticket.contentKey.empty()) Known()[ticket.contentKey] = result;
}

}  // namespace headless
