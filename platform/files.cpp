// Text files for the game's readers. A file is read whole at open (the game
// reads only its small stage file), so a line read can never fail half-way.
//
// Only CR LF ends a line: a lone CR or LF is an ordinary byte of the line.
// A line longer than the buffer is cut and its remainder comes with the
// next call, which is what the stage reader was written against.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include <sys/stat.h>

#include "platform/internal.h"

namespace platform {
namespace {

struct ReadFile {
    std::vector<char> data;
    size_t pos = 0;
};

std::mutex filesLock;
std::map<int, ReadFile> files;
int nextHandle = 1;

bool AtLineEnd(const ReadFile& f) {
    return f.pos + 1 < f.data.size() && f.data[f.pos] == '\r' && f.data[f.pos + 1] == '\n';
}

}  // namespace

int OpenReadFile(const char* path) {
    std::string host;
    const std::string shown = path ? path : "(null)";
    if (!ResolveGamePath(path, &host)) {
        ReportFailure("OpenReadFile", shown, "no such file");
        return 0;
    }
    struct stat st;
    if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        ReportFailure("OpenReadFile", host, "not a regular file");
        return 0;
    }
    FILE* fp = std::fopen(host.c_str(), "rb");
    if (!fp) {
        ReportFailure("OpenReadFile", host, std::strerror(errno));
        return 0;
    }
    ReadFile f;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, fp)) > 0) f.data.insert(f.data.end(), chunk, chunk + n);
    bool failed = std::ferror(fp) != 0;
    std::fclose(fp);
    if (failed) {
        ReportFailure("OpenReadFile", host, "read error");
        return 0;
    }
    std::lock_guard<std::mutex> guard(filesLock);
    int handle = nextHandle++;
    if (nextHandle <= 0) nextHandle = 1;   // stay positive after a wrap
    files[handle] = std::move(f);
    return handle;
}

int ReadFileLine(char* buffer, int size, int handle) {
    if (!buffer || size < 1) return -1;
    std::lock_guard<std::mutex> guard(filesLock);
    auto it = files.find(handle);
    if (it == files.end()) {
        buffer[0] = 0;
        return -1;
    }
    ReadFile& f = it->second;
    int count = 0;
    while (count < size - 1 && f.pos < f.data.size()) {
        if (AtLineEnd(f)) break;
        buffer[count++] = f.data[f.pos++];
    }
    // A line that exactly fills the buffer still owns its line end; leaving
    // the CR LF behind would hand the caller a spurious empty line next.
    if (AtLineEnd(f)) f.pos += 2;
    buffer[count] = 0;
    return count;
}

int IsReadFileAtEnd(int handle) {
    std::lock_guard<std::mutex> guard(filesLock);
    auto it = files.find(handle);
    if (it == files.end()) return -1;
    return it->second.pos >= it->second.data.size() ? 1 : 0;
}

int CloseReadFile(int handle) {
    std::lock_guard<std::mutex> guard(filesLock);
    return files.erase(handle) ? 0 : -1;
}

void CloseAllReadFiles() {
    std::lock_guard<std::mutex> guard(filesLock);
    files.clear();
    nextHandle = 1;
}

}  // namespace platform
