// The text sources of the pictures: palette, stage and story script.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/mediagen/art_common.h"

// Reads the text inputs into memory and copies files. LoadPalette fills this map and Pal looks
// colours up in it, so loading must come before painting. The stage and story readers share no
// state with it; they append to the caller's vector. Failures come back as false, in most cases
// with a message on stderr.
static std::map<std::string, Rgba> palette;

// Entries are stored as they are read, so a repeated name takes its last colour, and those before
// a malformed line remain when false is returned.
bool LoadPalette(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "mediagen: cannot read palette %s\n", path.c_str());
        return false;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ss(line);
        std::string name, hex;
        if (!(ss >> name >> hex) || hex.size() != 7 || hex[0] != '#') {
            std::fprintf(stderr, "mediagen: %s:%d: expected \"name #rrggbb\"\n", path.c_str(), lineNo);
            return false;
        }
        unsigned v = (unsigned)std::strtoul(hex.c_str() + 1, nullptr, 16);
        // The six digits form one number with red in the high byte: #ff8000 gives 255, 128, 0.
        palette[name] = Col((v >> 16) & 255, (v >> 8) & 255, v & 255);
    }
    return true;
}

Rgba Pal(const char* name) {
    auto it = palette.find(name);
    if (it == palette.end()) {
        // A missing name is a mistake in the art code, not in the data:
        // show it loudly in the picture instead of failing the build.
        std::fprintf(stderr, "mediagen: palette has no colour \"%s\"\n", name);
        return Col(255, 0, 255);
    }
    return it->second;
}

bool ReadStage(const std::string& path, std::vector<StageSegment>& out) {
    // Binary mode keeps the CR LF pairs unchanged on every platform, which the search below
    // depends on.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "mediagen: cannot read stage %s\n", path.c_str());
        return false;
    }
    std::string all;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
    std::fclose(f);
    // The game splits lines at CR LF only; the stage source must use them.
    size_t pos = 0;
    int lineNo = 0;
    while (pos < all.size()) {
        size_t end = all.find("\r\n", pos);
        std::string line = all.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        // Skipping both bytes puts pos at the end after a final CR LF, so no empty last line is
        // parsed. An empty line elsewhere fails the scan.
        pos = end == std::string::npos ? all.size() : end + 2;
        ++lineNo;
        StageSegment s;
        if (std::sscanf(line.c_str(), "%d,%d,%d,%d", &s.x1, &s.y1, &s.x2, &s.y2) != 4) {
            std::fprintf(stderr, "mediagen: %s:%d: expected x1,y1,x2,y2 ending in CR LF\n", path.c_str(),
                         lineNo);
            return false;
        }
        out.push_back(s);
    }
    // out is not cleared on entry, so segments already in it count towards the limit.
    if (out.empty() || out.size() > 128) {
        std::fprintf(stderr, "mediagen: %s: %zu segments (1 to 128 allowed)\n", path.c_str(), out.size());
        return false;
    }
    return true;
}

bool CopyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    if (!in || !out) {
        std::fprintf(stderr, "mediagen: cannot copy %s to %s\n", from.c_str(), to.c_str());
        return false;
    }
    out << in.rdbuf();
    // Closing flushes the stream first, so that good() also covers the last write. An empty source
    // yields false, because inserting no characters sets the fail bit.
    out.close();
    return out.good();
}

bool ReadStoryScript(const std::string& path, std::vector<StoryBlock>& out) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "mediagen: cannot read story script %s\n", path.c_str());
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // rfind with position 0 tests for a prefix only. A heading holds a name, a kind and
        // optionally the word alight; absent words stay empty.
        if (line.rfind("== ", 0) == 0) {
            std::istringstream ss(line.substr(3));
            StoryBlock b;
            std::string mark;
            ss >> b.name >> b.kind >> mark;
            b.alight = mark == "alight";
            out.push_back(b);
            continue;
        }
        if (out.empty()) continue;            // the commented header
        // Blank lines inside a block are kept, as they may separate text; only those at its end
        // are removed below.
        out.back().lines.push_back(line);
    }
    for (StoryBlock& b : out)
        while (!b.lines.empty() && b.lines.back().empty()) b.lines.pop_back();
    // A script without headings returns false with no message.
    return !out.empty();
}
