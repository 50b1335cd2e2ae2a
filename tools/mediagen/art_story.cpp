// The story's pictures from media/story/script.txt: opaque title cards for
// the pages that fade, text panels for the rest (clear around the panel so
// the chapter backdrop and the portraits show), and the chapter backdrop.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/mediagen/art_common.h"

namespace {

// The beacon ridge of the chapter backdrop. The backdrop serves every
// chapter, so it keeps the far beacons dark; a page whose story has them
// burning again lights them itself, at the same places.
const int kBeaconCount = 5, kBeaconsLitOnBackdrop = 2;
int BeaconX(int i) { return 250 + i * 85; }
std::vector<int> BeaconRidge(Canvas& c) { return PaintRidge(c, 210, 46, 203, Pal("mount_far"), 480); }

// The story's portraits are 64 px busts drawn three times larger, centred on
// the screen: their flat cut is row 335 of the screen. Every text box starts
// on the next row, so a bust stands on the box instead of floating over it.
const int kBoxTop = 336;
const int kPageBoxH = 134;    // three lines of narration, the most a page has
const int kIntroBoxH = 96;    // two lines of speech

Canvas ChapterBackdrop() {
    Canvas c(640, 480, Col(0, 0, 0));
    PaintSky(c, SKY_TWILIGHT, 360, 201);
    c.FillCircle(110, 90, 26, WithAlpha(Pal("dusk_lt"), 120));
    c.FillCircle(110, 90, 18, Pal("dusk_lt"));
    std::vector<int> ridge = BeaconRidge(c);
    // The near beacons lit, the far ones gone dark.
    for (int i = 0; i < kBeaconCount; ++i)
        PaintBeacon(c, BeaconX(i), RidgeFoot(ridge, BeaconX(i)), i < kBeaconsLitOnBackdrop);
    PaintRidge(c, 270, 30, 207, Pal("mount_near"), 480);
    Rgba meadow = Shade(Pal("grass"), 0.45f);
    PaintRidge(c, 320, 16, 209, meadow, 480);
    // The meadow darkens toward the viewer, ordered-dithered like the skies.
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 300; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            Rgba p = c.Get(x, y);
            if (p.r != meadow.r || p.g != meadow.g || p.b != meadow.b) continue;
            float t = (y - 300) / 180.0f;
            if (bayer[y & 3][x & 3] < (int)(t * 16)) c.Set(x, y, Shade(meadow, 0.75f));
            else if (((x * 7 + y * 3) % 53) == 0) c.Set(x, y, Shade(Pal("grass"), 0.6f));   // tufts
        }
    // The hill road winding up to the pass, wider as it comes near.
    for (int y = 296; y < 480; ++y) {
        float t = (y - 296) / 184.0f;
        int x = (int)(400 + 70 * std::sin(t * 5.0f) * t - 40 * t);
        int half = (int)(3 + 46 * t * t);
        Rgba road = Shade(Pal("earth"), 0.55f + 0.45f * t);
        c.FillRect(x - half, y, 2 * half, 1, road);
        c.Set(x - half, y, Shade(road, 0.7f));
        c.Set(x + half - 1, y, Shade(road, 0.7f));
    }
    PaintTrees(c, 330, 30, 211, Pal("tree"));
    // Roofs of Tarnhollow in the valley, windows lit.
    Rng r(213);
    for (int i = 0; i < 12; ++i) {
        int x = 20 + i * 26 + r.Range(-4, 4), y = 350 + r.Range(-6, 10), w = r.Range(16, 22);
        c.FillRect(x, y, w, 24, Pal("tree"));
        for (int k = 0; k <= w / 2; ++k) c.FillRect(x - 2 + k, y - k, w + 4 - 2 * k, 1, Pal("wall_dk"));
        c.FillRect(x + 4, y + 8, 3, 3, Pal("ember"));
    }
    return c;
}

Canvas Card(const StoryBlock& b, bool ending) {
    Canvas c(640, 480, Col(0, 0, 0));
    c.Gradient(0, 480, ending ? std::vector<Rgba>{Pal("sky_mid"), Pal("sky_low"), Pal("dusk")}
                              : std::vector<Rgba>{Pal("panel_dk"), Pal("sky_top"), Pal("sky_mid")},
               8);
    // The beacon ridge along the bottom, painted small and doubled so it
    // matches the chunky pixels of the sprites. The beacons burn on every
    // card but the one where they go out.
    bool lit = b.name != "OP03";
    Canvas hills(320, 90);
    std::vector<int> ridge = PaintRidge(hills, 66, 10, ending ? 303 : 301, Pal("mount_near"), 90);
    for (int i = 0; i < 4; ++i) PaintBeacon(hills, 40 + i * 80, RidgeFoot(ridge, 40 + i * 80), lit);
    c.BlitScaled(hills, 0, 300, 2);
    c.FillRect(120, 128, 400, 2, Pal("panel_edge"));
    c.FillRect(120, 332, 400, 2, Pal("panel_edge"));
    bool title = b.name == "OP01";
    int n = (int)b.lines.size();
    int lineH = 32;
    int y = 230 - (n * lineH) / 2;
    for (int i = 0; i < n; ++i) {
        if (title && i == 0) {
            TextStyle t = Style(26, Pal("gold"), 3);
            t.shadow = Pal("panel_dk");
            DrawText(c, 320, 150, b.lines[0], t, 1);
            y = 270;
            continue;
        }
        DrawText(c, 320, y, b.lines[i], Style(22, Pal("text")), 1);
        y += lineH;
    }
    return c;
}

