// The five fighters: every pose of each strip, the charge flashes and the
// story portraits. A fighter is a little skeleton of joints per pose,
// dressed by its look; everything faces right, the game mirrors it.
#include <algorithm>
#include <cmath>

#include "tools/mediagen/art_common.h"

namespace {

const int PW = 192, PH = 64;   // one strip piece
// The game centres a piece on the fighter's body point (posX, posY), so row
// 32 is posY. Its foot circles find a floor anywhere within their 8 px
// radius above it, and a fighter comes to rest where it entered that band:
// at a 60 Hz fall of up to 6.7 px a frame its foot point (posY + 26) ends
// some 4-5 px above the floor line, which then lies between rows 62 and 63.
// So the figure is drawn 4 px below the body point: poses put the feet at
// y 26 below CY, the boots end on row 61 and their outline on row 62.
const float MY = 32;                  // the piece's centre row: posY
const float CX = 96, CY = MY + 4;     // where the body is drawn

struct Pose {
    float hipX, hipY, neckX, neckY, headX, headY;
    float kneeFX, kneeFY, footFX, footFY, kneeBX, kneeBY, footBX, footBY;
    float elbowFX, elbowFY, handFX, handFY, elbowBX, elbowBY, handBX, handBY;
    float weaponDeg;   // direction of the weapon from the front hand
    int wince;         // eyes shut
    int effect;        // 0 none, 1 slash arc, 2 cast glow at the back hand,
                       // 3 guard, 4 cast glow at the weapon tip
};

// Stand/walk cycle, shoot, attack, guard, hurt. The walk cycle also plays
// while standing still, so its steps are small.
const Pose kHuman[6 + 3] = {
    // 0 stand
    {0, 9, 0, -6, 1, -13, 2, 17, 3, 26, -3, 17, -4, 26, 4, 0, 7, 6, -4, 0, -5, 6, -55, 0, 0},
    // 1 step: a short one, both feet down, so it also reads as a stance
    {0, 10, 1, -5, 2, -12, 4, 17, 5, 26, -3, 17, -5, 26, 3, 1, 5, 7, -4, 1, -3, 7, -50, 0, 0},
    // 2 stand, breathing in
    {0, 9, 0, -7, 1, -14, 2, 17, 3, 26, -3, 17, -4, 26, 4, -1, 7, 5, -4, -1, -5, 5, -60, 0, 0},
    // 3 the other step: the legs pass, feet close together
    {0, 10, 1, -5, 2, -12, -1, 17, -2, 26, 2, 17, 3, 26, 5, 1, 8, 6, -4, 1, -6, 6, -50, 0, 0},
    // 4 shoot: blade raised behind, free hand thrust forward
    {-1, 9, 1, -6, 2, -13, 5, 17, 8, 26, -4, 17, -8, 26, 1, -9, -1, -12, 8, -5, 15, -5, -140, 0, 2},
    // 5 attack: lunge with the blade level
    {2, 10, 5, -4, 7, -11, 9, 17, 13, 26, -4, 18, -10, 26, 10, 0, 16, 2, -3, 2, -7, 4, 0, 0, 1},
    // 6 guard: crouched behind the raised weapon
    {-1, 11, -1, -4, 0, -11, 4, 18, 6, 26, -5, 18, -7, 26, 5, -2, 8, -6, 3, 2, 8, 0, -90, 0, 3},
    // 7 hurt: thrown back
    {-2, 9, -6, -5, -8, -11, 0, 17, 2, 26, -5, 18, -7, 26, -1, -2, 4, 1, -10, -4, -14, -8, 35, 1, 0},
    // 8 (lying, drawn from this straight pose and turned)
    {0, 9, 0, -6, 0, -13, 1, 17, 1, 26, -1, 17, -1, 26, 2, 1, 3, 8, -2, 1, -3, 8, 0, 1, 0},
};

struct Dress {
    bool wizard = false, boss = false, elite = false;
    Rgba skin, skinDk, hair, body, bodyDk, armor, armorDk, armorLt, boots, cape, capeDk;
    Rgba weapon, weaponDk, hilt, glow, glowLt;
};

Dress StyleFor(Look look) {
    Dress s;
    s.skin = Pal("skin");
    s.skinDk = Pal("skin_shade");
    s.boots = Pal("boots");
    switch (look) {
    case LOOK_HERO:
    case LOOK_ELITE:
        s.elite = look == LOOK_ELITE;
        s.hair = Pal("hero_hair");
        s.body = Pal(s.elite ? "elite_tunic" : "hero_tunic");
        s.bodyDk = s.elite ? Shade(Pal("elite_tunic"), 0.75f) : Pal("hero_tunic_dk");
        s.armor = Pal(s.elite ? "gold" : "steel");
        s.armorDk = Pal(s.elite ? "gold_dk" : "steel_dk");
        s.armorLt = Pal(s.elite ? "gold_lt" : "steel_lt");
        s.cape = Pal(s.elite ? "elite_cape" : "hero_cape");
        s.capeDk = Pal(s.elite ? "elite_cape_dk" : "hero_cape_dk");
        s.weapon = Pal(s.elite ? "gold_lt" : "steel_lt");
        s.weaponDk = Pal(s.elite ? "gold" : "steel_dk");
        s.hilt = Pal(s.elite ? "hero_cape" : "hilt");
        s.glow = Pal(s.elite ? "gold" : "spark_hot");
        s.glowLt = Pal("spark");
        break;
    case LOOK_WIZARD:
        s.wizard = true;
        s.hair = Pal("wiz_hair");
        s.body = Pal("robe");
        s.bodyDk = Pal("robe_dk");
        s.armor = Pal("robe_trim");
        s.armorDk = Pal("robe_dk");
        s.armorLt = Pal("robe_trim");
        s.cape = Pal("robe_dk");
        s.capeDk = Pal("robe_dk");
        s.weapon = Pal("staff");
        s.weaponDk = Pal("staff_dk");
        s.hilt = Pal("staff_dk");
        s.glow = Pal("orb");
        s.glowLt = Pal("orb_lt");
        s.boots = Pal("robe_dk");
        break;
    default:   // the boss
        s.wizard = true;
        s.boss = true;
        s.skin = Pal("boss_skin");
        s.skinDk = Pal("boss_skin_dk");
        s.hair = Pal("boss_robe_dk");
        s.body = Pal("boss_robe");
        s.bodyDk = Pal("boss_robe_dk");
        s.armor = Pal("boss_trim");
        s.armorDk = Shade(Pal("boss_trim"), 0.6f);
        s.armorLt = Pal("boss_trim");
        s.cape = Pal("boss_trim");
        s.capeDk = Shade(Pal("boss_trim"), 0.55f);
        s.weapon = Pal("boss_skin_dk");
        s.weaponDk = Pal("boss_robe_dk");
        s.hilt = Pal("boss_trim");
        s.glow = Pal("flame");
        s.glowLt = Pal("flame_lt");
        s.boots = Pal("boss_robe_dk");
        break;
    }
    return s;
}

float Rad(float deg) { return deg * 3.14159265f / 180.0f; }

// A four-pointed twinkle.
void Twinkle(Canvas& c, int x, int y, int r, Rgba col, Rgba core) {
    for (int i = -r; i <= r; ++i) {
        c.Blend(x + i, y, col);
        c.Blend(x, y + i, col);
    }
    c.Blend(x, y, core);
    c.Blend(x + 1, y, core);
    c.Blend(x - 1, y, core);
    c.Blend(x, y + 1, core);
    c.Blend(x, y - 1, core);
}

void DrawWeapon(Canvas& c, const Dress& s, float hx, float hy, float deg, int effect) {
    float dx = std::cos(Rad(deg)), dy = std::sin(Rad(deg));
    if (!s.wizard) {
        // Sword: guard across the hand, then the blade.
        float len = 22;
        c.Thick(hx - dy * 3, hy + dx * 3, hx + dy * 3, hy - dx * 3, 1.0f, s.hilt);
        c.Thick(hx + dx * 2, hy + dy * 2, hx + dx * len, hy + dy * len, 1.4f, s.weapon);
        c.Thick(hx + dx * 3, hy + dy * 3, hx + dx * (len - 2), hy + dy * (len - 2), 0.5f, s.weaponDk);
        c.FillCircle(hx - dx * 3, hy - dy * 3, 1.4f, s.hilt);
        return;
    }
    // Staff through the hand; the orb (or the boss's flame) at the head.
    float front = 16, back = 14;
    float tx = hx + dx * front, ty = hy + dy * front;
    c.Thick(hx - dx * back, hy - dy * back, tx, ty, 1.2f, s.weapon);
    if (s.boss) {
        c.Thick(tx - dy * 4, ty + dx * 4, tx + dy * 4, ty - dx * 4, 1.0f, s.hilt);
        c.FillCircle(tx + dx * 3, ty + dy * 3, 3.2f, s.glow);
        c.FillCircle(tx + dx * 3, ty + dy * 3, 1.5f, s.glowLt);
    } else {
        c.FillCircle(tx + dx * 2, ty + dy * 2, 3.0f, s.glow);
        c.FillCircle(tx + dx * 2 - 1, ty + dy * 2 - 1, 1.2f, s.glowLt);
    }
    if (effect == 4) {
        c.FillCircle(tx + dx * 3, ty + dy * 3, 6, WithAlpha(s.glow, 110));
        Twinkle(c, (int)(tx + dx * 9), (int)(ty + dy * 9), 3, s.glow, s.glowLt);
    }
}

void DrawHead(Canvas& c, const Dress& s, float x, float y, int wince) {
    const Rgba ol = Pal("outline");
    if (s.wizard && !s.boss) {
        // Hair falling behind the head.
        c.FillPoly({x - 5, y - 3, x + 1, y - 4, x - 2, y + 9, x - 7, y + 8}, s.hair);
    }
    if (s.boss) {
        // The hood frames the face from behind.
        c.FillPoly({x - 8, y + 6, x - 8, y - 4, x - 3, y - 8, x + 4, y - 8, x + 7, y - 3, x + 7, y + 4, x + 2, y + 7},
                   s.body);
    }
    c.FillCircle(x, y, 5.5f, s.skin);
    c.FillRect((int)x - 5, (int)y + 2, 4, 3, s.skinDk);   // jaw shadow at the back
    int ex = (int)std::round(x + 2), ey = (int)std::round(y - 1);
    Rgba eye = s.boss ? Pal("boss_eye") : ol;
    if (wince) {
        c.Set(ex - 1, ey + 1, ol);
        c.Set(ex, ey, ol);
        c.Set(ex + 1, ey + 1, ol);
    } else {
        c.Set(ex, ey, eye);
        c.Set(ex, ey + 1, eye);
        if (s.boss) c.Set(ex + 2, ey, eye);
    }
    if (!s.wizard) {
        // Helmet with a nose guard; the elite one wears a plume.
        c.FillPoly({x - 6, y - 1, x - 6, y - 5, x - 3, y - 8, x + 3, y - 8, x + 6, y - 5, x + 6, y - 2}, s.armor);
        c.FillRect((int)x - 5, (int)y - 7, 8, 1, s.armorLt);
        c.FillRect((int)x + 4, (int)y - 2, 1, 4, s.armorDk);
        c.FillRect((int)x - 7, (int)y - 2, 3, 5, s.hair);
        if (s.elite) {
            c.Thick(x - 1, y - 8, x - 7, y - 13, 1.6f, s.cape);
            c.Thick(x - 7, y - 13, x - 11, y - 11, 1.2f, s.cape);
        } else {
            c.FillRect((int)x - 1, (int)y - 10, 2, 2, s.armorDk);
        }
    } else if (!s.boss) {
        // Pointed hat with a wide brim, tip bent back.
        c.FillPoly({x - 9, y - 4, x + 9, y - 4, x + 7, y - 6, x - 7, y - 6}, s.body);
        c.FillPoly({x - 5, y - 5, x + 5, y - 5, x + 1, y - 14, x - 5, y - 19}, s.body);
        c.FillRect((int)x - 5, (int)y - 7, 10, 2, s.armor);
    } else {
        // A horned crown burning with the stolen beacon fire.
        c.FillRect((int)x - 7, (int)y - 5, 4, 10, s.body);
        c.FillRect((int)x - 4, (int)y - 8, 9, 2, s.armor);
        c.FillPoly({x - 4, y - 8, x - 7, y - 15, x - 2, y - 9}, s.armor);
        c.FillPoly({x + 5, y - 8, x + 8, y - 15, x + 2, y - 9}, s.armor);
        c.FillPoly({x - 2, y - 9, x + 1, y - 15, x + 3, y - 9}, s.glow);
        c.FillPoly({x - 5, y - 9, x - 4, y - 14, x - 2, y - 9}, s.glow);
        c.FillPoly({x + 3, y - 9, x + 5, y - 14, x + 6, y - 9}, s.glow);
        c.FillPoly({x - 1, y - 9, x + 1, y - 13, x + 2, y - 9}, s.glowLt);
    }
}

// One humanoid pose (hero, elite hero, wizard, boss) into a 192x64 piece.
Canvas DrawHuman(const Dress& s, const Pose& p, bool weapon) {
    Canvas c(PW, PH);
    auto X = [](float v) { return CX + v; };
    auto Y = [](float v) { return CY + v; };
    const float arm = 2.0f, leg = 2.4f;

    // Cape or the boss's great mantle, behind everything.
    float nx = X(p.neckX), ny = Y(p.neckY), hx = X(p.hipX), hy = Y(p.hipY);
    float lean = (p.neckX - p.hipX);
    if (s.boss) {
        c.FillPoly({nx - 6, ny - 1, nx + 3, ny - 1, hx + 4, Y(25), hx - 20 - lean, Y(26), hx - 14, hy - 4}, s.capeDk);
        c.FillPoly({nx - 5, ny, nx - 1, ny, hx - 14 - lean, Y(25), hx - 10, hy}, s.cape);
    } else if (!s.wizard) {
        c.FillPoly({nx - 3, ny, nx + 1, ny, hx - 4, hy + 8, hx - 11 - lean * 0.8f, hy + 7}, s.capeDk);
    }

    // Back limbs in shadow.
    Rgba bodyBack = Shade(s.body, 0.7f), bootBack = Shade(s.boots, 0.7f);
    c.Thick(hx - 1, hy, X(p.kneeBX), Y(p.kneeBY), leg, s.wizard ? bodyBack : Shade(s.bodyDk, 0.85f));
    c.Thick(X(p.kneeBX), Y(p.kneeBY), X(p.footBX), Y(p.footBY) - 2, leg, s.wizard ? bodyBack : Shade(s.bodyDk, 0.85f));
    c.FillRect((int)X(p.footBX) - 2, (int)Y(p.footBY) - 3, 6, 3, bootBack);
    c.Thick(nx - 2, ny + 2, X(p.elbowBX), Y(p.elbowBY), arm, Shade(s.wizard ? s.body : s.bodyDk, 0.8f));
    c.Thick(X(p.elbowBX), Y(p.elbowBY), X(p.handBX), Y(p.handBY), arm, Shade(s.wizard ? s.body : s.bodyDk, 0.8f));
    c.FillCircle(X(p.handBX), Y(p.handBY), 1.8f, s.skinDk);

    // Front leg.
    Rgba legCol = s.wizard ? s.body : s.bodyDk;
    c.Thick(hx + 1, hy, X(p.kneeFX), Y(p.kneeFY), leg, legCol);
    c.Thick(X(p.kneeFX), Y(p.kneeFY), X(p.footFX), Y(p.footFY) - 2, leg, legCol);
    c.FillRect((int)X(p.footFX) - 2, (int)Y(p.footFY) - 3, 6, 3, s.boots);

    // Torso: tunic and breastplate, or a robe down to the ankles.
    if (s.wizard) {
        float hem = Y(23);
        float flare = s.boss ? 11 : 8;
        c.FillPoly({nx - 4, ny, nx + 4, ny, hx + 6, hy, X(p.footFX) + 3, hem, X(p.footBX) - flare, hem, hx - 6, hy},
                   s.body);
        c.FillPoly({nx, ny + 1, nx + 4, ny, hx + 6, hy, X(p.footFX) + 3, hem, hx + 1, hem}, Shade(s.body, 1.12f));
        c.Thick(X(p.footBX) - flare + 1, hem, X(p.footFX) + 2, hem, 0.8f, s.armor);
        c.Thick(nx, ny + 1, hx + 1, hy + 2, 0.6f, s.armor);
        c.FillRect((int)hx - 5, (int)hy - 1, 11, 2, s.armor);   // sash
        if (s.boss) {
            // Spiked pauldrons make the Ashen King look bigger than he is.
            c.FillPoly({nx - 8, ny + 3, nx - 6, ny - 3, nx + 6, ny - 3, nx + 9, ny + 3, nx + 1, ny + 1}, s.bodyDk);
            c.FillPoly({nx - 7, ny - 2, nx - 11, ny - 7, nx - 4, ny - 3}, s.armor);
            c.FillPoly({nx + 6, ny - 2, nx + 10, ny - 7, nx + 3, ny - 3}, s.armor);
        }
    } else {
        c.FillPoly({nx - 5, ny, nx + 5, ny, hx + 5, hy + 1, hx + 6, hy + 6, hx - 6, hy + 6, hx - 5, hy + 1}, s.body);
        c.FillPoly({nx - 5, ny + 1, nx + 5, ny + 1, hx + 4, hy - 2, hx - 4, hy - 2}, s.armor);
        c.FillPoly({nx + 1, ny + 2, nx + 4, ny + 2, hx + 3, hy - 3, hx + 1, hy - 3}, s.armorLt);
        c.FillRect((int)hx - 5, (int)hy - 1, 11, 2, Pal("boots"));   // belt
        c.Set((int)hx, (int)hy - 1, s.elite ? Pal("hero_cape") : Pal("hilt"));
        c.FillCircle(nx - 3, ny + 1, 2.5f, s.armorDk);             // pauldron
    }

    DrawHead(c, s, X(p.headX), Y(p.headY), p.wince);

    // Front arm and weapon.
    Rgba sleeve = s.wizard ? Shade(s.body, 1.12f) : s.body;
    // A dark rim round the front arm keeps it apart from the chest.
    c.Thick(nx + 1, ny + 2, X(p.elbowFX), Y(p.elbowFY), arm + 1, Pal("outline"));
    c.Thick(X(p.elbowFX), Y(p.elbowFY), X(p.handFX), Y(p.handFY), arm + 1, Pal("outline"));
    c.Thick(nx + 1, ny + 2, X(p.elbowFX), Y(p.elbowFY), arm, sleeve);
    c.Thick(X(p.elbowFX), Y(p.elbowFY), X(p.handFX), Y(p.handFY), arm, s.wizard ? sleeve : s.bodyDk);
    if (weapon) DrawWeapon(c, s, X(p.handFX), Y(p.handFY), p.weaponDeg, p.effect);
    c.FillCircle(X(p.handFX), Y(p.handFY), 1.8f, s.skin);

    if (p.effect == 3) {
        if (!s.wizard) {
            // Round shield raised in front.
            float sx = X(p.handBX) + 3, sy = Y(p.handBY);
            c.FillEllipse(sx, sy, 4.5f, 8, s.elite ? s.armor : Pal("shield_dk"));
            c.FillEllipse(sx + 0.5f, sy, 3.2f, 6.6f, s.elite ? s.armorLt : Pal("shield"));
            c.FillRect((int)sx, (int)sy - 1, 2, 2, s.armorDk);
        }
    }
    return c;
}

// Effects that sit outside the outline: the slash arc and the glows.
void DrawHumanEffect(Canvas& c, const Dress& s, const Pose& p) {
    if (p.effect == 1) {
        // A crescent swept from overhead to level, the blade's path: thin
        // where the swing began, broad where it is now. The game turns a
        // 74 px blade about a point 32 px below the body point, so the arc
        // is centred there and ends 74 px in front, where the blade still
        // hits; it is flattened to fit the piece, its reach kept.
        const float reach = 74, rise = 60, broad = 13;
        const float ox = CX, oy = MY + 32;
        std::vector<float> poly;
        const int steps = 25;
        for (int i = 0; i <= steps; ++i) {
            float a = Rad(-100 + i * 100.0f / steps);
            poly.push_back(ox + std::cos(a) * reach);
            poly.push_back(oy + std::sin(a) * rise);
        }
        for (int i = steps; i >= 0; --i) {
            float a = Rad(-100 + i * 100.0f / steps);
            float r = 1 - broad / reach * i / steps;
            poly.push_back(ox + std::cos(a) * reach * r);
            poly.push_back(oy + std::sin(a) * rise * r);
        }
        Rgba arc = s.wizard ? s.glowLt : Pal("steel_lt");
        c.FillPoly(poly, WithAlpha(arc, 150));
        // Its bright rim, one touch per pixel.
        int lastX = -1, lastY = -1;
        for (int i = 0; i <= 200; ++i) {
            float a = Rad(-100 + i * 0.5f);
            int x = (int)(ox + std::cos(a) * (reach - 0.5f)), y = (int)(oy + std::sin(a) * (rise - 0.5f));
            if (x == lastX && y == lastY) continue;
            c.Blend(x, y, WithAlpha(Pal("star"), 230));
            lastX = x;
            lastY = y;
        }
    } else if (p.effect == 2) {
        float x = CX + p.handBX + 3, y = CY + p.handBY;
        c.FillCircle(x, y, 5, WithAlpha(s.glow, 120));
        c.FillCircle(x, y, 3, s.glow);
        c.FillCircle(x, y, 1.5f, s.glowLt);
        Twinkle(c, (int)x + 7, (int)y - 5, 2, s.glow, s.glowLt);
        Twinkle(c, (int)x + 5, (int)y + 6, 1, s.glow, s.glowLt);
    } else if (p.effect == 3 && s.wizard) {
        // A shimmering ward in front of the caster.
        for (int i = -14; i <= 14; ++i) {
            int x = (int)(CX + 15 - (i * i) / 28.0f), y = (int)(CY + 2 + i);
            c.Blend(x, y, WithAlpha(s.glow, 200));
            c.Blend(x - 1, y, WithAlpha(s.glow, 110));
            c.Blend(x - 2, y, WithAlpha(s.glowLt, 60));
        }
    }
}

Pose PoseFor(Look look, int index) {
    Pose p = kHuman[index];
    bool wiz = look == LOOK_WIZARD || look == LOOK_BOSS;
    if (wiz) {
        // Casters hold the staff upright and cast from its head.
        if (index <= 3) {
            p.weaponDeg = -80;
            p.elbowFX += 2;
            p.handFX += 3;
        }
        if (index == 4) {
            p.elbowFX = 7; p.elbowFY = -4; p.handFX = 12; p.handFY = -5;
            p.elbowBX = -4; p.elbowBY = 1; p.handBX = -4; p.handBY = 7;
            p.weaponDeg = -25; p.effect = 4;
        }
        if (index == 5) p.weaponDeg = -8;
        if (index == 6) { p.weaponDeg = -85; p.handFX = 7; p.handFY = -3; }
        if (index == 7) p.weaponDeg = 60;
    }
    if (look == LOOK_BOSS && index != 8) {
        // The Ashen King stands a head taller than anyone he fights.
        const float lift = 3;
        p.neckY -= lift;
        p.headY -= lift;
        p.elbowFY -= lift;
        p.handFY -= lift;
        p.elbowBY -= lift;
        p.handBY -= lift;
        p.hipY -= 1;
    }
    return p;
}

Canvas Finish(Canvas c) {
    c.RimLight();
    c.Outline(Pal("outline"));
    return c;
}

// Lying on the back, head away from the foe, weapon dropped beside.
Canvas DownFrame(const Canvas& standing, const Canvas& weaponOnly) {
    Canvas small(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) small.Set(x, y, standing.Get(x + (int)CX - 32, y));
    Canvas lying = small.RotateCcw();
    int minX = 64, maxX = -1, maxY = -1;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (lying.Get(x, y).a) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            }
    Canvas c(PW, PH);
    c.Blit(weaponOnly, 0, 0);
    int dx = (int)CX - (minX + maxX) / 2, dy = (int)CY + 26 - maxY;
    c.Blit(lying, dx, dy);
    return c;
}

