// Loading the media folder at start-up.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "battle/battle.h"
#include "platform/headless.h"
#include "shell/shell.h"
#include "tests/support/media_headers.h"
#include "tests/support/temp_media.h"

namespace fs = std::filesystem;

namespace {

using mediaheaders::HeaderOnlyPng;
using mediaheaders::WithSampleRate;

const fs::path kMedia = TARNHOLLOW_BINARY_DIR "/media";

int stageResets = 0;
void CountStageReset() { stageResets++; }

std::string RealFile(const std::string& relative) {
    std::ifstream in(kMedia / relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string FirstHalf(const std::string& relative) {
    std::string bytes = RealFile(relative);
    return bytes.substr(0, bytes.size() / 2);
}

std::string FileName(const std::string& relative) { return fs::path(relative).filename().string(); }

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

    static constexpr const char* kMissing = "(no such file)";

    // A folder whose media is the real one, file by file as symbolic links,
    // except for the one file the test breaks: gone (kMissing), or these bytes.
    void UseCopyWithout(const std::string& relative, const std::string& replacement) {
        ASSERT_TRUE(fs::exists(kMedia)) << "the build generates " << kMedia;
        copy = tempmedia::LinkRealMedia("assets");
        ASSERT_FALSE(copy.empty()) << "no temporary media folder";
        fs::path broken = copy / "media" / relative;
        ASSERT_TRUE(fs::is_symlink(broken)) << relative;
        if (replacement != kMissing) {
            tempmedia::ReplaceLink(broken, replacement);
        } else {
            fs::remove(broken);
        }
        headless::SetBaseDirectory(copy.string());
    }

    // LoadAssets, with what it leaves on stderr.
    static int LoadAssetsReporting(std::string* err) {
        testing::internal::CaptureStderr();
        int result = LoadAssets();
        *err = testing::internal::GetCapturedStderr();
        return result;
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
    UseCopyWithout("select.png", kMissing);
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
        std::string replacement;   // or kMissing
        int* before;               // loaded just before the broken one
        int* after;                // the next load, never attempted
    } cases[] = {
        // Never shown, but still tested.
        {"hit01.bmp", kMissing, &clashFrames[2], &p1MarkerImage},
        {"chara/golem.png", "not a picture", &wizardFrames[8], &bossFrames[0]},
        {"story/ms08.png", kMissing, &storyPages[25], &storyPages[28]},
        {"sentou.mp3", FirstHalf("sentou.mp3"), &battleMusic, &endingTune},
        {"skill/back.png", FirstHalf("skill/back.png"), &p2LevelUpImage, &skillImages[2]},
        {"kin.wav", FirstHalf("kin.wav"), &chargeSound, nullptr},
        // Headers that ask for what cannot be: rates the mixer cannot
        // convert from, a picture far larger than any the game draws, a
        // BMP with less pixel data than its header promises.
        {"kin.wav", WithSampleRate(RealFile("kin.wav"), 8), &chargeSound, nullptr},
        {"kin.wav", WithSampleRate(RealFile("kin.wav"), 1), &chargeSound, nullptr},
        {"power33.wav", WithSampleRate(RealFile("power33.wav"), 0), &storyThemeFinale, &fireSound},
        {"title.png", HeaderOnlyPng(16384, 16384), &eliteHeroFrames[8], &menuCursorImage},
        {"clash01.bmp", FirstHalf("clash01.bmp"), &fistShotImage, &hitImage},
    };
    for (const Case& c : cases) {
        Fresh();
        UseCopyWithout(c.file, c.replacement);
        if (HasFatalFailure()) return;
        std::string err;
        EXPECT_EQ(LoadAssetsReporting(&err), -1) << c.file;
        EXPECT_NE(err.find(FileName(c.file)), std::string::npos) << err;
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
        std::string replacement;   // or kMissing
        int* handle;
    } cases[] = {
        {"skill/1win.png", kMissing, &p1WinImage},
        {"skill/2pup.png", kMissing, &p2LevelUpImage},
        {"skill/g_2.png", kMissing, &skillImages[15]},
        {"chara/cpu.png", kMissing, &cpuMarkerImage},
        // A header far past any picture of the game is just another
        // picture that is not there.
        {"skill/1win.png", HeaderOnlyPng(16384, 16384), &p1WinImage},
        {"chara/1p.png", HeaderOnlyPng(8192, 8192), &p1MarkerImage},
    };
    for (const Case& c : cases) {
        Fresh();
        UseCopyWithout(c.file, c.replacement);
        if (HasFatalFailure()) return;
        std::string err;
        EXPECT_EQ(LoadAssetsReporting(&err), 1) << c.file;
        EXPECT_NE(err.find(FileName(c.file)), std::string::npos) << err;
        EXPECT_EQ(*c.handle, -1) << c.file;
        EXPECT_GT(guardSound, 0) << c.file;   // loading went on to the end
        EXPECT_EQ(stageResets, 1) << c.file;
        RemoveCopy();
    }
}

// The game itself on the real backend, without a display: a file that
// cannot be a real sound or picture ends start-up with -1 and a line naming
// it, with a sound device open or without one (as in the test backend).
TEST_F(ShellAssets, RealGameRefusesTheSameFiles) {
    const fs::path game = fs::path(TARNHOLLOW_BINARY_DIR) / "tarnhollow";
    ASSERT_TRUE(fs::exists(game)) << "the build makes " << game;
    struct Case {
        const char* file;
        std::string replacement;
        const char* audioDriver;   // "none" is no driver at all: the game runs silent
        const char* reason;
    } cases[] = {
        {"kin.wav", WithSampleRate(RealFile("kin.wav"), 8), "dummy", "sample rate of 8 Hz"},
        {"kin.wav", WithSampleRate(RealFile("kin.wav"), 8), "none", "sample rate of 8 Hz"},
        {"kin.wav", WithSampleRate(RealFile("kin.wav"), 1), "dummy", "sample rate of 1 Hz"},
        {"title.png", HeaderOnlyPng(16384, 16384), "dummy", "16384 x 16384 pixels is larger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " with audio driver " + c.audioDriver);
        Fresh();
        UseCopyWithout(c.file, c.replacement);
        if (HasFatalFailure()) return;
        // The game finds its media beside the file it runs from.
        fs::copy_file(game, copy / "tarnhollow");
        const fs::path err = copy / "stderr.txt";
        std::string command = std::string("cd / && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=") + c.audioDriver +
                              " timeout 120 '" + (copy / "tarnhollow").string() + "' >/dev/null 2>'" +
                              err.string() + "'";
        int status = std::system(command.c_str());
        std::ifstream in(err);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << text;
        EXPECT_EQ(WEXITSTATUS(status), 255) << text;
        EXPECT_NE(text.find(FileName(c.file) + ": " + c.reason), std::string::npos) << text;
        if (std::string(c.audioDriver) == "none") {
            EXPECT_NE(text.find("runs without sound"), std::string::npos) << text;
        }
        RemoveCopy();
    }
}

TEST_F(ShellAssets, NoStageResetHookIsNoCrash) {
    ASSERT_TRUE(fs::exists(kMedia)) << "the build generates " << kMedia;
    stageResetHook = nullptr;
    EXPECT_EQ(LoadAssets(), 1);
}

}  // namespace
