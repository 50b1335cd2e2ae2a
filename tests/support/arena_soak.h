// One seeded battle against the computer on the real stage, with player 1
// played by one of four kinds of player, run until a knock-out or ten
// minutes of game time. The seed chooses the kind, both characters, the
// frame rate, the start of the clock (and so the computer's random draws)
// and player 1's own choices.
#pragma once
#include <random>

#include "tests/support/arena_battle.h"

namespace arena {

enum Behaviour { IDLE, WALK_IN_AND_SWING, WALK_AWAY, RANDOM_KEYS, BEHAVIOURS };
inline const char* BehaviourName(int b) {
    static const char* const names[] = {"idle", "walk in and swing", "walk away", "random keys"};
    return names[b];
}

struct SoakResult {
    int behaviour = IDLE;
    bool knockedOut = false;
    long long frames = 0;
    double seconds = 0;
    // Not ended because the computer, under 20 hp, guarded through the last
    // minute against a player 1 whose blows its defence takes whole.
    bool guardStalemate = false;
    int faults = 0;
    std::string firstFault;
    double longestAir = 0;
    float highest = 0;
    Choice p1{}, p2{};
    int fps = 60;
};

class Player1 {
public:
    Player1(int behaviour, unsigned seed) : behaviour_(behaviour), rng_(seed) {}

    // Sets player 1's keys for the next frame from what the battle shows.
    void Play(const Fighter& me, const Fighter& cpu, int fps) {
        const Keys& k = kP1Keys;
        auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; };
        auto frames = [&](double lo, double hi) {
            return (int)(std::uniform_real_distribution<double>(lo, hi)(rng_) * fps);
        };
        if (behaviour_ != WALK_IN_AND_SWING && --wait_ > 0) return;
        switch (behaviour_) {
        case IDLE: wait_ = 1 << 30; return;
        case WALK_IN_AND_SWING: {
            // Closes in, swings in bursts with breathers between them, and
            // jumps now and then, as a keen beginner does.
            float gap = cpu.posX - me.posX;
            bool close = gap > -60 && gap < 60;
            headless::SetKey(k.left, !close && gap < 0);
            headless::SetKey(k.right, !close && gap > 0);
            if (--wait_ <= 0) {
                swinging_ = !swinging_;
                wait_ = swinging_ ? frames(0.5, 2.0) : frames(0.3, 2.5);
                headless::SetKey(k.jump, chance(0.15));
            } else {
                headless::SetKey(k.jump, false);
            }
            headless::SetKey(k.attack, close && swinging_ && (wait_ / 4) % 3 == 0);
            return;
        }
        case WALK_AWAY:
            // Keeps to the far side from the computer, against the wall.
            headless::SetKey(k.left, cpu.posX > me.posX);
            headless::SetKey(k.right, cpu.posX <= me.posX);
            headless::SetKey(k.jump, chance(0.05));
            wait_ = frames(0.2, 0.6);
            return;
        case RANDOM_KEYS:
            headless::SetKey(k.left, chance(0.35));
            headless::SetKey(k.right, chance(0.35));
            headless::SetKey(k.jump, chance(0.2));
            headless::SetKey(k.guard, chance(0.1));
            headless::SetKey(k.shoot, chance(0.2));
            headless::SetKey(k.attack, chance(0.4));
            wait_ = frames(0.05, 0.6);
            return;
        }
    }

private:
    int behaviour_;
    std::mt19937 rng_;
    int wait_ = 0;
    bool swinging_ = false;
};

inline SoakResult SoakBattle(int seed) {
    static const Choice p1s[] = {kHero, kWizard, kGolem, kEliteHero};
    static const Choice p2s[] = {kHero, kWizard, kGolem, kEliteHero, kBoss};
    static const int rates[] = {60, 60, 50, 40, 30};
    SoakResult r;
    r.behaviour = seed % BEHAVIOURS;
    r.p1 = p1s[(seed / 4) % 4];
    r.p2 = p2s[(seed / 16) % 5];
    r.fps = rates[(seed / 3) % 5];
    Battle b(MODE_VS_COMPUTER, r.p1, r.p2, r.fps, 100000 + seed * 7717 % 90000, 1700000000L + seed * 7919L);
    Player1 player(r.behaviour, 0x9e3779b9u ^ (unsigned)seed);
    const long long limit = 600LL * r.fps, lastMinute = limit - 60LL * r.fps;
    long long guarded = 0;
    while (!b.KnockedOut() && b.Frames() < limit) {
        player.Play(player1, player2, r.fps);
        b.Step();
        if (b.Frames() > lastMinute && player2.aiGuard == 1) guarded++;
    }
    r.knockedOut = b.KnockedOut();
    r.guardStalemate = !r.knockedOut && guarded * 10 >= (limit - lastMinute) * 9 && player2.hp < 20 &&
                       player1.meleeDamage <= player2.defence && player1.shotDamage <= player2.defence;
    r.frames = b.Frames();
    r.seconds = b.Seconds();
    r.faults = b.Faults();
    r.longestAir = b.LongestAirSeconds();
    r.highest = b.Highest();
    if (!b.FaultText().empty()) r.firstFault = b.FaultText()[0];
    return r;
}

}  // namespace arena