// ---- The golem -------------------------------------------------------------

struct GolemPose {
    float bodyX, bodyY;             // chest centre
    float fistFX, fistFY, fistBX, fistBY;
    float footFX, footBX;
    int wince, effect;              // effect 1 punch lines, 2 ember, 3 chain,
                                    // 4 collapsed in a heap
};

const GolemPose kGolem[10] = {
    {0, -4, 16, 8, -14, 8, 6, -7, 0, 0},           // 0 stand
    {1, -3, 15, 9, -13, 9, 8, -8, 0, 0},           // 1 a short stomp
    {0, -5, 16, 7, -14, 7, 6, -7, 0, 0},           // 2 stand, heaving
    {1, -3, 17, 9, -15, 9, 4, -5, 0, 0},           // 3 feet drawn in
    {2, -4, 22, -4, 18, 2, 8, -8, 0, 2},           // 4 shoot: both hands forward
    {3, -4, 36, -3, -12, 4, 10, -9, 0, 1},         // 5 punch within reach
    {-1, -2, 10, -10, 12, -2, 5, -7, 0, 0},        // 6 guard: arms crossed
    {4, -4, 86, -3, -12, 4, 11, -10, 0, 3},        // 7 the long punch
    {-4, -4, 10, -10, -20, -6, 6, -8, 1, 0},       // 8 hurt
    {2, 8, 20, 18, -17, 18, 10, -8, 1, 4},         // 9 knocked down: slumped on the ground
};

