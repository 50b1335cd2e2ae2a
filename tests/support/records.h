// Questions tests ask of the headless draw and sound records.
#pragma once
#include <vector>

#include "platform/headless.h"

namespace records {

// The draws of one kind, in the order they were made.
inline std::vector<headless::DrawCall> DrawsOf(headless::DrawOp op) {
    std::vector<headless::DrawCall> out;
    for (const headless::DrawCall& d : headless::Draws())
        if (d.op == op) out.push_back(d);
    return out;
}

// How often the sound was started.
inline int PlaysOf(int handle) {
    int n = 0;
    for (const headless::SoundCall& s : headless::Sounds())
        if (s.op == headless::SND_PLAY && s.handle == handle) n++;
    return n;
}

}  // namespace records
