// The menu screens: title, continue, character select and their cursors.
// Row positions here are where the game centres its cursors.
#include <algorithm>
#include <cmath>

#include "tools/mediagen/art_common.h"

namespace {

// Builds the title, continue and character select pictures and the cursors that move over them.
// Each builder returns a finished canvas, painted from the background forward, so the order of
// calls decides what hides what. The row and slot constants tie the drawn text and cards to the
// places where cursors land, and must change together with them. AddScreenJobs only queues the
// builders under their file names; the drawing happens when a job is run.
const int kTitleRows[3] = {380, 415, 455};   // story, against the computer, two players
const int kContinueRows[2] = {235, 305};
// Slots are 128 px apart and cards 104 px wide, which leaves 24 px between neighbours for the
// cursor frames.
const int kSlotX[3] = {320, 448, 576};
const int kSlotY = 240;
const int kCardW = 104, kCardH = 140;

// Text whose ink is centred vertically on row y.
void RowText(Canvas& c, int x, int y, const std::string& s, const TextStyle& st, int align = 0) {
    Canvas t = RenderText(s, st);
    // These start values also cover text without ink: top + bottom is then t.h - 1, so the canvas
    // itself is centred. With ink on rows 6 to 21 the middle is 13, and the canvas goes 13 rows
    // above y.
    int top = t.h, bottom = -1;
    for (int j = 0; j < t.h; ++j)
        for (int i = 0; i < t.w; ++i)
            if (t.Get(i, j).a) {
                top = std::min(top, j);
                bottom = std::max(bottom, j);
            }
    // Unlike DrawText, the left-aligned case puts the canvas edge at x, so any padding for edge or
    // shadow moves the letters right by that much.
    int dx = align == 1 ? x - t.w / 2 : x;
    c.Blit(t, dx, y - (top + bottom) / 2);
}

void Town(Canvas& c, int groundY, uint32_t seed) {
    // Slate roofs in a row along the valley floor, a few windows lit.
    Rng r(seed);
    for (int i = 0; i < 24; ++i) {
        int x = 14 + i * 26 + r.Range(-5, 5), w = r.Range(14, 22), h = r.Range(12, 20);
        int y = groundY - h + r.Range(-3, 3);
        // The wall runs 12 px longer than h, so with the jitter in y it ends 9 to 15 px below
        // groundY.
        c.FillRect(x, y, w, h + 12, Pal("tree"));
        // The roof starts 2 px wider than the wall on each side and loses a pixel per side on each
        // row up: w = 20 gives rows from 24 px down to 2 px.
        for (int k = 0; k <= w / 2 + 1; ++k) c.FillRect(x - 2 + k, y - k, w + 4 - 2 * k, 1, Pal("wall_dk"));
        // A draw of 0 leaves the house dark. The position is drawn only for lit windows, so
        // changing this test also changes the houses that follow.
        if (r.Range(0, 2)) c.FillRect(x + r.Range(3, w - 6), y + r.Range(4, h - 2), 3, 3, Pal("ember"));
        if (r.Range(0, 3) == 0) c.FillRect(x + w - 5, y - w / 2 - 4, 3, 6, Pal("wall_dk"));   // chimney
    }
}

Canvas Title() {
    Canvas c(640, 480, Col(0, 0, 0));
    PaintSky(c, SKY_NIGHT, 330, 101);
    // The moon over the pass.
    c.FillCircle(520, 70, 22, Pal("star"));
    // A sky-coloured disc set 8 px right and 6 px up covers most of the moon and leaves a crescent
    // at the lower left. Its alpha lets the covered part show faintly.
    c.FillCircle(528, 64, 20, WithAlpha(Pal("sky_top"), 200));
    std::vector<int> ridge = PaintRidge(c, 250, 40, 3, Pal("mount_far"), 480);
    // Duskspire on its crag, far away.
    c.FillPoly({560, 250, 575, 170, 590, 250}, Pal("mount_near"));
    // The tower reaches down to row 189, past the crag's tip at row 170, so it is rooted in the
    // rock.
    c.FillRect(568, 150, 14, 40, Pal("tree"));
    c.FillPoly({566, 150, 575, 126, 584, 150}, Pal("tree"));
    c.FillRect(560, 166, 6, 24, Pal("tree"));
    c.FillRect(584, 170, 6, 20, Pal("tree"));
    c.Set(574, 160, Pal("boss_eye"));
    // The feet come from the far ridge, so the beacons go on before the nearer ridge, which may
    // then hide the lower part of a tower.
    for (int x : {70, 190, 330, 450}) PaintBeacon(c, x, RidgeFoot(ridge, x), false);
    PaintRidge(c, 300, 22, 9, Pal("mount_near"), 480);
    Town(c, 352, 5);
    PaintRidge(c, 372, 10, 17, Pal("tree"), 480);
    PaintTrees(c, 376, 40, 21, Pal("tree"));

    TextStyle big = Style(26, Pal("gold"), 3);
    big.shadow = Pal("panel_dk");
    // The title gets its own canvas so that the recolouring below can only touch its letters. It
    // matches the gold exactly, which works because RenderText sets unblended pixels.
    Canvas title = RenderText("TARNHOLLOW", big);
    // A lighter top half of each letter, like polished brass.
    for (int y = 0; y < title.h / 2; ++y)
        for (int x = 0; x < title.w; ++x)
            if (title.Get(x, y).r == Pal("gold").r && title.Get(x, y).g == Pal("gold").g)
                title.Set(x, y, Pal("gold_lt"));
    c.Blit(title, 320 - title.w / 2, 70);
    DrawText(c, 320, 170, "~ the beacons of the ridge ~", Style(16, Pal("text_dim")), 1);

    DrawPanel(c, 170, 356, 300, 118, 225);
    const char* rows[3] = {"STORY", "VS COMPUTER", "TWO PLAYERS"};
    for (int i = 0; i < 3; ++i) RowText(c, 228, kTitleRows[i], rows[i], Style(20, Pal("text"), 1));
    DrawPanel(c, 196, 312, 248, 28, 200);
    DrawText(c, 320, 318, "Up / Down: choose    Space: start", Style(14, Pal("text_dim")), 1);
    return c;
}

Canvas MenuCursor() {
    // A small sword pointing at the row.
    Canvas c(36, 18);
    c.FillRect(2, 7, 6, 4, Pal("hilt"));
    c.FillRect(8, 3, 3, 12, Pal("gold"));
    c.FillRect(11, 7, 20, 4, Pal("steel_lt"));
    c.FillRect(11, 9, 20, 1, Pal("steel"));
    Arrow(c, 31, 8, 3, 0, Pal("steel_lt"));
    c.Set(31, 9, Pal("steel_lt"));
    c.Set(32, 9, Pal("steel_lt"));
    // The outline comes last so that it follows the whole sword; the shape stays clear of the
    // canvas border to leave room for it.
    c.Outline(Pal("outline"));
    return c;
}

Canvas Continue() {
    Canvas c(640, 480, Col(0, 0, 0));
    c.Gradient(0, 480, {Pal("panel_dk"), Pal("sky_top"), Pal("sky_mid")}, 8);
    std::vector<int> ridge = PaintRidge(c, 420, 14, 41, Pal("mount_near"), 480);
    // One beacon still burning: the valley's last hope.
    PaintBeacon(c, 320, RidgeFoot(ridge, 320), true);
    DrawText(c, 320, 96, "CONTINUE?", Style(24, Pal("text"), 2), 1);
    DrawText(c, 320, 150, "The valley still waits for its champion.", Style(16, Pal("text_dim")), 1);
    DrawPanel(c, 130, 200, 380, 140, 230);
    RowText(c, 190, kContinueRows[0], "CONTINUE THE STORY", Style(20, Pal("text")));
    RowText(c, 190, kContinueRows[1], "QUIT TO THE TITLE", Style(20, Pal("text")));
    DrawText(c, 320, 452, "Up / Down: choose    Space: confirm", Style(14, Pal("text_dim")), 1);
    return c;
}

void Planks(Canvas& c) {
    Rgba wood = Pal("earth"), dark = Pal("earth_dk");
    for (int x = 0; x < 640; x += 32) {
        // Tones repeat every three planks at 0.85, 0.90 and 0.95 of the wood colour, so neighbours
        // always differ.
        Rgba tone = Shade(wood, 0.85f + 0.05f * ((x / 32) % 3));
        c.FillRect(x, 0, 32, 480, tone);
        c.FillRect(x, 0, 1, 480, dark);
        // Each plank has its own seed taken from its x, so changing the grain of one leaves the
        // others as they were.
        Rng r(x + 3);
        for (int k = 0; k < 6; ++k) {
            int y = r.Range(0, 470), len = r.Range(20, 60);
            c.FillRect(x + r.Range(5, 26), y, 1, len, Shade(tone, 0.88f));
        }
        c.FillRect(x + 4, 40 + (x * 7) % 50, 2, 2, dark);
    }
    // A shelf of mugs and a hanging lantern on each side.
    c.FillRect(0, 338, 640, 6, dark);
    for (int lx : {28, 612}) {
        c.FillRect(lx - 1, 0, 2, 90, Pal("panel_dk"));
        c.FillCircle(lx, 104, 20, WithAlpha(Pal("ember"), 50));
        c.FillRect(lx - 7, 92, 14, 18, Pal("panel_dk"));
        c.FillRect(lx - 5, 94, 10, 14, Pal("ember"));
        c.FillRect(lx - 2, 97, 4, 8, Pal("spark"));
    }
}

Canvas FighterCard(Look look, const char* name, const char* line) {
    Canvas card(kCardW, kCardH);
    DrawPanel(card, 0, 0, kCardW, kCardH, 245);
    Canvas f = FighterFrame(look, 0);
    // Crop round the body (the strip frames stand it on their bottom row)
    // and double it.
    Canvas body(52, 62);
    for (int y = 0; y < 62; ++y)
        for (int x = 0; x < 52; ++x) body.Set(x, y, f.Get(70 + x, y + 5));
    // The backing goes on before the fighter, and the rule and captions after, so the figure
    // stands in front of one and behind the others.
    card.FillRect(8, 12, kCardW - 16, 90, WithAlpha(Pal("sky_mid"), 200));
    // Doubled, the 52 by 62 crop is 104 by 124: exactly the card's width, from row -4 to row 119.
    // Whatever of the body lies below row 100 is partly covered by the rule and the captions.
    card.BlitScaled(body, kCardW / 2 - 52, -20 + 12 + 4, 2);
    card.FillRect(8, 100, kCardW - 16, 2, Pal("panel_edge"));
    DrawText(card, kCardW / 2, 106, name, Style(16, Pal("gold_lt")), 1);
    DrawText(card, kCardW / 2, 124, line, Style(12, Pal("text_dim"), 1, false), 1);
    return card;
}

Canvas SelectBackdrop(int mode) {
    Canvas c(640, 480, Col(0, 0, 0));
    Planks(c);
    // mode indexes these tables and must be 0 to 2. The order is not that of the title's rows,
    // where the story comes first.
    const char* names[3] = {"VS COMPUTER", "TWO PLAYERS", "STORY"};
    const char* blurbs[3] = {"Fight the computer", "Two players, one keyboard", "Save Tarnhollow"};
    DrawPanel(c, 120, 14, 400, 78, 235);
    DrawText(c, 320, 22, names[mode], Style(20, Pal("gold"), 2), 1);
    DrawText(c, 320, 68, blurbs[mode], Style(14, Pal("text_dim")), 1);

    Look looks[3] = {LOOK_HERO, LOOK_WIZARD, LOOK_GOLEM};
    const char* cn[3] = {"HERO", "WIZARD", "GOLEM"};
    const char* cl[3] = {"sword", "spells", "stone fists"};
    for (int i = 0; i < 3; ++i) {
        Canvas card = FighterCard(looks[i], cn[i], cl[i]);
        // Slot positions are centres, so half the card size is taken off: the first card spans x
        // 268 to 371 and y 170 to 309.
        c.Blit(card, kSlotX[i] - kCardW / 2, kSlotY - kCardH / 2);
    }

    DrawPanel(c, 12, 110, 236, 220, 235);
    TextStyle head = Style(16, Pal("text"));
    TextStyle keys = Style(14, Pal("text"), 1, false);
    TextStyle dim = Style(12, Pal("text_dim"), 1, false);
    int y = 124;
    head.color = Pal("p1_lt");
    DrawText(c, 26, y, mode == 2 ? "1P: choose your fighter" : "1P", head);
    y += 24;
    DrawText(c, 30, y, "A / D     move", keys);
    DrawText(c, 30, y + 18, "2         confirm", keys);
    DrawText(c, 30, y + 36, "1         cancel / back", keys);
    // y walks down the panel: 124 for the first heading, 148 for its keys, 212 for the second
    // heading and 236 for its keys. The last note is at 310, inside the panel that ends at 330.
    y += 64;
    if (mode != 2) {
        // head is reused for the second heading, so its colour has to be replaced before that text
        // is drawn.
        head.color = mode == 0 ? Pal("cpu_lt") : Pal("p2_lt");
        DrawText(c, 26, y, mode == 0 ? "CPU (2P keys)" : "2P", head);
        y += 24;
        DrawText(c, 30, y, "Left/Right move", keys);
        DrawText(c, 30, y + 18, ".  (period) confirm", keys);
        DrawText(c, 30, y + 36, ",  (comma)  cancel", keys);
        // A round against the computer hands player 1's keys to its record,
        // and they stay there until the next battle starts.
        if (mode == 0) {
            DrawText(c, 26, y + 58, "After a round vs CPU,", dim);
            DrawText(c, 26, y + 74, "both cursors use the 1P keys.", dim);
        }
    } else {
        DrawText(c, 26, y, "Your foes are chosen", dim);
        DrawText(c, 26, y + 16, "by the story.", dim);
    }

    DrawPanel(c, 12, 340, 616, 126, 235);
    TextStyle st = Style(16, Pal("text"));
    DrawText(c, 320, 352, "SPACE: start now (or when all have confirmed)", st, 1);
    DrawText(c, 30, 384, "In battle:", Style(14, Pal("gold_lt"), 1, false));
    DrawText(c, 30, 404, "1P  A/D walk  W jump  S guard  1 shoot  2 attack", keys);
    // Only two-player mode fills row 424; the other modes leave it empty and the hint below stays
    // put.
    if (mode == 1) DrawText(c, 30, 424, "2P  Left/Right walk  Up jump  Down guard  , shoot  . attack", keys);
    DrawText(c, 30, 444, "Hold attack after a swing to charge a special (higher levels).", dim);
    return c;
}

Canvas SelectStrip() {
    Canvas s(640 * 3, 480);
    // The backdrop for mode m starts at x = 640 * m, so the strip's order is the order of the mode
    // numbers.
    for (int m = 0; m < 3; ++m) s.Blit(SelectBackdrop(m), 640 * m, 0);
    return s;
}

// Player 1 draws the outer frame with its tag at the top left; player 2 and
// the computer an inner frame tagged at the bottom right, so two cursors on
// one fighter stay apart.
Canvas SlotCursor(Rgba col, Rgba lt, const char* tag, bool outer) {
    Canvas c(128, 184);
    // Both frames share the centre 64, 92 of the 128 by 184 canvas: 4 + 120 / 2 and 10 + 108 / 2
    // across, 16 + 152 / 2 and 22 + 140 / 2 down. Changing one offset alone would put the two
    // cursors out of line.
    int fx = outer ? 4 : 10, fy = outer ? 16 : 22, fw = outer ? 120 : 108, fh = outer ? 152 : 140;
    c.FrameRect(fx, fy, fw, fh, col, 3);
    // One pixel in from the edge, the light line runs along the middle of the 3 px frame.
    c.FrameRect(fx + 1, fy + 1, fw - 2, fh - 2, lt, 1);
    // Bright corner brackets.
    for (int k = 0; k < 2; ++k) {
        int x = k ? fx + fw - 12 : fx, y = outer ? fy : fy + fh - 3;
        c.FillRect(x, y - (outer ? 0 : 0), 12, 3, lt);
    }
    Canvas t = RenderText(tag, Style(14, Pal("text"), 1, false));
    int tw = t.w + 10, th = 16;
    // The tag shares one row with the frame so that they join: the outer tag covers rows 1 to 16
    // and the frame starts at 16, while the inner tag starts at 161, the frame's last row.
    int tx = outer ? fx : fx + fw - tw, ty = outer ? fy - th + 1 : fy + fh - 1;
    c.FillRect(tx, ty, tw, th, col);
    c.FrameRect(tx, ty, tw, th, lt, 1);
    c.Blit(t, tx + 5, ty + (th - t.h) / 2);
    // The arrow sits outside the frame and points at it, down from above for the outer cursor and
    // up from below for the inner one.
    Arrow(c, 64, outer ? fy - 6 : fy + fh + 5, 5, outer ? 1 : 3, lt);
    c.Outline(Pal("outline"));
    return c;
}

}  // namespace

// The lambdas capture nothing, so a job depends on no other job and can run after this function
// has returned. Text must be initialised by then, as the builders draw lettering.
void AddScreenJobs(std::vector<ImageJob>& jobs) {
    jobs.push_back({"title.png", [] { return Title(); }});
    jobs.push_back({"select.png", [] { return MenuCursor(); }});
    jobs.push_back({"continue.png", [] { return Continue(); }});
    jobs.push_back({"sakaba/sakaba.png", [] { return SelectStrip(); }});
    jobs.push_back({"sakaba/cursor1.png", [] { return SlotCursor(Pal("p1"), Pal("p1_lt"), "1P", true); }});
    jobs.push_back({"sakaba/cursor2.png", [] { return SlotCursor(Pal("p2"), Pal("p2_lt"), "2P", false); }});
    jobs.push_back({"sakaba/cursor3.png", [] { return SlotCursor(Pal("cpu"), Pal("cpu_lt"), "CPU", false); }});
}
