// Whole battles on the real stage file, run frame by frame as the game's
// loop runs them (the battle frame, the present's clock step, the frame
// clock), with the keys as the only input; and the watch that every such
// run keeps on both fighters: on the screen, never under the ground, and
// never in the air for longer than a jump or a drop can last.
#pragma once
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "platform/headless.h"
#include "shell/frame.h"
#include "shell/shell.h"

namespace arena {

struct Keys {
    int left, right, jump, guard, shoot, attack;
};
constexpr Keys kP1Keys{30, 32, 17, 31, 2, 3};
constexpr Keys kP2Keys{203, 205, 200, 208, 51, 52};

inline const Keys& KeysOf(const Fighter& f) { return f.playerNumber == 1 ? kP1Keys : kP2Keys; }

// What the select screen can hand the battle start: a character, and for
// the hero whether the guard key is held as the battle starts (the elite).
struct Choice {
    const char* name;
    int character;
    bool elite;
};
constexpr Choice kHero{"hero", CHAR_HERO, false};
constexpr Choice kWizard{"wizard", CHAR_WIZARD, false};
constexpr Choice kGolem{"golem", CHAR_GOLEM, false};
constexpr Choice kEliteHero{"elite hero", CHAR_HERO, true};
constexpr Choice kBoss{"boss", CHAR_BOSS, false};

inline bool IsFloor(const MapSegment& s) {
    return !(1.5707963f - std::fabs(s.angle) < 0.3490658336215549);
}

// The y of the lowest floor of the stage as loaded.
inline float LowestFloorY() {
    float lowest = -1e9f;
    for (int i = 0; i < mapSegmentCount; i++)
        if (IsFloor(mapSegments[i])) lowest = std::fmax(lowest, std::fmax(mapSegments[i].y1, mapSegments[i].y2));
    return lowest;
}

class Battle {
public:
    // Starts a battle as the select screen does, on the stage file of the
    // build's media folder, at `fps` frames a second.
    Battle(int mode, Choice p1, Choice p2, int fps, int clockMs = 100000, long calendar = 1700000000)
        : fps_(fps), startMs_(clockMs) {
        headless::Reset();
        ResetGameState();
        headless::SetBaseDirectory(TARNHOLLOW_BINARY_DIR);
        headless::SetCalendarBase(calendar);
        headless::SetClock(clockMs);
        gameMode = mode;
        player1.character = p1.character;
        player2.character = p2.character;
        headless::SetKey(kP1Keys.guard, p1.elite);
        headless::SetKey(kP2Keys.guard, p2.elite);
        StartBattle();
        headless::ReleaseAllKeys();
        lastFrameMs = ClockMs() - 1000 / fps;
        UpdateFrameClock();
        lowest_ = LowestFloorY();
    }

    // One pass of the game's loop; `extraMs` makes the frame after it that
    // much longer (a stall at this present).
    void Step(int extraMs = 0) {
        headless::ClearRecords();
        if (sceneState == SCENE_BATTLE || sceneState == SCENE_ROUND_RESULT) RunBattleFrame();
        frames_++;
        shiftMs_ += extraMs;
        headless::SetClock(static_cast<int>(startMs_ + frames_ * 1000LL / fps_ + shiftMs_));
        UpdateFrameClock();
        Watch(player1, watch_[0]);
        Watch(player2, watch_[1]);
    }

    bool KnockedOut() const { return player1.hp < 1 || player2.hp < 1 || sceneState == SCENE_ROUND_RESULT; }
    long long Frames() const { return frames_; }
    double Seconds() const { return frames_ / (double)fps_; }
    int Fps() const { return fps_; }
    float Lowest() const { return lowest_; }

    // Every breach of the watch so far, the first few in words.
    int Faults() const { return faults_; }
    const std::vector<std::string>& FaultText() const { return faultText_; }
    // The longest time either fighter was in the air after its first landing.
    double LongestAirSeconds() const {
        return std::fmax(watch_[0].longestAir, watch_[1].longestAir) / (double)fps_;
    }
    // The smallest posY either fighter reached.
    float Highest() const { return std::fmin(watch_[0].highest, watch_[1].highest); }

private:
    struct FighterWatch {
        bool landed = false;
        long long air = 0, longestAir = 0;
        float highest = 1e9f;
    };

    void Fault(const Fighter& f, const char* what) {
        faults_++;
        if (faultText_.size() < 5) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "frame %lld: player %d %s at (%.2f, %.2f)", frames_, f.playerNumber,
                          what, f.posX, f.posY);
            faultText_.push_back(buf);
        }
    }

    // A jump from the ground is back within 1.3 s and the drop from the start
    // point takes under 1.5 s. A jump pressed again while the feet still
    // touch a floor on the way up (a ledge passed from below) adds another
    // jump's speed and goes far higher; even three of them are down in 5 s.
    void Watch(const Fighter& f, FighterWatch& w) {
        w.highest = std::fmin(w.highest, f.posY);
        if (!(f.posX >= 0.0f && f.posX <= 640.0f)) Fault(f, "off the screen's sides");
        if (!(f.posY + 26.0f <= lowest_ + 8.0f)) Fault(f, "below the lowest floor");
        if (f.onGround == 1) {
            w.landed = true;
            w.air = 0;
        } else if (w.landed) {
            w.air++;
            if (w.air > w.longestAir) w.longestAir = w.air;
            if (w.air == 5 * fps_) Fault(f, "in the air for 5 s");
        } else if (frames_ == 2 * fps_) {
            Fault(f, "never landed from the start");
        }
    }

    int fps_;
    long long startMs_;
    long long frames_ = 0, shiftMs_ = 0;
    float lowest_ = 0;
    FighterWatch watch_[2];
    int faults_ = 0;
    std::vector<std::string> faultText_;
};

inline void Hold(const Fighter& f, int Keys::*key, bool down) { headless::SetKey(KeysOf(f).*key, down); }

inline void ReleaseKeys(const Fighter& f) {
    for (int Keys::*k : {&Keys::left, &Keys::right, &Keys::jump, &Keys::guard, &Keys::shoot, &Keys::attack})
        Hold(f, k, false);
}

// Walk keys toward x; true once there (within 3 px), keys released then.
inline bool WalkTo(const Fighter& f, float x) {
    bool left = f.posX > x + 3, right = f.posX < x - 3;
    Hold(f, &Keys::left, left);
    Hold(f, &Keys::right, right);
    return !left && !right;
}

}  // namespace arena
