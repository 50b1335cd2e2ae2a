// The battle's pictures: the arena (drawn from the stage file, so the
// ground the fighters stand on is where they see it), the status plate,
// banners, markers, shots and sparks.
#include <algorithm>
#include <cmath>

#include "tools/mediagen/art_common.h"

namespace {

bool IsFloor(const StageSegment& s) {
    // The game's rule: a floor runs left to right and is at most 70 degrees steep.
    float dx = (float)(s.x2 - s.x1), dy = (float)(s.y2 - s.y1);
    if (dx <= 0) return false;
    return std::fabs(std::atan2(dy, dx)) <= 70.0f * 3.14159265f / 180.0f;
}

float FloorYAt(const StageSegment& s, float x) {
    return s.y1 + (s.y2 - s.y1) * (x - s.x1) / (float)(s.x2 - s.x1);
}

// The nearest other floor below this x, lower than y; -1 when there is none.
float FloorBelowAt(const std::vector<StageSegment>& stage, size_t self, float x, float y) {
    float nearest = -1;
    for (size_t i = 0; i < stage.size(); ++i) {
        if (i == self || !IsFloor(stage[i])) continue;
        const StageSegment& s = stage[i];
        if (x < s.x1 || x > s.x2) continue;
        float at = FloorYAt(s, x);
        if (at > y + 1 && (nearest < 0 || at < nearest)) nearest = at;
    }
    return nearest;
}

bool FloorBelow(const std::vector<StageSegment>& stage, size_t self, float x, float y) {
    return FloorBelowAt(stage, self, x, y) >= 0;
}

void PaintStage(Canvas& c, const std::vector<StageSegment>& stage, bool dramatic) {
    Rgba grass = dramatic ? Shade(Pal("grass"), 0.7f) : Pal("grass");
    Rgba grassLt = dramatic ? Shade(Pal("grass_lt"), 0.7f) : Pal("grass_lt");
    Rgba earth = dramatic ? Shade(Pal("earth"), 0.75f) : Pal("earth");
    Rgba earthDk = dramatic ? Shade(Pal("earth_dk"), 0.7f) : Pal("earth_dk");
    Rgba stone = Pal("wall"), stoneDk = Pal("wall_dk"), stoneLt = Pal("wall_lt");
    if (dramatic) {
        stone = Shade(stone, 0.8f);
        stoneDk = Shade(stoneDk, 0.8f);
    }
    // Walls first, so floors lie over their feet.
    for (const StageSegment& s : stage) {
        if (IsFloor(s)) continue;
        int x = std::min(s.x1, s.x2), y0 = std::min(s.y1, s.y2), y1 = std::max(s.y1, s.y2);
        bool left = x < 320;
        int wx = left ? 0 : x, ww = left ? x + 1 : 640 - x;
        c.FillRect(wx, y0, ww, y1 - y0 + 1, stone);
        for (int y = y0; y <= y1; y += 12) {
            c.FillRect(wx, y, ww, 1, stoneDk);
            int off = ((y - y0) / 12) % 2 ? ww / 2 : 0;
            c.FillRect(wx + off, y, 1, 12, stoneDk);
        }
        c.FillRect(left ? x - 1 : x, y0, 2, y1 - y0 + 1, stoneLt);
        c.FillRect(wx - 2, y0 - 6, ww + 4, 6, stoneDk);
        c.FillRect(wx - 2, y0 - 6, ww + 4, 1, stoneLt);
    }
    // The ground runs on to the screen's edges beyond its first and last
    // segment, under the walls, so nothing shows through below them.
    int leftMost = 640, rightMost = -1;
    for (size_t i = 0; i < stage.size(); ++i) {
        const StageSegment& s = stage[i];
        if (!IsFloor(s) || FloorBelow(stage, i, (s.x1 + s.x2) / 2.0f, FloorYAt(s, (s.x1 + s.x2) / 2.0f))) continue;
        leftMost = std::min(leftMost, s.x1);
        rightMost = std::max(rightMost, s.x2);
    }
    for (size_t i = 0; i < stage.size(); ++i) {
        const StageSegment& s = stage[i];
        if (!IsFloor(s)) continue;
        bool ground = !FloorBelow(stage, i, (s.x1 + s.x2) / 2.0f, FloorYAt(s, (s.x1 + s.x2) / 2.0f));
        int from = ground && s.x1 == leftMost ? 0 : s.x1;
        int to = ground && s.x2 == rightMost ? 639 : s.x2;
        for (int x = from; x <= to; ++x) {
            int y = (int)std::round(FloorYAt(s, (float)std::max(s.x1, std::min(s.x2, x))));
            int depth = ground ? 480 - y : 12;
            for (int k = 0; k < depth; ++k) {
                Rgba col = k < 3 ? (k == 0 ? grassLt : grass) : (k < 5 ? earthDk : earth);
                if (!ground && k >= depth - 3) col = stoneDk;
                else if (!ground && k >= 5) col = stone;
                if (ground && k > 8) {
                    // Strata, and stones bedded in the soil.
                    int depthRow = y + k;
                    if ((depthRow / 3) % 9 == 0 && ((x / 5 + depthRow) % 3) != 0) col = Shade(earth, 0.88f);
                    unsigned h = (unsigned)(x / 6) * 2654435761u ^ (unsigned)(depthRow / 5) * 40503u;
                    if ((h >> 7) % 23 == 0) col = (x % 6 == 0 || depthRow % 5 == 0) ? earthDk : Pal("wall");
                }
                c.Set(x, y + k, col);
            }
            if (((x * 31) % 11) == 0) c.Set(x, y - 1, grassLt);   // tufts
            if (!ground && ((x - s.x1) % 24) == 12) c.FillRect(x, y + 12, 2, 3, Pal("moss"));
        }
        if (ground) {
            // Flowers and pebbles in the grass; low enough not to look like footing.
            Rng r((uint32_t)(s.x1 * 131 + s.y1));
            for (int x = s.x1 + 6; x < s.x2 - 6; x += r.Range(14, 30)) {
                int y = (int)std::round(FloorYAt(s, (float)x));
                if (r.Range(0, 2) == 0) {
                    c.FillRect(x, y - 2, 3, 2, dramatic ? Pal("wall_dk") : Pal("wall_lt"));
                    c.Set(x + 1, y - 3, Pal("wall"));
                } else {
                    c.Set(x, y - 1, grass);
                    c.Set(x, y - 2, grass);
                    Rgba petal = r.Range(0, 1) ? Pal("gold_lt") : Pal("p1_lt");
                    c.Set(x, y - 3, dramatic ? Shade(petal, 0.6f) : petal);
                }
            }
        } else {
            int y1 = (int)FloorYAt(s, (float)s.x1), y2 = (int)FloorYAt(s, (float)s.x2);
            c.FillRect(s.x1, y1, 1, 12, stoneDk);
            c.FillRect(s.x2, y2, 1, 12, stoneDk);
            // Thin posts set back under the slab, down to the floor below it:
            // a raised walk, with the ground under it open to walk along.
            for (int px : {s.x1 + 8, s.x2 - 11}) {
                int top = (int)std::round(FloorYAt(s, (float)px)) + 12;
                float below = FloorBelowAt(stage, i, (float)px, (float)top);
                if (below < 0) continue;
                c.FillRect(px, top, 4, (int)std::round(below) - top, Shade(stoneDk, 0.8f));
                c.FillRect(px, top, 1, (int)std::round(below) - top, stone);
            }
        }
    }
}

// The game draws each fighter's first frame at 0.4 centred at (105, 35)
// and (405, 35): the 192 x 64 frame spans x 66.6-143.4, but the figure in it
// only frame columns 75-120 or so, over its full height (y 22.2-47.8). The
// window frames the figure with a little air, not the empty frame around it.
void PortraitWindow(Canvas& c, int o, Rgba dk, Rgba ink) {
    const int x = o + 93, y = 20, w = 26, h = 30;
    c.FillRect(x - 1, y - 1, w + 2, h + 2, dk);
    c.FrameRect(x - 1, y - 1, w + 2, h + 2, ink, 1);
    c.FillRect(x, y, w, h, Shade(Pal("sky_low"), 1.3f));
}

void StatusPlate(Canvas& c) {
    // Parchment so that both the red and the blue numbers read well.
    Rgba parch = Pal("parchment"), dk = Pal("parchment_dk"), ink = Pal("ink");
    c.FillRect(0, 0, 640, 120, parch);
    for (int y = 0; y < 120; ++y)
        for (int x = (y * 7) % 5; x < 640; x += 5)
            if (((x * 13 + y * 29) % 23) == 0) c.Set(x, y, dk);
    c.FillRect(0, 116, 640, 4, Pal("panel_edge"));
    c.FillRect(0, 119, 640, 1, Pal("outline"));
    c.FillRect(318, 0, 4, 116, Pal("panel_edge"));
    TextStyle lab;
    lab.size = 20;
    lab.color = ink;
    for (int side = 0; side < 2; ++side) {
        int o = side * 300;
        // The pure player colours belong to the markers above the fighters;
        // everything else uses a deeper shade, so a marker is never mistaken.
        Rgba pc = Shade(side ? Pal("p2") : Pal("p1"), 0.8f);
        PortraitWindow(c, o, dk, ink);
        DrawText(c, o + 12, 10, side ? "2P" : "1P", Style(18, pc, 1, false));
        DrawText(c, o + 176, 28, "LV", lab, 2);
        DrawText(c, o + 88, 57, "HP", lab, 2);
        DrawText(c, o + 88, 92, "MP", lab, 2);
        for (int bar = 0; bar < 2; ++bar) {
            int y = bar ? 92 : 57;
            c.FillRect(o + 139, y, 152, 19, ink);
            c.FillRect(o + 140, y + 1, 150, 17, Shade(dk, 0.8f));
            for (int t = 25; t < 150; t += 25) c.FillRect(o + 140 + t, y + 1, 1, 17, Shade(dk, 0.7f));
        }
    }
}

Canvas Arena(const std::vector<StageSegment>& stage, bool dramatic) {
    Canvas c(640, 480, Col(0, 0, 0));
    PaintSky(c, dramatic ? SKY_STORM : SKY_DUSK, 400, dramatic ? 77 : 55);
    std::vector<int> ridge = PaintRidge(c, 300, 50, 61, dramatic ? Shade(Pal("mount_far"), 0.6f) : Pal("mount_far"), 480);
    for (int x : {110, 300, 500}) PaintBeacon(c, x, RidgeFoot(ridge, x), !dramatic);
    // Duskspire far off on the last peak.
    int foot = RidgeFoot(ridge, 585);
    Rgba keep = dramatic ? Pal("boss_robe_dk") : Shade(Pal("mount_near"), 0.8f);
    c.FillRect(578, foot - 34, 14, 36, keep);
    c.FillPoly({576, (float)foot - 34, 585, (float)foot - 56, 594, (float)foot - 34}, keep);
    c.FillRect(571, foot - 22, 6, 24, keep);
    c.FillRect(593, foot - 18, 6, 20, keep);
    c.Set(584, foot - 26, dramatic ? Pal("boss_eye") : Pal("ember"));
    PaintRidge(c, 360, 24, 63, dramatic ? Pal("boss_robe_dk") : Pal("mount_near"), 480);
    PaintTrees(c, 392, 46, 65, Pal("tree"));
    PaintStage(c, stage, dramatic);
    StatusPlate(c);
    if (dramatic) {
        // Red vignette at the screen's edges below the status plate.
        for (int y = 120; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                int d = std::min(std::min(x, 639 - x), 479 - y);
                if (d < 24 && ((x + y) % (d / 6 + 2)) == 0) c.Blend(x, y, WithAlpha(Pal("boss_trim"), 150));
            }
    }
    return c;
}

Canvas ArenaStrip(const std::vector<StageSegment>& stage) {
    Canvas s(1280, 480);
    s.Blit(Arena(stage, false), 0, 0);
    s.Blit(Arena(stage, true), 640, 0);
    return s;
}

Canvas LevelUp(int player) {
    Rgba pc = Shade(player == 1 ? Pal("p1") : Pal("p2"), 0.85f), lt = player == 1 ? Pal("p1_lt") : Pal("p2_lt");
    Canvas c(380, 100);
    DrawPanel(c, 0, 12, 380, 76, 235);
    c.FillRect(8, 20, 364, 4, pc);
    c.FillRect(8, 76, 364, 4, pc);
    for (int k = 0; k < 2; ++k) {
        int x = k ? 352 : 28;
        Arrow(c, x, 10, 10, 3, lt);
        c.FillRect(x - 4, 10, 9, 14, lt);
    }
    TextStyle t = Style(20, Pal("gold"), 2);
    t.shadow = Pal("panel_dk");
    DrawText(c, 190, 28, player == 1 ? "1P LEVEL UP!" : "2P LEVEL UP!", t, 1);
    c.Outline(Pal("outline"));
    return c;
}

Canvas SkillBanner(const char* name, const char* how, Rgba accent) {
    Canvas c(460, 140);
    DrawPanel(c, 0, 0, 460, 140, 240);
    c.FillRect(10, 10, 440, 22, WithAlpha(accent, 200));
    DrawText(c, 230, 12, "NEW SKILL", Style(16, Pal("text")), 1);
    TextStyle t = Style(20, Pal("gold_lt"), 2);
    t.shadow = Pal("panel_dk");
    DrawText(c, 230, 42, name, t, 1);
    DrawText(c, 230, 102, how, Style(16, Pal("text")), 1);
    for (int x : {30, 430}) {
        c.FillRect(x - 1, 50, 3, 30, accent);
        c.FillRect(x - 6, 64, 13, 3, accent);
    }
    c.Outline(Pal("outline"));
    return c;
}

// A frame around the winner's caption (which the game writes at y 160):
// crest on top, ribbon below, clear in the middle.
Canvas WinFrame(int player) {
    Rgba pc = Shade(player == 1 ? Pal("p1") : Pal("p2"), 0.85f), lt = player == 1 ? Pal("p1_lt") : Pal("p2_lt");
    Canvas c(460, 240);   // centred at (320, 240): spans y 120-360, x 90-550
    Rgba gold = Pal("gold"), gdk = Pal("gold_dk");
    // Top bar with a crest; ends at y 136 on screen.
    c.FillRect(20, 8, 420, 8, gold);
    c.FillRect(20, 14, 420, 2, gdk);
    c.FillPoly({200, 8, 230, -2, 260, 8, 250, 16, 210, 16}, gold);
    c.FillCircle(230, 6, 5, pc);
    // Side pillars from the bar to the ribbon.
    for (int x : {20, 432}) {
        c.FillRect(x, 8, 8, 112, gold);
        c.FillRect(x + 6, 8, 2, 112, gdk);
    }
    // Ribbon: starts at y 222 on screen, below the caption.
    c.FillPoly({0, 112, 40, 104, 40, 160, 0, 168, 14, 140}, Shade(pc, 0.7f));
    c.FillPoly({460, 112, 420, 104, 420, 160, 460, 168, 446, 140}, Shade(pc, 0.7f));
    c.FillRect(36, 102, 388, 58, pc);
    c.FillRect(36, 104, 388, 3, lt);
    c.FillRect(36, 154, 388, 3, Shade(pc, 0.6f));
    TextStyle t = Style(20, Pal("gold_lt"), 2);
    t.shadow = Shade(pc, 0.5f);
    DrawText(c, 230, 110, "VICTORY", t, 1);
    for (int i = 0; i < 5; ++i) {
        int x = 150 + i * 40, y = 186 + (i % 2) * 10;
        Arrow(c, x, y, 6, 3, gold);
        Arrow(c, x, y + 1, 6, 1, gold);
        c.FillRect(x - 8, y, 17, 1, Pal("gold_lt"));
        c.FillRect(x, y - 8, 1, 17, Pal("gold_lt"));
    }
    c.Outline(Pal("outline"));
    return c;
}

// The game hangs a marker's top-left corner 100 px above the body centre;
// the tag sits low in the picture so its pointer ends just over the head.
Canvas Marker(const char* tag, Rgba col, Rgba lt) {
    const int top = 38;
    Canvas c(60, 68);
    c.FillRect(2, top, 56, 20, col);
    c.FillRect(0, top + 2, 60, 16, col);
    c.FillRect(2, top + 1, 56, 2, lt);
    Arrow(c, 30, top + 20, 8, 1, col);
    TextStyle t;
    t.size = 16;
    t.bold = true;
    t.color = Pal("text");
    DrawText(c, 30, top + 2, tag, t, 1);
    c.Outline(Pal("outline"));
    return c;
}

// Shots face right; the game mirrors them. The picture's centre is the shot.
Canvas Shot(Rgba core, Rgba mid, Rgba dark, int kind) {
    Canvas c(56, 24);
    // Trail.
    for (int x = 2; x < 28; ++x) {
        float t = (x - 2) / 26.0f;
        int half = (int)(1 + t * 4);
        c.FillRect(x, 12 - half, 1, 2 * half, WithAlpha(mid, (int)(60 + 150 * t)));
        if (x % 4 == 0) c.Set(x, 12 + ((x / 4) % 2 ? -half - 1 : half), WithAlpha(core, 180));
    }
    c.FillCircle(31, 12, 9, dark);
    c.FillCircle(31, 12, 7.5f, mid);
    c.FillCircle(33, 11, 4, core);
    c.FillRect(34, 9, 2, 2, Pal("star"));
    switch (kind) {
    case 1:   // slowing: a frost star
        for (int k = -8; k <= 8; ++k) {
            c.Blend(31 + k, 12, core);
            c.Blend(31, 12 + k, core);
            c.Blend(31 + k * 2 / 3, 12 + k * 2 / 3, WithAlpha(core, 200));
            c.Blend(31 - k * 2 / 3, 12 + k * 2 / 3, WithAlpha(core, 200));
        }
        break;
    case 2:   // poison: bubbles and a drip
        c.FillCircle(22, 6, 2, mid);
        c.FillCircle(18, 17, 1.5f, mid);
        c.FillCircle(29, 21, 1.5f, core);
        c.FillRect(27, 12, 3, 2, dark);
        c.FillRect(33, 14, 3, 2, dark);
        break;
    case 3:   // the Ashen King's flame: a tongue of blue fire, red heart
        c.FillPoly({22, 4, 40, 6, 48, 12, 40, 18, 22, 20, 30, 12}, WithAlpha(mid, 220));
        c.FillCircle(34, 12, 4, Pal("boss_eye"));
        c.FillCircle(35, 11, 2, Pal("spark"));
        break;
    default:
        break;
    }
    return c;
}

Canvas FlyingFist() {
    Canvas c(56, 32);
    Rgba st = Pal("stone"), dk = Pal("stone_dk"), lt = Pal("stone_lt");
    for (int k = 0; k < 3; ++k) c.FillRect(1 + k * 3, 9 + k * 7, 14 - k * 2, 1, WithAlpha(Pal("spark"), 170));
    c.Thick(12, 16, 24, 16, 5.0f, dk);                 // wrist stump
    c.FillCircle(36, 16, 12, st);                     // the fist
    c.FillRect(26, 6, 18, 3, lt);
    for (int k = 0; k < 4; ++k) {                     // knuckles facing the foe
        c.FillCircle(45, 7 + k * 6, 3.2f, st);
        c.Set(46, 6 + k * 6, lt);
        c.Set(42, 10 + k * 6, dk);
    }
    c.FillPoly({28, 20, 40, 19, 42, 25, 30, 26}, dk);  // thumb
    c.FillRect(31, 11, 4, 4, Pal("ember"));            // the seal glows even here
    c.Set(32, 12, Pal("spark"));
    c.Outline(Pal("outline"));
    return c;
}

Canvas Burst(int w, int h, int cx, int cy, float radius, uint32_t seed, int rays) {
    Canvas c(w, h);
    Rng r(seed);
    for (int i = 0; i < rays; ++i) {
        float a = (float)i / rays * 6.2831853f + r.Range(0, 30) / 100.0f;
        float len = radius * (0.6f + r.Range(0, 40) / 100.0f);
        c.Thick(cx, cy, cx + std::cos(a) * len, cy + std::sin(a) * len, 2.0f, Pal("spark_hot"));
        c.Thick(cx, cy, cx + std::cos(a) * len * 0.7f, cy + std::sin(a) * len * 0.7f, 1.0f, Pal("spark"));
    }
    c.FillCircle(cx, cy, radius * 0.35f, Pal("spark_hot"));
    c.FillCircle(cx, cy, radius * 0.22f, Pal("spark"));
    return c;
}

Canvas ClashStrip() {
    // Three pieces of 64x106: the spark of two blades meeting, growing and
    // breaking up.
    Canvas s(192, 106);
    for (int f = 0; f < 3; ++f) {
        Canvas b = Burst(64, 106, 32, 53, 12.0f + f * 9, 300 + f, 8 + f * 2);
        if (f == 2) {
            for (int y = 0; y < 106; ++y)
                for (int x = 0; x < 64; ++x)
                    if ((x + y) % 3 == 0) b.Set(x, y, Rgba{});
        }
        s.Blit(b, f * 64, 0);
    }
    return s;
}

}  // namespace