void DrawGolemFist(Canvas& c, float x, float y, float r, bool lit) {
    c.FillCircle(x, y, r, Pal("stone_dk"));
    c.FillCircle(x + 0.5f, y - 0.8f, r - 1.3f, Pal("stone"));
    c.FillRect((int)x - 1, (int)(y - r + 2), 2, 1, Pal("stone_lt"));
    c.Set((int)(x + r - 2), (int)y, Pal("stone_dk"));
    c.Set((int)(x + r - 2), (int)y + 2, Pal("stone_dk"));
    if (lit) c.FillCircle(x, y, r - 3, Pal("ember"));
}

Canvas DrawGolem(const GolemPose& g) {
    Canvas c(PW, PH);
    float bx = CX + g.bodyX, by = CY + g.bodyY;
    const Rgba st = Pal("stone"), dk = Pal("stone_dk"), lt = Pal("stone_lt"), moss = Pal("moss");
    // Back arm.
    c.Thick(bx - 12, by - 6, CX + g.fistBX, CY + g.fistBY, 3.6f, dk);
    DrawGolemFist(c, CX + g.fistBX, CY + g.fistBY, 5.5f, g.effect == 2);
    if (g.effect == 4) {
        // Legs stuck out in front, broken stones around.
        c.FillRect((int)CX + 4, (int)CY + 19, 22, 7, dk);
        c.FillRect((int)CX + 22, (int)CY + 15, 6, 11, st);
        for (int k = 0; k < 5; ++k) {
            int rx = (int)CX - 34 + k * 13 + (k % 2) * 40, ry = (int)CY + 23 - (k % 3);
            c.FillRect(rx, ry, 4 + k % 3, 3 + (k % 2), k % 2 ? dk : st);
        }
    } else {
        // Legs: short pillars.
        c.FillRect((int)(CX + g.footBX) - 5, (int)CY + 12, 10, 12, Shade(dk, 0.85f));
        c.FillRect((int)(CX + g.footBX) - 6, (int)CY + 22, 12, 4, dk);
        c.FillRect((int)(CX + g.footFX) - 5, (int)CY + 12, 10, 12, st);
        c.FillRect((int)(CX + g.footFX) - 6, (int)CY + 22, 13, 4, dk);
    }
    // Hips and chest block.
    c.FillPoly({bx - 10, by + 10, bx + 10, by + 10, bx + 8, by + 18, bx - 8, by + 18}, dk);
    c.FillPoly({bx - 15, by - 12, bx + 14, by - 12, bx + 12, by + 11, bx - 12, by + 11}, st);
    c.FillPoly({bx - 15, by - 12, bx + 14, by - 12, bx + 13, by - 8, bx - 14, by - 8}, lt);
    c.Line((int)bx - 6, (int)by - 6, (int)bx - 2, (int)by + 2, dk);
    c.Line((int)bx - 2, (int)by + 2, (int)bx + 4, (int)by + 4, dk);
    c.Line((int)bx + 6, (int)by - 8, (int)bx + 9, (int)by - 2, dk);
    // The glowing seal in its chest, and moss on the shoulders.
    c.FillRect((int)bx + 2, (int)by - 3, 4, 4, Pal("ember"));
    c.Set((int)bx + 3, (int)by - 2, Pal("spark"));
    c.FillRect((int)bx - 15, (int)by - 14, 9, 3, moss);
    c.FillRect((int)bx + 6, (int)by - 14, 7, 2, moss);
    c.Set((int)bx - 12, (int)by - 11, Pal("moss_dk"));
    c.Set((int)bx - 9, (int)by - 11, Pal("moss_dk"));
    // Head, sunk between the shoulders.
    float hx = bx + 3, hy = by - 16;
    c.FillPoly({hx - 7, hy + 5, hx - 6, hy - 4, hx + 5, hy - 5, hx + 8, hy + 4}, st);
    c.FillRect((int)hx - 6, (int)hy - 5, 11, 2, lt);
    if (g.wince) {
        c.FillRect((int)hx + 2, (int)hy, 4, 1, Pal("outline"));
    } else {
        c.FillRect((int)hx + 2, (int)hy - 1, 4, 2, Pal("ember"));
        c.Set((int)hx + 5, (int)hy - 1, Pal("spark"));
    }
    c.FillRect((int)hx - 5, (int)hy + 3, 4, 1, moss);
    // Front arm; the long punch flings the fist out on a chain of stones.
    // A dark rim first, so the arm reads against the chest.
    float sx = bx + 10, sy = by - 6;
    float fx = CX + g.fistFX, fy = CY + g.fistFY;
    if (g.effect != 3) {
        float ex = (sx + fx) / 2, ey = g.fistFX > 30 ? (sy + fy) / 2 : std::max(sy, fy) + 3;
        c.Thick(sx, sy, ex, ey, 5.0f, Pal("outline"));
        c.Thick(ex, ey, fx, fy, 4.6f, Pal("outline"));
        c.FillCircle(fx, fy, 7.5f, Pal("outline"));
    }
    if (g.effect == 3) {
        c.Thick(sx, sy, sx + 12, fy, 4.0f, st);
        for (float t = sx + 18; t < fx - 2; t += 6) {
            c.FillCircle(t, fy + ((int)t % 2), 3.0f, dk);
            c.FillCircle(t - 0.5f, fy - 0.5f, 2.0f, st);
        }
    } else {
        float ex = (sx + fx) / 2, ey = std::max(sy, fy) + 3;
        if (g.fistFX > 30) ey = (sy + fy) / 2;
        c.Thick(sx, sy, ex, ey, 4.0f, st);
        c.Thick(ex, ey, fx, fy, 3.6f, st);
        c.FillRect((int)ex - 2, (int)ey - 4, 4, 2, lt);
    }
    DrawGolemFist(c, fx, fy, 6.5f, g.effect == 2);
    return c;
}

