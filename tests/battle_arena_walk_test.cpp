// Every fighter walks the real stage end to end, jumps, dashes and is
// knocked back at both walls and on the ledges, at 60, 50, 40 and 30 frames
// a second, steered by its keys alone: it never leaves the screen, never
// sinks under the ground and always comes back to rest on a floor.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/arena_battle.h"

namespace {

using arena::Battle;
using arena::Choice;
using arena::Hold;
using arena::Keys;
using arena::ReleaseKeys;
using arena::WalkTo;

struct Ledge {
    float x1, x2, y;
};

std::vector<Ledge> Ledges(float lowest) {
    std::vector<Ledge> ledges;
    for (int i = 0; i < mapSegmentCount; i++) {
        const MapSegment& s = mapSegments[i];
        if (arena::IsFloor(s) && s.y1 == s.y2 && s.y1 < lowest - 1) ledges.push_back({s.x1, s.x2, s.y1});
    }
    return ledges;
}

// What the walk reached, so that a run that never got where it meant to
// go fails instead of passing by default.
struct Reached {
    float minX = 1e9f, maxX = -1e9f;
    std::vector<bool> stoodOnLedge;
    bool hitAtLeftWall = false, hitAtRightWall = false, hitOnLedge = false, dashed = false;
};

// Player 2 is the fighter under test (the side that can be any of the five);
// player 1, a hero, comes over to knock it back.
class Walk {
public:
    Walk(Choice who, int fps) : battle_(MODE_TWO_PLAYERS, arena::kHero, who, fps) {
        ledges_ = Ledges(battle_.Lowest());
        reached_.stoodOnLedge.assign(ledges_.size(), false);
    }

    void Run() {
        Fighter& s = player2;
        Fighter& p = player1;
        auto seconds = [&](double t) { return (long long)(t * battle_.Fps()); };
        auto settled = [&](long long i) { return i > seconds(0.5) && s.onGround == 1 && p.onGround == 1; };

        Phase("land from the start", [&](long long i) { return i > seconds(2) && settled(i); });
        // Along the ground, wall to wall, passing under every ledge.
        Phase("walk right to the wall", [&](long long) { return Walking(s, &Keys::right, seconds(0.5)); });
        Phase("walk left to the wall", [&](long long) { return Walking(s, &Keys::left, seconds(0.5)); });
        for (int Keys::*dir : {&Keys::right, &Keys::left}) {
            // Jumping all the way: some jumps land on the ledges, some pass
            // over their ends, the last ones go into the wall.
            bool arrived = false;
            Phase("walk and jump across", [&, dir](long long i) {
                arrived = arrived || Walking(s, dir, seconds(1.5));
                if (arrived) ReleaseKeys(s);
                else Hold(s, &Keys::jump, i % seconds(0.45) < 3);
                return arrived && settled(i);
            });
            Phase("jump at the wall", [&](long long i) {
                // A standing jump, then one walking into the wall.
                Hold(s, &Keys::jump, i % seconds(1.4) < 3);
                Hold(s, dir, i > seconds(1.4));
                return i > seconds(3) && settled(i);
            });
        }
        for (size_t k = 0; k < ledges_.size(); k++) {
            const Ledge l = ledges_[k];
            for (int Keys::*dir : {&Keys::right, &Keys::left}) {
                OntoLedge(l);
                // A jump on the ledge, then off its end.
                Phase("jump on the ledge", [&](long long i) {
                    Hold(s, &Keys::jump, i < 3);
                    return i > seconds(0.5) && settled(i);
                });
                Phase("walk off the ledge", [&, l, dir](long long i) {
                    Hold(s, dir, true);
                    bool past = dir == &Keys::right ? s.posX > l.x2 + 20 : s.posX < l.x1 - 20;
                    if (past) ReleaseKeys(s);
                    return past && settled(i);
                });
            }
        }
        if (s.character == CHAR_HERO && s.level >= 4) {
            // The dash moves the hero 5 px a frame whatever the walls say.
            Dash(590, &Keys::right);
            Dash(50, &Keys::left);
            const Ledge& l = ledges_.back();
            OntoLedge(l);
            Phase("stand near the ledge's end", [&, l](long long i) { return WalkTo(s, l.x2 - 25) && settled(i); });
            Dash(-1, &Keys::right);
        }
        // Knock-backs toward both walls and off a ledge, then the fighter
        // under test knocks player 1 into the walls.
        KnockBack(s, p, 20, 1, "knocked into the left wall");
        KnockBack(s, p, 620, -1, "knocked into the right wall");
        OntoLedge(ledges_.front());
        KnockBack(s, p, -1, 1, "knocked back on a ledge");
        KnockBack(p, s, 20, 1, "knocks player 1 into the left wall");
        KnockBack(p, s, 620, -1, "knocks player 1 into the right wall");
        Phase("come to rest", [&](long long i) {
            ReleaseKeys(s);
            ReleaseKeys(p);
            return i > seconds(2) && settled(i);
        });
    }