void AddBattleJobs(std::vector<ImageJob>& jobs, const std::vector<StageSegment>& stage) {
    jobs.push_back({"skill/back.png", [stage] { return ArenaStrip(stage); }});
    jobs.push_back({"skill/1pup.png", [] { return LevelUp(1); }});
    jobs.push_back({"skill/2pup.png", [] { return LevelUp(2); }});
    jobs.push_back({"skill/1win.png", [] { return WinFrame(1); }});
    jobs.push_back({"skill/2win.png", [] { return WinFrame(2); }});
    jobs.push_back({"skill/y_1.png",
                    [] { return SkillBanner("TWIN SLASH", "Every swing now cuts twice", Pal("hero_tunic")); }});
    jobs.push_back({"skill/y_2.png", [] {
                        return SkillBanner("RUSHING BLADE", "Hold attack after a swing, release to dash",
                                           Pal("hero_tunic"));
                    }});
    jobs.push_back(
        {"skill/w_1.png", [] { return SkillBanner("FROST SPARK", "Shoot while walking to slow the foe", Pal("robe")); }});
    jobs.push_back({"skill/w_2.png", [] {
                        return SkillBanner("VENOM ORB", "Hold attack after a swing, release to cast", Pal("robe"));
                    }});
    jobs.push_back({"skill/g_1.png", [] {
                        return SkillBanner("QUARRY REACH", "Attack while walking: a punch across the field",
                                           Pal("moss_dk"));
                    }});
    jobs.push_back({"skill/g_2.png", [] {
                        return SkillBanner("BOULDER FIST", "Hold attack after a punch, release to throw",
                                           Pal("moss_dk"));
                    }});
    jobs.push_back({"chara/1p.png", [] { return Marker("1P", Pal("p1"), Pal("p1_lt")); }});
    jobs.push_back({"chara/2p.png", [] { return Marker("2P", Pal("p2"), Pal("p2_lt")); }});
    jobs.push_back({"chara/cpu.png", [] { return Marker("CPU", Pal("cpu"), Pal("cpu_lt")); }});
    jobs.push_back({"weapon/weapon01.png", [] { return Shot(Pal("spark"), Pal("spark_hot"), Pal("hilt"), 0); }});
    jobs.push_back({"weapon/weapon02.png", [] { return Shot(Pal("orb_lt"), Pal("slow"), Pal("slow_dk"), 1); }});
    jobs.push_back({"weapon/weapon03.png", [] { return Shot(Pal("cpu_lt"), Pal("poison"), Pal("poison_dk"), 2); }});
    jobs.push_back({"weapon/weapon04.png", [] { return Shot(Pal("flame_lt"), Pal("flame"), Pal("boss_robe"), 3); }});
    jobs.push_back({"chara/fist.png", [] { return FlyingFist(); }});
    jobs.push_back({"clash01.bmp", [] { return ClashStrip(); }, true});
    jobs.push_back({"hit01.bmp", [] { return Burst(64, 64, 32, 32, 28, 401, 12); }, true});
}
