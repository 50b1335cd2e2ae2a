// mediagen <source media folder> <output media folder>
// Writes the whole media folder of the game: pictures and sounds are made
// side by side on their own threads.
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "tools/mediagen/mediagen.h"

static bool MakeDir(const std::string& path) {
    if (mkdir(path.c_str(), 0755) == 0) return true;
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    std::perror(("mediagen: cannot create " + path).c_str());
    return false;
}

static bool MakeTree(const std::string& root) {
    // Create every parent of the root too, like mkdir -p.
    for (size_t i = 1; i < root.size(); ++i)
        if (root[i] == '/' && !MakeDir(root.substr(0, i))) return false;
    if (!MakeDir(root)) return false;
    for (const char* sub : {"chara", "story", "sakaba", "skill", "weapon"})
        if (!MakeDir(root + "/" + sub)) return false;
    return true;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mediagen <source media folder> <output media folder>\n");
        return 2;
    }
    std::string src = argv[1], out = argv[2];
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    if (!MakeTree(out)) return 1;
    std::atomic<bool> soundsOk{false};
    std::thread sounds([&] { soundsOk = GenerateSounds(src, out); });
    bool imagesOk = GenerateImages(src, out);
    sounds.join();
    if (!imagesOk || !soundsOk) {
        std::fprintf(stderr, "mediagen: %s failed\n", !imagesOk ? "pictures" : "sounds");
        return 1;
    }
    return 0;
}
