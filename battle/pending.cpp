// Weak placeholders for battle routines and globals whose real definitions
// are still being written; a real definition anywhere in the build replaces
// them. This file goes away once every routine exists.
#include "battle/battle.h"

// Lets the battle link before its routines exist: the linker takes a strong definition over a weak
// one of the same symbol and falls back to these otherwise. Most stubs do nothing or report no
// contact. A function whose parameter types differ from the real one's is a separate symbol, so it
// would not be replaced.
#define PENDING __attribute__((weak))

PENDING Fighter player1, player2;
// Without extern a namespace-scope const has internal linkage, which a weak symbol cannot have.
PENDING extern const Fighter heroP1Template{}, wizardP1Template{}, golemP1Template{},
    eliteHeroP1Template{};
PENDING extern const Fighter heroP2Template{}, wizardP2Template{}, golemP2Template{},
    eliteHeroP2Template{}, bossP2Template{};
PENDING Projectile player1Shot, player2Shot;
PENDING int player1Slowed, player2Slowed;
PENDING int aiMode;
PENDING AiScratch aiScratch;
PENDING int deadlines[32];
// 0 counts as neither running (< 0) nor passed (> 0), so RunRoundResult would return before
// leaving the scene.
PENDING int ElapsedSinceDeadline(int) { return 0; }
PENDING void ArmDeadline(int, int) {}
PENDING void ResetBattleState() {}

PENDING MapSegment mapSegments[128];
PENDING int mapSegmentCount;
PENDING void (*stageResetHook)() = nullptr;
PENDING void (*stageFrameHook)() = nullptr;
PENDING void ResetStage() {}
PENDING void UpdateStage() {}
PENDING void LoadMapSegments(int) {}
PENDING Vec2 AddVec2(Vec2 a, Vec2 b) { return Vec2{a.x + b.x, a.y + b.y}; }
PENDING bool SegmentTouchesCircle(MapSegment, Circle) { return false; }
PENDING bool SegmentsCross(MapSegment, MapSegment) { return false; }
// The pointer matches the real Circle[2] parameter, since array parameters decay.
PENDING bool FindMapContacts(const Circle*, MapSegment**, MapSegment**) { return false; }

PENDING void StartBattle() {}
PENDING void RunBattleFrame() {}

PENDING extern const Vec2 slowedWalkLeft{-10, 0}, slowedWalkRight{10, 0};
PENDING void UpdateFighterControl(Fighter&) {}
PENDING void UpdateSwordSwing(Fighter&) {}
PENDING void UpdateFistStrike(Fighter&) {}
PENDING void UpdateDashSlash(Fighter&) {}
PENDING void UpdateChargedShot(Fighter&) {}
// Real bounds, because an all-zero rectangle would end a shot on its first UpdateProjectile.
PENDING extern const Rect4 projectileBounds{-64, -64, 704, 544};
PENDING void FireProjectile(Fighter&, Projectile&) {}
PENDING void UpdateProjectile(Projectile&, Fighter&) {}
PENDING void DrawFighter(Fighter&, int*) {}

PENDING int player1PoisonTicks, player2PoisonTicks;
PENDING void ResolveCombat() {}
PENDING void CheckLevelUp(Fighter&) {}
PENDING void DrawLevelUpBanners() {}
PENDING void DrawPortraits() {}
PENDING void DrawStatusDisplay() {}
PENDING void RunComputerOpponent(Fighter&) {}
PENDING void EndRound() {}
PENDING void RunRoundResult() {}
