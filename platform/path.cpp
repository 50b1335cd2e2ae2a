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

bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// The entries of dir that could stand for name: the exact spelling first,
// then the others equal to it ignoring ASCII case, alphabetically, so the
// choice never depends on directory order.
std::vector<std::string> Candidates(const std::string& dir, const std::string& name) {
    std::vector<std::string> result;
    if (Exists(Join(dir, name))) result.push_back(name);
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return result;
    std::vector<std::string> others;
    while (struct dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0 && name != e->d_name) others.push_back(e->d_name);
    }
    closedir(d);
    std::sort(others.begin(), others.end());
    result.insert(result.end(), others.begin(), others.end());
    return result;
}

// Walks the components from index i on. Where two folders differ only in
// case ("media" and "MEDIA"), the one that holds the rest of the path wins.
bool Walk(const std::string& current, const std::vector<std::string>& parts, size_t i,
          std::string* out) {
    if (i == parts.size()) {
        *out = current;
        return true;
    }
    const std::string& part = parts[i];
    if (part == "..") return Walk(Join(current, part), parts, i + 1, out);
    bool last = i + 1 == parts.size();
    std::vector<std::string> names = Candidates(current, part);
    for (const std::string& name : names) {
        std::string next = Join(current, name);
        if (!last && !IsDirectory(next)) continue;
        if (Walk(next, parts, i + 1, out)) return true;
    }
    // Report the path as far as it could be followed.
    if (out->empty() || out->size() < current.size() + 1) *out = Join(current, part);
    return false;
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
    out->clear();
    if (!gamePath || !*gamePath) {
        *out = BaseDirectory();
        return false;
    }
    std::string path(gamePath);
    std::replace(path.begin(), path.end(), '\\', '/');
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        start = end + 1;
        if (!part.empty() && part != ".") parts.push_back(part);
    }
    std::string root = path[0] == '/' ? std::string("/") : BaseDirectory();
    if (parts.empty()) {
        *out = root;
        return IsDirectory(root);
    }
    return Walk(root, parts, 0, out);
}

}  // namespace platform
