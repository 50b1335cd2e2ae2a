// The long soak: seeded battles against the computer on the real stage
// until a knock-out or ten minutes of game time each. Prints the counts by
// player-1 behaviour and fails when a fighter ever left the screen or the
// ground, or a battle did not end.
//   arena_soak [battles (default 300)] [first seed (default 0)]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "tests/support/arena_soak.h"

int main(int argc, char** argv) {
    int battles = argc > 1 ? std::atoi(argv[1]) : 300;
    int first = argc > 2 ? std::atoi(argv[2]) : 0;
    auto start = std::chrono::steady_clock::now();
    int count[arena::BEHAVIOURS] = {}, knockOuts[arena::BEHAVIOURS] = {};
    long long frames[arena::BEHAVIOURS] = {};
    double longest[arena::BEHAVIOURS] = {}, longestAir = 0;
    float highest = 1e9f;
    int faulty = 0, unended = 0, stalemates = 0;
    for (int seed = first; seed < first + battles; seed++) {
        arena::SoakResult r = arena::SoakBattle(seed);
        count[r.behaviour]++;
        knockOuts[r.behaviour] += r.knockedOut;
        frames[r.behaviour] += r.frames;
        if (r.seconds > longest[r.behaviour]) longest[r.behaviour] = r.seconds;
        if (r.longestAir > longestAir) longestAir = r.longestAir;
        if (r.highest < highest) highest = r.highest;
        if (r.faults > 0) {
            faulty++;
            std::printf("seed %d (%s, %s vs %s, %d fps): %d faults, first: %s\n", seed,
                        arena::BehaviourName(r.behaviour), r.p1.name, r.p2.name, r.fps, r.faults,
                        r.firstFault.c_str());
        }
        if (!r.knockedOut) {
            // A guard stalemate is the battle rules' own (the computer guards
            // for 2 s after every swing once under 20 hp, and a guarded blow
            // no stronger than the defence takes nothing); it is reported,
            // not failed. Anything else that does not end is a fault.
            if (r.guardStalemate) stalemates++;
            else unended++;
            std::printf("seed %d (%s, %s vs %s, %d fps): no knock-out in %.0f s of game time%s\n", seed,
                        arena::BehaviourName(r.behaviour), r.p1.name, r.p2.name, r.fps, r.seconds,
                        r.guardStalemate ? ": the computer guards, under 20 hp, against blows its defence stops"
                                         : "");
        }
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-18s %8s %10s %12s %12s\n", "player 1", "battles", "knock-outs", "frames", "longest (s)");
    for (int b = 0; b < arena::BEHAVIOURS; b++)
        std::printf("%-18s %8d %10d %12lld %12.1f\n", arena::BehaviourName(b), count[b], knockOuts[b], frames[b],
                    longest[b]);
    std::printf("longest time in the air %.2f s, highest body centre y %.0f\n", longestAir, highest);
    std::printf("%d battles, %d with faults, %d guard stalemates, %d otherwise without a knock-out, %.1f s\n",
                battles, faulty, stalemates, unended, wall);
    return faulty == 0 && unended == 0 ? 0 : 1;
}
