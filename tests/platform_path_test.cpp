// Game paths are Windows-style and were written for a case-insensitive
// file system; the layer finds them on Linux.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/headless.h"
#include "platform/internal.h"
#include "tests/support/temp_files.h"

namespace {

class GamePathTest : public tempfiles::BaseDirFixture {
protected:
    void SetUp() override {
        StartIn("path");
        if (HasFatalFailure()) return;
        for (const char* d : {"/media", "/media/story", "/MEDIA", "/media/Chara"})
            ASSERT_EQ(mkdir((dir_ + d).c_str(), 0755), 0);
        for (const char* f : {"media/story/OP01.png", "media/story/op04.png",
                              "media/story/op01.png", "MEDIA/title.png",
                              "media/Chara/Yusya.png"})
            Write(f, "x");
    }
};

TEST_F(GamePathTest, ResolvesRelativeToTheBaseFolder) {
    struct Case {
        const char* gamePath;
        const char* expected;   // under the base folder; nullptr = no match
    } cases[] = {
        // Exact spellings win over a case-insensitive twin.
        {"media\\story\\OP01.png", "/media/story/OP01.png"},
        {"media\\story\\op01.png", "/media/story/op01.png"},
        {"MEDIA\\title.png", "/MEDIA/title.png"},
        // Otherwise each component is matched without regard to case.
        {"media\\story\\OP04.PNG", "/media/story/op04.png"},
        {"media\\chara\\yusya.png", "/media/Chara/Yusya.png"},
        {"media\\title.png", "/MEDIA/title.png"},
        // Forward slashes and doubled separators work too.
        {"media/story//op04.png", "/media/story/op04.png"},
        {"media\\story\\missing.png", nullptr},
        {"nowhere\\title.png", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gamePath);
        std::string out;
        bool found = platform::ResolveGamePath(c.gamePath, &out);
        if (c.expected) {
            EXPECT_TRUE(found);
            EXPECT_EQ(out, dir_ + c.expected);
        } else {
            EXPECT_FALSE(found);
        }
    }
}

TEST_F(GamePathTest, AbsolutePathsIgnoreTheBaseFolder) {
    std::string out;
    EXPECT_TRUE(platform::ResolveGamePath((dir_ + "/MEDIA/TITLE.PNG").c_str(), &out));
    EXPECT_EQ(out, dir_ + "/MEDIA/title.png");
    EXPECT_FALSE(platform::ResolveGamePath("", &out));
    EXPECT_FALSE(platform::ResolveGamePath(nullptr, &out));
}

TEST(GamePathDefault, BaseFolderIsTheProgramsOwnFolder) {
    headless::Reset();
    char real[4096];
    ASSERT_NE(realpath(TARNHOLLOW_BINARY_DIR, real), nullptr);
    char here[4096];
    ASSERT_NE(realpath(platform::BaseDirectory().c_str(), here), nullptr);
    EXPECT_STREQ(here, real);
}

}  // namespace