void DrawGolemEffect(Canvas& c, const GolemPose& g) {
    float fx = CX + g.fistFX, fy = CY + g.fistFY;
    if (g.effect == 1 || g.effect == 3) {
        Rgba line = WithAlpha(Pal("spark"), 170);
        for (int k = 0; k < 3; ++k) {
            // Speed lines; the long punch keeps them clear of its chain.
            if (g.effect == 3 && k == 1) continue;
            int y = (int)fy - (g.effect == 3 ? 8 : 5) + k * (g.effect == 3 ? 8 : 5);
            int len = g.effect == 3 ? 22 : 10;
            c.FillRect((int)fx - 10 - len, y, len, 1, line);
        }
    } else if (g.effect == 2) {
        // A boulder gathering between the hands.
        float x = CX + 30, y = CY - 2;
        c.FillCircle(x, y, 6, WithAlpha(Pal("ember"), 90));
        c.FillCircle(x, y, 4, Pal("stone_dk"));
        c.FillCircle(x - 0.5f, y - 0.5f, 2.6f, Pal("stone"));
        Twinkle(c, (int)x + 6, (int)y - 6, 2, Pal("ember"), Pal("spark"));
    }
}

}  // namespace

Canvas FighterFrame(Look look, int index) {
    if (look == LOOK_GOLEM) {
        const GolemPose& g = kGolem[std::min(index, 9)];
        Canvas c = Finish(DrawGolem(g));
        DrawGolemEffect(c, g);
        return c;
    }
    Dress s = StyleFor(look);
    if (index == 8) {
        Canvas upright = Finish(DrawHuman(s, PoseFor(look, 8), false));
        // The weapon lies on the ground in front of the fallen fighter.
        Canvas w(PW, PH);
        DrawWeapon(w, s, CX + 14, CY + 22, s.wizard ? -4.0f : 2.0f, 0);
        w.Outline(Pal("outline"));
        return DownFrame(upright, w);
    }
    Pose p = PoseFor(look, index);
    Canvas c = Finish(DrawHuman(s, p, true));
    DrawHumanEffect(c, s, p);
    return c;
}

