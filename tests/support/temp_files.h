// Throw-away folders and files for tests that hand the game or the backend
// something to read.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/headless.h"

namespace tempfiles {

// A new empty folder /tmp/tarnhollow_<tag>_XXXXXX; "" if it could not be made.
inline std::string MakeDir(const std::string& tag) {
    std::string pattern = "/tmp/tarnhollow_" + tag + "_XXXXXX";
    return mkdtemp(&pattern[0]) ? pattern : std::string();
}

// The folder and all it holds are gone; false if something stayed.
inline bool RemoveDir(const std::string& dir) {
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    return !error && !std::filesystem::exists(dir);
}

// The file holds exactly these bytes afterwards; false if it could not be written.
inline bool Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

// A fresh headless backend whose base folder is a new empty folder, removed
// again after the test.
class BaseDirFixture : public ::testing::Test {
protected:
    void StartIn(const std::string& tag) {
        headless::Reset();
        dir_ = MakeDir(tag);
        ASSERT_FALSE(dir_.empty()) << "no temporary folder";
        headless::SetBaseDirectory(dir_);
    }
    void TearDown() override {
        headless::Reset();
        if (!dir_.empty()) {
            ASSERT_TRUE(RemoveDir(dir_)) << dir_;
        }
    }
    std::string P(const std::string& name) const { return dir_ + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) { tempfiles::Write(P(name), bytes); }
    std::string dir_;
};

}  // namespace tempfiles