    const Battle& battle() const { return battle_; }
    const Reached& reached() const { return reached_; }
    const std::vector<std::string>& unfinished() const { return unfinished_; }
    const std::vector<Ledge>& ledges() const { return ledges_; }

private:
    // Runs frames until `step` says the phase is done (at most 30 s).
    void Phase(const char* name, const std::function<bool(long long)>& step) {
        for (long long i = 0;; i++) {
            if (step(i)) return;
            if (i > 30LL * battle_.Fps()) {
                unfinished_.push_back(name);
                ReleaseKeys(player1);
                ReleaseKeys(player2);
                return;
            }
            int hpBefore = player2.hp;
            battle_.Step();
            Note(hpBefore);
        }
    }

    // Holds the walk key; true once the fighter has stood at the screen's
    // side (within 4 px) for `hold` frames.
    bool Walking(const Fighter& f, int Keys::*dir, long long hold) {
        Hold(f, dir == &Keys::right ? &Keys::left : &Keys::right, false);
        Hold(f, dir, true);
        bool atSide = dir == &Keys::right ? f.posX >= 636 : f.posX <= 4;
        atSideFor_ = atSide ? atSideFor_ + 1 : 0;
        if (atSideFor_ < hold) return false;
        atSideFor_ = 0;
        Hold(f, dir, false);
        return true;
    }

    // Under the ledge's middle, then straight up through it onto it.
    void OntoLedge(const Ledge& l) {
        Fighter& s = player2;
        Phase("under the ledge", [&, l](long long i) { return WalkTo(s, (l.x1 + l.x2) / 2) && i > 2 && s.onGround; });
        Phase("jump onto the ledge", [&, l](long long i) {
            Hold(s, &Keys::jump, i < 3);
            return i > 3 && s.onGround == 1 && s.jumping == 0 && OnLedge(s, l);
        });
    }

    // Walks to x (x < 0: stays), charges the attack, lets go with the walk
    // key toward `dir` held, and waits until the dash is over.
    void Dash(float x, int Keys::*dir) {
        Fighter& s = player2;
        if (x >= 0) Phase("go to the dash", [&, x](long long i) { return WalkTo(s, x) && i > 2; });
        long long hold = (long long)(2.3 * battle_.Fps());
        Phase("charge and dash", [&, dir, hold](long long i) {
            Hold(s, &Keys::attack, i < hold);
            Hold(s, dir, i >= hold && i < hold + 2);
            return i > hold + 10 && s.specialState == 0 && s.onGround == 1;
        });
    }