// Story portraits: head and shoulders at 64x64, drawn three times larger by
// the story, so they are painted with bigger shapes than the sprites.
static void BustFace(Canvas& c, Rgba skin, Rgba skinDk, Rgba eye, bool boss) {
    c.FillEllipse(33, 31, 11, 13, skin);
    c.FillPoly({22, 30, 27, 44, 33, 45, 25, 36}, skinDk);           // shadowed cheek
    c.FillRect(37, 28, 3, 4, eye);                                   // eyes, looking right
    c.FillRect(29, 28, 3, 4, eye);
    c.Set(38, 28, boss ? Pal("spark") : Pal("star"));
    c.Set(30, 28, boss ? Pal("spark") : Pal("star"));
    c.FillRect(28, 25, 5, 1, Pal("outline"));                        // brows
    c.FillRect(36, 25, 5, 1, Pal("outline"));
    c.FillRect(41, 32, 2, 4, skinDk);                                // nose
    c.FillRect(33, 39, 6, 1, boss ? Pal("boss_eye") : skinDk);       // mouth
}

Canvas PortraitBust(Look look) {
    Canvas c(64, 64);
    const Rgba ol = Pal("outline");
    switch (look) {
    case LOOK_HERO:
    case LOOK_ELITE: {
        c.FillPoly({4, 64, 10, 50, 22, 45, 44, 45, 56, 50, 60, 64}, Pal("hero_tunic"));
        c.FillPoly({6, 64, 12, 52, 20, 48, 20, 64}, Pal("hero_cape"));
        c.FillEllipse(14, 52, 9, 6, Pal("steel"));
        c.FillEllipse(50, 52, 9, 6, Pal("steel"));
        c.FillRect(12, 49, 6, 2, Pal("steel_lt"));
        c.FillRect(46, 49, 6, 2, Pal("steel_lt"));
        c.FillPoly({24, 46, 42, 46, 38, 64, 28, 64}, Pal("steel"));
        c.FillRect(32, 48, 2, 16, Pal("steel_lt"));
        c.FillRect(20, 24, 6, 16, Pal("hero_hair"));
        BustFace(c, Pal("skin"), Pal("skin_shade"), ol, false);
        // Helmet with a nose guard.
        c.FillPoly({20, 28, 20, 18, 26, 10, 40, 10, 46, 18, 46, 26, 42, 24, 24, 24}, Pal("steel"));
        c.FillPoly({24, 14, 28, 11, 38, 11, 36, 14}, Pal("steel_lt"));
        c.FillRect(40, 24, 3, 10, Pal("steel_dk"));
        c.FillRect(20, 24, 26, 2, Pal("steel_dk"));
        c.FillRect(31, 6, 4, 5, Pal("steel_dk"));
        break;
    }
    case LOOK_WIZARD: {
        c.FillPoly({16, 18, 10, 50, 18, 58, 24, 30}, Pal("wiz_hair"));   // hair behind
        c.FillPoly({4, 64, 10, 50, 22, 45, 44, 45, 56, 50, 60, 64}, Pal("robe"));
        c.FillPoly({26, 45, 40, 45, 33, 60}, Pal("robe_dk"));
        c.Thick(26, 45, 33, 60, 1, Pal("robe_trim"));
        c.Thick(40, 45, 33, 60, 1, Pal("robe_trim"));
        BustFace(c, Pal("skin"), Pal("skin_shade"), ol, false);
        c.FillPoly({20, 22, 30, 18, 26, 34, 20, 38}, Pal("wiz_hair"));   // fringe
        // Hat: brim, band, and the tip bent back.
        c.FillPoly({6, 22, 56, 20, 50, 16, 12, 17}, Pal("robe"));
        c.FillPoly({16, 18, 46, 17, 40, 6, 30, 1, 14, 2, 24, 8}, Pal("robe"));
        c.FillPoly({30, 1, 40, 6, 44, 16, 38, 16, 34, 6}, Shade(Pal("robe"), 1.15f));
        c.FillRect(16, 14, 30, 3, Pal("robe_trim"));
        c.FillCircle(52, 56, 5, Pal("orb"));
        c.FillCircle(51, 55, 2, Pal("orb_lt"));
        break;
    }
    case LOOK_GOLEM: {
        c.FillPoly({0, 64, 2, 40, 14, 34, 50, 34, 62, 40, 64, 64}, Pal("stone"));
        c.FillPoly({0, 40, 14, 34, 50, 34, 64, 40, 64, 44, 0, 44}, Pal("stone_lt"));
        c.FillRect(0, 36, 18, 5, Pal("moss"));
        c.FillRect(46, 35, 14, 4, Pal("moss"));
        c.Line(10, 48, 20, 60, Pal("stone_dk"));
        c.Line(50, 46, 44, 62, Pal("stone_dk"));
        c.FillRect(28, 50, 8, 8, Pal("ember"));
        c.FillRect(30, 52, 3, 3, Pal("spark"));
        // The head: a block of quarry stone with two burning slits.
        c.FillPoly({16, 38, 14, 14, 22, 8, 44, 8, 50, 14, 48, 38}, Pal("stone"));
        c.FillPoly({16, 16, 22, 9, 44, 9, 49, 15}, Pal("stone_lt"));
        c.FillRect(14, 30, 4, 8, Pal("stone_dk"));
        c.FillRect(24, 22, 8, 4, Pal("ember"));
        c.FillRect(36, 22, 8, 4, Pal("ember"));
        c.FillRect(26, 23, 3, 2, Pal("spark"));
        c.FillRect(38, 23, 3, 2, Pal("spark"));
        c.FillRect(22, 19, 24, 2, Pal("stone_dk"));
        c.Line(26, 30, 40, 32, Pal("stone_dk"));
        c.FillRect(18, 8, 12, 3, Pal("moss"));
        c.Set(22, 11, Pal("moss_dk"));
        break;
    }
    default: {   // the Ashen King
        c.FillPoly({0, 64, 4, 46, 18, 40, 46, 40, 60, 46, 64, 64}, Pal("boss_trim"));
        c.FillPoly({8, 64, 12, 48, 22, 44, 42, 44, 52, 48, 56, 64}, Pal("boss_robe"));
        c.FillPoly({2, 48, 0, 36, 12, 44}, Pal("boss_robe_dk"));
        c.FillPoly({62, 48, 64, 36, 52, 44}, Pal("boss_robe_dk"));
        c.FillPoly({14, 44, 20, 16, 46, 16, 52, 44, 44, 50, 20, 50}, Pal("boss_robe_dk"));   // hood
        BustFace(c, Pal("boss_skin"), Pal("boss_skin_dk"), Pal("boss_eye"), true);
        c.FillRect(22, 20, 22, 3, Pal("boss_robe_dk"));
        // Horned crown and the stolen beacon fire.
        c.FillRect(20, 14, 26, 5, Pal("boss_trim"));
        c.FillPoly({20, 16, 10, 0, 24, 14}, Pal("boss_trim"));
        c.FillPoly({46, 16, 56, 0, 42, 14}, Pal("boss_trim"));
        c.FillPoly({24, 14, 28, 2, 31, 14}, Pal("flame"));
        c.FillPoly({29, 14, 33, -2, 37, 14}, Pal("flame"));
        c.FillPoly({35, 14, 39, 4, 42, 14}, Pal("flame"));
        c.FillPoly({31, 14, 33, 6, 35, 14}, Pal("flame_lt"));
        c.FillRect(32, 15, 2, 2, Pal("flame_lt"));
        break;
    }
    }
    c.Outline(ol);
    return c;
}

