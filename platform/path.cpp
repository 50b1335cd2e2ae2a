// Game paths are Windows-style ("media\chara\yusya.png") and were written
// on a case-insensitive file system ("OP01.png" beside "op04.png"), so each
// component is looked up exactly first and then without regard to case.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

#include "platform/internal.h"

namespace platform {
namespace {

std::mutex baseLock;
std::string baseDir;   // empty: not chosen yet

std::string ExecutableFolder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    std::string exe(buf);
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return exe.substr(0, slash);
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// The entry of dir whose name equals name ignoring ASCII case; the
// alphabetically first one when several do, so the choice never depends on
// directory order.
bool FindCaseInsensitive(const std::string& dir, const std::string& name,
                         std::string* found) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    std::vector<std::string> matches;
    while (struct dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) matches.push_back(e->d_name);
    }
    closedir(d);
    if (matches.empty()) return false;
    std::sort(matches.begin(), matches.end());
    *found = matches.front();
    return true;
}

}  // namespace

void SetBaseDirectory(const std::string& dir) {
    std::lock_guard<std::mutex> guard(baseLock);
    baseDir = dir;
}

std::string BaseDirectory() {
    std::lock_guard<std::mutex> guard(baseLock);
    if (baseDir.empty()) baseDir = ExecutableFolder();
    return baseDir;
}

bool ResolveGamePath(const char* gamePath, std::string* out) {
    std::string dummy;
    if (!out) out = &dummy;
    if (!gamePath || !*gamePath) {
        *out = BaseDirectory();
        return false;
    }
    std::string path(gamePath);
    std::replace(path.begin(), path.end(), '\\', '/');

    std::string current = path[0] == '/' ? std::string("/") : BaseDirectory();
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            current = Join(current, part);
            continue;
        }
        std::string exact = Join(current, part);
        if (Exists(exact)) {
            current = exact;
            continue;
        }
        std::string found;
        if (!FindCaseInsensitive(current, part, &found)) {
            *out = exact;
            return false;
        }
        current = Join(current, found);
    }
    *out = current;
    return Exists(current);
}

}  // namespace platform
