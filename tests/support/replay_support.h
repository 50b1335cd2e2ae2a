// Reading the runner's frame lines, and the fixture every whole-game run
// starts from: a fresh backend and game state on the build's real media.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "shell/shell.h"

namespace replay {

// What a field reads as when the line does not carry it.
constexpr long long kMissing = -999999;

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Where the value of "key": starts, searched from the start of `object`
// ("" = the whole line; "p2" = inside player 2's record); npos if absent.
// The runner writes no blanks, so the value follows the colon directly.
inline size_t ValueAt(const std::string& line, const std::string& key, const std::string& object) {
    size_t from = 0;
    if (!object.empty()) {
        from = line.find("\"" + object + "\":{");
        if (from == std::string::npos) return std::string::npos;
    }
    size_t at = line.find("\"" + key + "\":", from);
    return at == std::string::npos ? at : at + key.size() + 3;
}

// A whole number field (scenes, counters, hit points).
inline long long Field(const std::string& line, const std::string& key, const std::string& object = "") {
    size_t at = ValueAt(line, key, object);
    return at == std::string::npos ? kMissing : std::stoll(line.substr(at));
}

// A field that may carry a fraction (positions, speeds).
inline double Num(const std::string& line, const std::string& key, const std::string& object = "") {
    size_t at = ValueAt(line, key, object);
    return at == std::string::npos ? kMissing : std::stod(line.substr(at));
}

class MediaFixture : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        ResetGameState();
        ASSERT_TRUE(std::filesystem::exists(TARNHOLLOW_BINARY_DIR "/media"))
            << "the build generates the media folder";
    }
    void TearDown() override {
        headless::Reset();
        ResetGameState();
    }
};

}  // namespace replay