static Canvas Strip(Look look, int count) {
    Canvas s(PW * count, PH);
    for (int i = 0; i < count; ++i) s.Blit(FighterFrame(look, i), i * PW, 0);
    return s;
}

// The charge flashes: drawn over the standing fighter at its centre, so
// they are centred on the figure, which sits CY - MY below the piece's middle.
static Canvas HeroFlash() {
    Canvas s(128, 64);
    for (int f = 0; f < 2; ++f) {
        int ox = f * 64;
        Rng r(7 + f);
        for (int i = 0; i < 10; ++i) {
            float a = Rad(i * 36.0f + f * 18.0f);
            int x = ox + 32 + (int)(std::cos(a) * 22), y = (int)CY + (int)(std::sin(a) * 25);
            Twinkle(s, x, y, 2 + (i + f) % 2, Pal("gold"), Pal("spark"));
        }
        for (int i = 0; i < 14; ++i) s.Blend(ox + r.Range(10, 54), r.Range(10, 61), WithAlpha(Pal("spark"), 200));
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                float dx = (x - 32) / 24.0f, dy = (y - CY) / 27.0f, d = dx * dx + dy * dy;
                if (d > 0.85f && d < 1.0f && ((x + y + f) % 3 == 0)) s.Blend(ox + x, y, WithAlpha(Pal("gold_lt"), 170));
            }
    }
    return s;
}