// Flames for the beacons the backdrop shows dark; the rest of the page stays
// clear, so they burn on the backdrop's own towers.
void LightTheRidge(Canvas& c) {
    Canvas scratch(c.w, 1);
    std::vector<int> ridge = BeaconRidge(scratch);
    for (int i = kBeaconsLitOnBackdrop; i < kBeaconCount; ++i)
        PaintBeaconFlame(c, BeaconX(i), RidgeFoot(ridge, BeaconX(i)));
}

// A text panel along the bottom of the screen, out of the way of the
// portrait the story draws at the centre. Every page has the same box, so
// the box stays put from page to page; shorter texts sit in its middle.
Canvas Page(const StoryBlock& b) {
    Canvas c(640, 480);
    if (b.alight) LightTheRidge(c);
    DrawPanel(c, 20, kBoxTop, 600, kPageBoxH);
    if (b.name == "ED04") {
        TextStyle t = Style(24, Pal("gold"), 2);
        t.shadow = Pal("panel_dk");
        DrawText(c, 320, kBoxTop + 12, b.lines.empty() ? "" : b.lines[0], t, 1);
        for (size_t i = 1; i < b.lines.size(); ++i)
            DrawText(c, 320, kBoxTop + 72 + 24 * (int)(i - 1), b.lines[i], Style(18, Pal("text")), 1);
        return c;
    }
    int n = (int)b.lines.size();
    int y = kBoxTop + (kPageBoxH - 28 * n) / 2 + 4;
    for (int i = 0; i < n; ++i) DrawText(c, 46, y + 28 * i, b.lines[i], Style(18, Pal("text")));
    Arrow(c, 600, kBoxTop + kPageBoxH - 16, 5, 1, Pal("panel_lt"));   // "press Space"
    return c;
}

// An opponent speaks: name plate above the portrait, words in the box the
// bust stands on. The wizard's intro pages are drawn 5 px higher than the
// others, so theirs carry everything 5 px lower to meet the portrait alike.
Canvas Intro(const StoryBlock& b) {
    Canvas c(640, 480);
    int drop = b.name.rfind("ws", 0) == 0 ? 5 : 0;
    std::string name = b.lines.empty() ? "" : b.lines[0];
    Canvas nameText = RenderText(name, Style(20, Pal("gold_lt")));
    int pw = std::max(240, nameText.w + 48);
    DrawPanel(c, 320 - pw / 2, 54 + drop, pw, 52);
    c.Blit(nameText, 320 - nameText.w / 2, 80 + drop - nameText.h / 2);
    int n = (int)b.lines.size() - 1;
    int top = kBoxTop + drop;
    DrawPanel(c, 60, top, 520, kIntroBoxH);
    int y = top + (kIntroBoxH - 30 * n) / 2 + 3;
    for (int i = 0; i < n; ++i) DrawText(c, 320, y + 30 * i, b.lines[i + 1], Style(20, Pal("text")), 1);
    return c;
}

}  // namespace

bool AddStoryJobs(std::vector<ImageJob>& jobs, const std::vector<StoryBlock>& story) {
    // Every page and intro the game loads must come from the script; a
    // missing block would only show up as a game that refuses to start.
    static const char* const kNeeded[] = {
        "OP01", "OP02", "OP03", "op04", "op05", "op06", "op07", "aima01", "aima02", "aima03", "aima21",
        "aima31", "aima32", "final01", "final02", "final03", "final04", "final05", "ms00", "ms01", "ms02",
        "ms03", "ms04", "ms05", "ms06", "ms07", "ms08", "ms09", "ms10", "ms11", "ms12", "ms13", "ms14",
        "ms15", "ED01", "ED02", "ED03", "ED04", "ys01", "ys02", "ys03", "ys04", "ys05", "ws01", "ws02",
        "ws03", "ws04", "gs01", "gs02", "gs03"};
    bool ok = true;
    for (const char* name : kNeeded) {
        bool found = false;
        for (const StoryBlock& b : story) found = found || b.name == name;
        if (!found) {
            std::fprintf(stderr, "mediagen: the story script has no block \"== %s\"\n", name);
            ok = false;
        }
    }
    for (const StoryBlock& b : story)
        if (b.kind != "card" && b.kind != "page" && b.kind != "intro") {
            std::fprintf(stderr, "mediagen: story block %s has unknown kind \"%s\"\n", b.name.c_str(), b.kind.c_str());
            ok = false;
        }
    jobs.push_back({"batler.png", [] { return ChapterBackdrop(); }});
    for (const StoryBlock& b : story) {
        std::string path = "story/" + b.name + ".png";
        if (b.kind == "card") {
            bool ending = b.name.rfind("ED", 0) == 0;
            jobs.push_back({path, [b, ending] { return Card(b, ending); }});
        } else if (b.kind == "intro") {
            jobs.push_back({path, [b] { return Intro(b); }});
        } else {
            jobs.push_back({path, [b] { return Page(b); }});
        }
    }
    return ok;
}