    // `attacker` stands beside `target` on the inner side and swings for
    // 3 s; the target first walks to x (x < 0: stays where it is).
    void KnockBack(Fighter& target, Fighter& attacker, float x, int side, const char* name) {
        if (x >= 0) Phase(name, [&, x](long long i) { return WalkTo(target, x) && i > 2 && target.onGround; });
        long long swing = 3LL * battle_.Fps(), beside = 0, after = 0;
        Phase(name, [&, side, swing](long long) {
            if (beside < swing) {
                bool there = WalkTo(attacker, target.posX + side * 50.0f);
                if (there) beside++;
                Hold(attacker, &Keys::attack, there && beside % 12 < 4);
                return false;
            }
            ReleaseKeys(attacker);
            return ++after > battle_.Fps() && target.onGround == 1 && attacker.onGround == 1;
        });
    }

    bool OnLedge(const Fighter& f, const Ledge& l) const {
        float feet = f.posY + 26.0f;
        return f.posX >= l.x1 && f.posX < l.x2 && feet <= l.y && feet > l.y - 9;
    }

    void Note(int hpBefore) {
        const Fighter& s = player2;
        reached_.minX = std::min(reached_.minX, s.posX);
        reached_.maxX = std::max(reached_.maxX, s.posX);
        bool onLedge = false;
        for (size_t k = 0; k < ledges_.size(); k++)
            if (s.onGround == 1 && OnLedge(s, ledges_[k])) reached_.stoodOnLedge[k] = onLedge = true;
        if (s.hp < hpBefore) {
            if (s.posX < 60) reached_.hitAtLeftWall = true;
            if (s.posX > 580) reached_.hitAtRightWall = true;
            if (onLedge) reached_.hitOnLedge = true;
        }
        if (s.specialState != 0 && s.character == CHAR_HERO) reached_.dashed = true;
    }

    Battle battle_;
    std::vector<Ledge> ledges_;
    Reached reached_;
    std::vector<std::string> unfinished_;
    long long atSideFor_ = 0;
};

struct WalkCase {
    Choice who;
    int fps;
};

class ArenaWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(ArenaWalk, StaysOnTheStageWhateverItDoes) {
    Walk walk(GetParam().who, GetParam().fps);
    ASSERT_GE(walk.ledges().size(), 1u) << "the stage has no ledge to stand on";
    walk.Run();
    const Battle& b = walk.battle();
    EXPECT_EQ(b.Faults(), 0);
    for (const std::string& f : b.FaultText()) ADD_FAILURE() << f;
    for (const std::string& p : walk.unfinished()) ADD_FAILURE() << "never finished: " << p;

    const Reached& r = walk.reached();
    EXPECT_GE(r.maxX, 636.0f);
    EXPECT_LE(r.minX, 4.0f);
    for (size_t k = 0; k < r.stoodOnLedge.size(); k++)
        EXPECT_TRUE(r.stoodOnLedge[k]) << "never stood on the ledge at x " << walk.ledges()[k].x1;
    EXPECT_TRUE(r.hitAtLeftWall);
    EXPECT_TRUE(r.hitAtRightWall);
    EXPECT_TRUE(r.hitOnLedge);
    if (player2.character == CHAR_HERO && player2.level >= 4) {
        EXPECT_TRUE(r.dashed);
    }
    EXPECT_EQ(player1.onGround, 1);
    EXPECT_EQ(player2.onGround, 1);
}

std::vector<WalkCase> Cases() {
    std::vector<WalkCase> cases;
    for (int fps : {60, 50, 40, 30})
        for (Choice c : {arena::kHero, arena::kWizard, arena::kGolem, arena::kEliteHero, arena::kBoss})
            cases.push_back({c, fps});
    return cases;
}

std::string CaseName(const testing::TestParamInfo<WalkCase>& info) {
    std::string name = info.param.who.name;
    for (char& c : name)
        if (c == ' ') c = '_';
    return name + "_at_" + std::to_string(info.param.fps) + "fps";
}

INSTANTIATE_TEST_SUITE_P(EveryFighter, ArenaWalk, testing::ValuesIn(Cases()), CaseName);

}  // namespace