static Canvas AuraFlash(Rgba col, Rgba core, int seed, bool fists) {
    Canvas s(PW * 2, PH);
    for (int f = 0; f < 2; ++f) {
        int ox = f * PW;
        Rng r(seed + f * 31);
        if (fists) {
            // Embers crawling over both fists and the chest seal.
            const GolemPose& g = kGolem[0];
            float pts[2][2] = {{CX + g.fistFX, CY + g.fistFY}, {CX + g.fistBX, CY + g.fistBY}};
            for (auto& p : pts) {
                s.FillCircle(ox + p[0], p[1], 9 - f, WithAlpha(col, 90));
                for (int i = 0; i < 6; ++i) {
                    int x = ox + (int)p[0] + r.Range(-7, 7), y = (int)p[1] - r.Range(2, 12);
                    s.Blend(x, y, core);
                    s.Blend(x, y + 1, col);
                }
            }
            Twinkle(s, ox + (int)CX + 4, (int)CY - 5, 3 + f, col, core);
            continue;
        }
        // Motes rising around the caster.
        for (int i = 0; i < 16; ++i) {
            int x = ox + (int)CX + r.Range(-18, 18), y = r.Range(8, 60);
            s.Blend(x, y, core);
            s.Blend(x, y + 1, col);
            s.Blend(x, y + 2, WithAlpha(col, 120));
        }
        for (int y = 0; y < PH; ++y)
            for (int x = 0; x < 64; ++x) {
                float dx = (x - 32) / 20.0f, dy = (y - CY - 2) / 27.0f, d = dx * dx + dy * dy;
                if (d > 0.8f && d < 1.0f && ((x * 3 + y + f * 2) % 4 == 0))
                    s.Blend(ox + (int)CX - 32 + x, y, WithAlpha(col, 190));
            }
        Twinkle(s, ox + (int)CX + 12, (int)CY - 24 + f * 4, 3, col, core);
        Twinkle(s, ox + (int)CX - 14, (int)CY - 12 - f * 6, 2, col, core);
    }
    return s;
}

