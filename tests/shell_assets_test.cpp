// Loading the media folder at start-up.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "battle/battle.h"
#include "platform/headless.h"
#include "shell/shell.h"
#include "tests/support/temp_media.h"

namespace fs = std::filesystem;

namespace {

const fs::path kMedia = TARNHOLLOW_BINARY_DIR "/media";

int stageResets = 0;
void CountStageReset() { stageResets++; }

class ShellAssets : public ::testing::Test {
protected:
    void SetUp() override {
        savedHook = stageResetHook;
        Fresh();
    }
    void TearDown() override {
        RemoveCopy();
        stageResetHook = savedHook;
    }
    // A fresh process, for each case of a table.
    void Fresh() {
        headless::Reset();
        ResetGameState();
        headless::SetBaseDirectory(TARNHOLLOW_BINARY_DIR);
        stageResetHook = CountStageReset;
        stageResets = 0;
    }
    void RemoveCopy() {
        if (!copy.empty()) fs::remove_all(copy);
        copy.clear();
    }

    static constexpr const char* kTruncate = "(first half of the real file)";

    // A folder whose media is the real one, file by file as symbolic links,
    // except for the one file the test breaks.
    void UseCopyWithout(const std::string& relative, const char* replacement) {
        ASSERT_TRUE(fs::exists(kMedia)) << "the build generates " << kMedia;
        copy = tempmedia::LinkRealMedia("assets");
        ASSERT_FALSE(copy.empty()) << "no temporary media folder";
        fs::path broken = copy / "media" / relative;
        ASSERT_TRUE(fs::is_symlink(broken)) << relative;
        if (replacement == kTruncate) {
            std::ifstream in(kMedia / relative, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            tempmedia::ReplaceLink(broken, bytes.substr(0, bytes.size() / 2));
        } else if (replacement != nullptr) {
            tempmedia::ReplaceLink(broken, replacement);
        } else {
            fs::remove(broken);
        }
        headless::SetBaseDirectory(copy.string());
    }

    static bool EndsWith(const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }

    void (*savedHook)() = nullptr;
    fs::path copy;
};

TEST_F(ShellAssets, FullFolderFillsEveryTableThenResetsTheStage) {
    ASSERT_TRUE(fs::exists(kMedia)) << "the build generates " << kMedia;
    EXPECT_EQ(LoadAssets(), 1);
    EXPECT_EQ(stageResets, 1);

    // Page 26 has no file and stays unwritten; its neighbours are ms07/ms08.
    EXPECT_EQ(storyPages[26], 0);
    EXPECT_TRUE(EndsWith(headless::ImagePath(storyPages[25]), "ms07.png"));
    EXPECT_TRUE(EndsWith(headless::ImagePath(storyPages[27]), "ms08.png"));
    EXPECT_TRUE(EndsWith(headless::ImagePath(storyPages[0]), "OP01.png"));
    EXPECT_TRUE(EndsWith(headless::ImagePath(storyPages[3]), "op04.png"));
    for (int page = 0; page < 39; page++)
        if (page != 26) {
            EXPECT_GT(storyPages[page], 0) << "page " << page;
        }

    // Intro file k goes into entry k-1.
    EXPECT_TRUE(EndsWith(headless::ImagePath(heroIntroPages[0]), "ys01.png"));
    EXPECT_TRUE(EndsWith(headless::ImagePath(heroIntroPages[4]), "ys05.png"));
    EXPECT_TRUE(EndsWith(headless::ImagePath(golemIntroPages[2]), "gs03.png"));

    // Strips are cut into pieces of the stated size.
    EXPECT_EQ(headless::ImageWidth(golemFrames[9]), 192);
    EXPECT_EQ(headless::ImageHeight(golemFrames[9]), 64);
    EXPECT_EQ(headless::ImageWidth(heroChargeFlash[1]), 64);
    EXPECT_EQ(headless::ImageHeight(clashFrames[2]), 106);
    EXPECT_EQ(headless::ImageWidth(selectBackdrops[2]), 640);
    EXPECT_NE(selectBackdrops[1], selectBackdrops[2]);

    // Only the six skill banners are filled.
    for (int i = 0; i < 16; i++) {
        bool used = i == 2 || i == 4 || i == 7 || i == 9 || i == 13 || i == 15;
        if (used) {
            EXPECT_GT(skillImages[i], 0) << i;
        } else {
            EXPECT_EQ(skillImages[i], 0) << i;
        }
    }
    EXPECT_TRUE(EndsWith(headless::SoundPath(battleMusic), "sentou1.mp3"));
    EXPECT_TRUE(EndsWith(headless::SoundPath(guardSound), "kin.wav"));
}

TEST_F(ShellAssets, MissingCursorPictureStopsBeforeAnySound) {
    UseCopyWithout("select.png", nullptr);
    if (HasFatalFailure()) return;
    EXPECT_EQ(LoadAssets(), -1);
    EXPECT_GT(titleImage, 0);          // loaded before it
    EXPECT_EQ(menuCursorImage, -1);    // its own failed result
    EXPECT_EQ(continueImage, 0);       // never attempted
    EXPECT_EQ(storyPages[0], 0);
    EXPECT_EQ(battleMusic, 0);
    EXPECT_EQ(guardSound, 0);
    EXPECT_EQ(stageResets, 0);
}

TEST_F(ShellAssets, BrokenTestedFilesStopLoading) {
    struct Case {
        const char* file;
        const char* replacement;   // nullptr: missing
        int* before;               // loaded just before the broken one
        int* after;                // the next load, never attempted
    } cases[] = {
        // Never shown, but still tested.
        {"hit01.bmp", nullptr, &clashFrames[2], &p1MarkerImage},
        {"chara/golem.png", "not a picture", &wizardFrames[8], &bossFrames[0]},
        {"story/ms08.png", nullptr, &storyPages[25], &storyPages[28]},
        {"sentou.mp3", kTruncate, &battleMusic, &endingTune},
        {"skill/back.png", kTruncate, &p2LevelUpImage, &skillImages[2]},
        {"kin.wav", kTruncate, &chargeSound, nullptr},
    };
    for (const Case& c : cases) {
        Fresh();
        UseCopyWithout(c.file, c.replacement);
        if (HasFatalFailure()) return;
        EXPECT_EQ(LoadAssets(), -1) << c.file;
        EXPECT_GT(*c.before, 0) << c.file;
        if (c.after != nullptr) {
            EXPECT_EQ(*c.after, 0) << c.file;
        }
        EXPECT_EQ(stageResets, 0) << c.file;
        RemoveCopy();
    }
}

TEST_F(ShellAssets, UntestedPicturesMayBeMissing) {
    struct Case {
        const char* file;
        int* handle;
    } cases[] = {
        {"skill/1win.png", &p1WinImage},
        {"skill/2pup.png", &p2LevelUpImage},
        {"skill/g_2.png", &skillImages[15]},
        {"chara/cpu.png", &cpuMarkerImage},
    };
    for (const Case& c : cases) {
        Fresh();
        UseCopyWithout(c.file, nullptr);
        if (HasFatalFailure()) return;
        EXPECT_EQ(LoadAssets(), 1) << c.file;
        EXPECT_EQ(*c.handle, -1) << c.file;
        EXPECT_GT(guardSound, 0) << c.file;   // loading went on to the end
        EXPECT_EQ(stageResets, 1) << c.file;
        RemoveCopy();
    }
}

TEST_F(ShellAssets, NoStageResetHookIsNoCrash) {
    ASSERT_TRUE(fs::exists(kMedia)) << "the build generates " << kMedia;
    stageResetHook = nullptr;
    EXPECT_EQ(LoadAssets(), 1);
}

}  // namespace