void AddFighterJobs(std::vector<ImageJob>& jobs) {
    jobs.push_back({"chara/yusya.png", [] { return Strip(LOOK_HERO, 9); }});
    jobs.push_back({"chara/wizard.png", [] { return Strip(LOOK_WIZARD, 9); }});
    jobs.push_back({"chara/golem.png", [] { return Strip(LOOK_GOLEM, 10); }});
    jobs.push_back({"chara/wiz2.png", [] { return Strip(LOOK_BOSS, 9); }});
    jobs.push_back({"chara/syusya.png", [] { return Strip(LOOK_ELITE, 9); }});
    jobs.push_back({"chara/s_flash.png", [] { return HeroFlash(); }});
    jobs.push_back({"chara/b_flash.png", [] { return AuraFlash(Pal("orb"), Pal("orb_lt"), 11, false); }});
    jobs.push_back({"chara/b2_flash.png", [] { return AuraFlash(Pal("flame"), Pal("boss_eye"), 23, false); }});
    jobs.push_back({"chara/fist_flash.png", [] { return AuraFlash(Pal("ember"), Pal("spark"), 37, true); }});
    jobs.push_back({"story/wizst.png", [] { return PortraitBust(LOOK_WIZARD); }});
    jobs.push_back({"story/golemst.png", [] { return PortraitBust(LOOK_GOLEM); }});
    jobs.push_back({"story/yusyast.png", [] { return PortraitBust(LOOK_HERO); }});
    jobs.push_back({"story/maoust.png", [] { return PortraitBust(LOOK_BOSS); }});
}
