// The replay runner: the game's own frame loop drives the run; the runner
// sits in the headless library's ProcessMessage and PresentBackScreen hooks.
#include "tools/replay/replay.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "battle/battle.h"
#include "platform/headless.h"
#include "platform/internal.h"
#include "shell/shell.h"

namespace {

// Script text becomes a list of events sorted by frame, and GameMain then runs with two hooks that
// share the file-level `run`. Each ProcessMessage call writes the JSON line of the frame just
// finished, then applies the events of the next one. Each present moves a virtual clock that
// depends only on presents, fps and the script's clock statements. RunReplayScript fills `run`
// before installing the hooks and removes them before clearing it. As `run` is a single global,
// only one replay can be under way at a time.
enum EventKind { EV_DOWN, EV_UP, EV_CLOCK_ADD, EV_CLOCK_SET, EV_CLOSE };

// Key events use `key` and clock events use `value` (milliseconds); the field an event does not
// use stays 0.
struct Event {
    long long frame;
    int order;   // position in the file, so one frame's statements keep their order
    EventKind kind;
    int key;
    long long value;
};

struct Script {
    int fps = 60;
    long long start = 0;
    // -1 means the script sets no end, which leaves the maxFrames limit in OnProcessMessage.
    long long end = -1;
    std::vector<Event> events;
};

struct KeyName {
    const char* name;
    int code;
};
// ReplayKeyCode upper-cases the word before comparing, so names here must be upper case. Several
// names may share one code, as ESC and ESCAPE do.
const KeyName kKeyNames[] = {
    {"ESCAPE", 0x01}, {"ESC", 0x01}, {"SPACE", 0x39}, {"ENTER", 0x1C}, {"RETURN", 0x1C},
    {"UP", 0xC8}, {"DOWN", 0xD0}, {"LEFT", 0xCB}, {"RIGHT", 0xCD}, {"COMMA", 0x33},
    {"PERIOD", 0x34}, {"SLASH", 0x35}, {"TAB", 0x0F}, {"BACKSPACE", 0x0E},
    {"LSHIFT", 0x2A}, {"RSHIFT", 0x36}, {"LCTRL", 0x1D}, {"RCTRL", 0x9D},
    {"1", 0x02}, {"2", 0x03}, {"3", 0x04}, {"4", 0x05}, {"5", 0x06}, {"6", 0x07},
    {"7", 0x08}, {"8", 0x09}, {"9", 0x0A}, {"0", 0x0B},
    {"Q", 0x10}, {"W", 0x11}, {"E", 0x12}, {"R", 0x13}, {"T", 0x14}, {"Y", 0x15},
    {"U", 0x16}, {"I", 0x17}, {"O", 0x18}, {"P", 0x19},
    {"A", 0x1E}, {"S", 0x1F}, {"D", 0x20}, {"F", 0x21}, {"G", 0x22}, {"H", 0x23},
    {"J", 0x24}, {"K", 0x25}, {"L", 0x26},
    {"Z", 0x2C}, {"X", 0x2D}, {"C", 0x2E}, {"V", 0x2F}, {"B", 0x30}, {"N", 0x31}, {"M", 0x32},
};

const long long kMaxFrame = 0x7fffffff;
const long long kClockMask = 0xffffffffLL;

// Takes the whole word or nothing, and leaves *out alone on failure. Only a leading 0x selects
// hex, so "010" is ten, not octal eight, and "-0x10" fails because base 10 stops at the x.
bool ParseNumber(const std::string& word, long long* out) {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    long long v = std::strtoll(word.c_str(), &end, hex ? 16 : 10);
    if (errno != 0 || *end != 0) return false;
    *out = v;
    return true;
}

// Reads one statement per line and stops at the first bad one. Events gathered up to then stay in
// *script, so the caller must not use it after a false return. fps, start and end hold for the
// whole run wherever they stand, and a repeated one replaces the earlier value.
bool ParseScript(const std::string& text, Script* script, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    int order = 0;
    // Captures lineNo by reference, so the message names the line being read. It returns false so
    // that a check can report and leave in one statement.
    auto fail = [&](const std::string& why) {
        *error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        lineNo++;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        long long n = 0;
        if (w[0] == "fps" || w[0] == "start" || w[0] == "end") {
            if (w.size() != 2 || !ParseNumber(w[1], &n)) return fail("'" + w[0] + "' takes one number");
            if (w[0] == "fps") {
                // VirtualClock divides by fps, so 0 must not get through.
                if (n < 1 || n > 1000) return fail("fps must lie in 1-1000");
                script->fps = static_cast<int>(n);
            } else if (w[0] == "start") {
                if (n < 0 || n > 0x7fffffff) return fail("start must lie in 0-2147483647");
                script->start = n;
            } else {
                // The end is exclusive: "end 10" runs frames 0 to 9, and "end 0" stops before any
                // frame runs.
                if (n < 0) return fail("end must not be negative");
                script->end = n;
            }
            continue;
        }
        if (w[0] != "frame") return fail("unknown statement '" + w[0] + "'");
        if (w.size() < 3 || !ParseNumber(w[1], &n) || n < 0) return fail("'frame' needs a frame number");
        // No run reaches a frame past an int (maxFrames is one), and a tap's
        // end, frame + hold, must not overflow.
        if (n > kMaxFrame) return fail("frame numbers must lie in 0-" + std::to_string(kMaxFrame));
        // EV_CLOSE is only a placeholder here; each action below sets its own kind before the
        // event is stored.
        Event e{n, order++, EV_CLOSE, 0, 0};
        const std::string& what = w[2];
        if (what == "down" || what == "up" || what == "tap") {
            if (w.size() < 4) return fail("'" + what + "' needs a key");
            e.key = ReplayKeyCode(w[3]);
            if (e.key < 0) return fail("unknown key '" + w[3] + "'");
            long long hold = 1;
            if (what == "tap") {
                if (w.size() > 5 || (w.size() == 5 && (!ParseNumber(w[4], &hold) || hold < 1)))
                    return fail("'tap' takes a key and a frame count of at least 1");
                if (hold > kMaxFrame) return fail("a tap's frame count must lie in 1-" + std::to_string(kMaxFrame));
            } else if (w.size() != 4) {
                return fail("'" + what + "' takes one key");
            }
            e.kind = what == "up" ? EV_UP : EV_DOWN;
            script->events.push_back(e);
            if (what == "tap") {
                // "frame 10 tap Z 3" gives a press at frame 10 and a release at 13, so the key is
                // down for frames 10, 11 and 12. Both events share one order value, which cannot
                // clash because hold is at least 1 and their frames differ.
                Event up = e;
                up.kind = EV_UP;
                up.frame = n + hold;
                script->events.push_back(up);
            }
        } else if (what == "clock") {
            if (w.size() != 4) return fail("'clock' takes +MS, -MS or MS");
            const std::string& v = w[3];
            long long ms = 0;
            // The plus sign is cut off so that ParseNumber can see a 0x prefix behind it, as in
            // "+0x10".
            if (!ParseNumber(v[0] == '+' ? v.substr(1) : v, &ms)) return fail("bad clock value '" + v + "'");
            // The timer is 32 bits wide: a larger move or value would mean nothing more.
            if (ms < -kClockMask || ms > kClockMask)
                return fail("clock values must lie in -" + std::to_string(kClockMask) + "-" +
                            std::to_string(kClockMask));
            // The sign picks the meaning: "+500" and "-500" move the clock, while "500" sets it. A
            // negative absolute time therefore cannot be written.
            e.kind = v[0] == '+' || v[0] == '-' ? EV_CLOCK_ADD : EV_CLOCK_SET;
            e.value = ms;
            script->events.push_back(e);
        } else if (what == "close") {
            if (w.size() != 3) return fail("'close' takes nothing more");
            e.kind = EV_CLOSE;
            script->events.push_back(e);
        } else {
            return fail("unknown action '" + what + "'");
        }
    }
    // OnProcessMessage walks the list once and never looks back, so it must be in frame order. The
    // file need not be: statements may come in any order, and a tap's release is stored before
    // later statements with smaller frames.
    std::stable_sort(script->events.begin(), script->events.end(),
                     [](const Event& a, const Event& b) {
                         return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
                     });
    return true;
}

// ---- JSON ------------------------------------------------------------------------

void Int(std::string& s, long long v) { s += std::to_string(v); }

// JSON has no literal for NaN or infinity, so these are written as strings and a reader must
// accept either type. Nine significant digits are enough to tell any two single-precision values
// apart.
void Float(std::string& s, double v) {
    if (std::isnan(v)) {
        s += "\"nan\"";
    } else if (std::isinf(v)) {
        s += v > 0 ? "\"inf\"" : "\"-inf\"";
    } else {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.9g", v);
        s += buf;
    }
}

// Bytes from 0x80 up are copied as they are, so the input must already be UTF-8. The loop variable
// is unsigned because those bytes could otherwise be negative and be escaped as control
// characters.
void Text(std::string& s, const std::string& utf8) {
    s += '"';
    for (unsigned char c : utf8) {
        if (c == '"' || c == '\\') {
            s += '\\';
            s += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            s += buf;
        } else {
            s += static_cast<char>(c);
        }
    }
    s += '"';
}

// Writes one JSON object straight into the shared string: the constructor opens the brace and the
// destructor closes it, so the object's scope decides where it ends. After Key() the caller must
// append exactly one value. A nested object works because its own Obj is destroyed before the
// outer one writes its next key. Keys are not escaped.
struct Obj {
    std::string& s;
    bool first = true;
    explicit Obj(std::string& out) : s(out) { s += '{'; }
    ~Obj() { s += '}'; }
    std::string& Key(const char* k) {
        if (!first) s += ',';
        first = false;
        s += '"';
        s += k;
        s += "\":";
        return s;
    }
    void I(const char* k, long long v) { Int(Key(k), v); }
    void F(const char* k, double v) { Float(Key(k), v); }
    void B(const char* k, bool v) { Key(k) += v ? "true" : "false"; }
    void T(const char* k, const std::string& v) { Text(Key(k), v); }
};

void FighterJson(std::string& s, const Fighter& f) {
    Obj o(s);
// The field's own name becomes the JSON key, so renaming a Fighter field also changes the output
// format.
#define I_(name) o.I(#name, f.name)
#define F_(name) o.F(#name, f.name)
    F_(posX); F_(posY); F_(velX); F_(velY);
    I_(facingLeft); I_(jumping);
    {
        std::string& t = o.Key("weaponLine");
        t += '[';
        Float(t, f.weaponLine.x1); t += ',';
        Float(t, f.weaponLine.y1); t += ',';
        Float(t, f.weaponLine.x2); t += ',';
        Float(t, f.weaponLine.y2); t += ',';
        Float(t, f.weaponLine.angle);
        t += ']';
    }
    I_(attacking); F_(attackProgress); I_(hp); I_(mp); I_(hpPerLevel); I_(mpPerLevel);
    I_(level); I_(stagger); I_(recoverySlot); I_(meleeDamage); I_(shotDamage); I_(defence);
    I_(meleePerLevel); I_(defencePerLevel); I_(hitsLanded); I_(specialState); I_(attackLimit);
    I_(chargeSoundDue); I_(playerNumber); I_(character); I_(ready);
    I_(keyLeft); I_(keyRight); I_(keyJump); I_(keyGuard); I_(keyShoot); I_(jumpLatch);
    I_(keyAttack); I_(shootLatch); I_(attackLatch); I_(leftLatch); I_(rightLatch);
    I_(shotSlot); I_(chargeSlot); I_(onGround); F_(moveX); F_(moveY);
    for (const char* name : {"walkLeft", "walkRight"}) {
        // Index 4 is the first letter after "walk", L or R, and picks the vector that belongs to
        // the key.
        const Vec2& v = name[4] == 'L' ? f.walkLeft : f.walkRight;
        std::string& t = o.Key(name);
        t += '[';
        Float(t, v.x);
        t += ',';
        Float(t, v.y);
        t += ']';
    }
    I_(charged); I_(poisoned);
    I_(aiLeft); I_(aiRight); I_(aiJump); I_(aiGuard); I_(aiShoot); I_(aiAttack);
#undef I_
#undef F_
}

void ShotJson(std::string& s, const Projectile& p) {
    Obj o(s);
    o.I("active", p.active);
    o.F("posX", p.posX);
    o.F("posY", p.posY);
    o.F("velX", p.velX);
    o.F("velY", p.velY);
    o.I("facingLeft", p.facingLeft);
    o.I("kind", p.kind);
}

void DrawJson(std::string& s, const headless::DrawCall& d) {
    // Indexed directly by d.op, so the names must keep the order of the headless op values, and a
    // new op needs an entry here.
    static const char* const kOps[] = {"clear", "present", "image", "image_rotated", "tint",
                                       "rect", "text", "font_size", "font_weight", "font_style"};
    Obj o(s);
    o.T("op", kOps[d.op]);
    auto tint = [&] {
        std::string& t = o.Key("tint");
        t += '[' + std::to_string(d.tintR) + ',' + std::to_string(d.tintG) + ',' +
             std::to_string(d.tintB) + ']';
    };
    switch (d.op) {
    case headless::OP_IMAGE:
    case headless::OP_IMAGE_ROTATED:
        o.I("handle", d.handle);
        o.I("x", d.x);
        o.I("y", d.y);
        if (d.op == headless::OP_IMAGE_ROTATED) {
            o.F("scale", d.scale);
            o.F("angle", d.angle);
            o.I("mirror", d.mirror);
        }
        o.I("transparent", d.transparent);
        tint();
        o.B("drawn", d.drawn);
        break;
    case headless::OP_TINT:
        tint();
        break;
    case headless::OP_RECT:
        o.I("x1", d.x);
        o.I("y1", d.y);
        o.I("x2", d.x2);
        o.I("y2", d.y2);
        o.I("color", d.color);
        o.I("filled", d.filled);
        tint();
        break;
    case headless::OP_TEXT:
        o.I("x", d.x);
        o.I("y", d.y);
        o.I("color", d.color);
        o.I("edgeColor", d.edgeColor);
        o.I("fontSize", d.fontSize);
        o.I("fontWeight", d.fontWeight);
        o.I("fontStyle", d.fontStyle);
        // The recorded text is Shift-JIS. It is converted first because Text passes high bytes
        // through, and because a Shift-JIS trail byte can equal a backslash, which Text would
        // escape.
        o.T("text", platform::ShiftJisToUtf8(d.text.c_str(), static_cast<int>(d.text.size())));
        tint();
        break;
    case headless::OP_FONT_SIZE:
    case headless::OP_FONT_WEIGHT:
    case headless::OP_FONT_STYLE:
        o.I("value", d.value);
        break;
    // The remaining ops, such as clear and present, carry nothing beyond their name.
    default:
        break;
    }
}

void SoundJson(std::string& s, const headless::SoundCall& c) {
    Obj o(s);
    o.T("op", c.op == headless::SND_PLAY ? "play" : "stop");
    o.I("handle", c.handle);
    if (c.op == headless::SND_PLAY) {
        o.I("type", c.type);
        o.I("restart", c.restart);
    }
    o.B("valid", c.valid);
}

// ---- The run -----------------------------------------------------------------------

struct Run {
    // These three pointers borrow objects that live in RunReplayScript or its caller, so they hold
    // only while that function runs.
    const Script* script = nullptr;
    const ReplayOptions* options = nullptr;
    ReplayResult* result = nullptr;
    // Index of the first event not yet applied; it only moves forward.
    size_t nextEvent = 0;
    long long frame = -1;   // the frame now running
    long long presents = 0;
    long long clockShift = 0;   // modulo 2^32, see ShiftClock
};
Run run;

// Multiplying before dividing keeps the rounding from adding up: at 60 fps the first three
// presents give 16, 33 and 50 ms, not 16, 32 and 48. The result may exceed 32 bits;
// SetVirtualClock masks it.
long long VirtualClock() {
    return run.script->start + run.presents * 1000 / run.script->fps + run.clockShift;
}

// Only the clock's low 32 bits ever reach the game, so the script's moves
// are summed modulo 2^32 and no number of them can overflow.
void ShiftClock(long long ms) {
    // The mask also handles moves back: -250 from a shift of 0 is stored as 4294967046, and adding
    // that modulo 2^32 is the same as taking 250 away.
    run.clockShift = (run.clockShift + ms) & kClockMask;
}

// The library holds a copy of the time, so this must follow every change to presents or
// clockShift.
void SetVirtualClock() {
    // The library's timer is a plain int; past 2^31 it wraps as a real one.
    headless::SetClock(static_cast<int>(static_cast<unsigned>(VirtualClock() & kClockMask)));
}

// Reads the live game globals and the library's call records, so it must run after the frame's
// work and before ClearRecords. The inner block makes Obj write its closing brace before the
// newline is added.
std::string FrameLine(long long frame) {
    std::string s;
    {
        Obj o(s);
        o.I("frame", frame);
        o.I("clock", headless::Clock());
        o.I("presents", run.presents);
        o.I("sceneState", sceneState);
        o.I("gameMode", gameMode);
        o.F("frameSeconds", frameSeconds);
        o.I("storyChapter", storyChapter);
        o.I("storyPage", storyPage);
        o.I("storySubPage", storySubPage);
        o.I("roundOver", roundOver);
        FighterJson(o.Key("p1"), player1);
        FighterJson(o.Key("p2"), player2);
        ShotJson(o.Key("shot1"), player1Shot);
        ShotJson(o.Key("shot2"), player2Shot);
        if (run.options->recordCalls) {
            // `d` and `a` below refer to the same string, so the draws array must be closed before
            // the sounds key is written.
            std::string& d = o.Key("draws");
            d += '[';
            bool first = true;
            for (const headless::DrawCall& call : headless::Draws()) {
                if (!first) d += ',';
                first = false;
                DrawJson(d, call);
            }
            d += "]";
            std::string& a = o.Key("sounds");
            a += '[';
            first = true;
            for (const headless::SoundCall& call : headless::Sounds()) {
                if (!first) a += ',';
                first = false;
                SoundJson(a, call);
            }
            a += ']';
        }
    }
    s += '\n';
    return s;
}

// Time passes only here. A frame that presents nothing leaves the clock still, and one that
// presents twice moves it by two steps.
void OnPresent() {
    run.presents++;
    SetVirtualClock();
}

// Marks the border between two frames. The order matters: write the finished frame's line, clear
// its records, step the counter, test for the end, then apply the new frame's events so the game
// sees them during that frame.
int OnProcessMessage() {
    // The counter is still -1 at the first call, when no frame has run and there is nothing to
    // write.
    if (run.frame >= 0) {
        std::string line = FrameLine(run.frame);
        run.result->output += line;
        run.result->frames++;
        if (run.options->onFrame) run.options->onFrame(static_cast<int>(run.frame), line);
    }
    headless::ClearRecords();
    run.frame++;
    // Tested before the events, so those set for the end frame itself are not applied.
    if ((run.script->end >= 0 && run.frame >= run.script->end) || run.frame >= run.options->maxFrames) {
        headless::SetWindowClosed(true);
        return -1;
    }
    const std::vector<Event>& events = run.script->events;
    while (run.nextEvent < events.size() && events[run.nextEvent].frame <= run.frame) {
        const Event& e = events[run.nextEvent++];
        switch (e.kind) {
        case EV_DOWN: headless::SetKey(e.key, true); break;
        case EV_UP: headless::SetKey(e.key, false); break;
        case EV_CLOCK_ADD:
            ShiftClock(e.value);
            SetVirtualClock();
            break;
        case EV_CLOCK_SET:
            // Shifting by the difference makes the clock read e.value now and run on from there:
            // at 1000 ms, "clock 200" shifts by -800, and later presents add to 200.
            ShiftClock(e.value - VirtualClock());
            SetVirtualClock();
            break;
        // Only the window flag is set; unlike at the end frame, the hook still returns 0.
        case EV_CLOSE: headless::SetWindowClosed(true); break;
        }
    }
    return 0;
}

}  // namespace

int ReplayKeyCode(const std::string& word) {
    long long n = 0;
    // Single characters skip the numeric reading, so "1" is the digit key with code 0x02, not code
    // 1. Longer numbers are raw codes: "57" and "0x39" both mean SPACE, while "300" gives -1
    // without a name lookup.
    if (word.size() > 1 && ParseNumber(word, &n)) return n > 0 && n < 256 ? static_cast<int>(n) : -1;
    std::string upper = word;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const KeyName& k : kKeyNames)
        if (upper == k.name) return k.code;
    return -1;
}

// The script is parsed before anything is reset, so a bad one leaves the game and library
// untouched and returns with scriptOk not set and the reason in error.
ReplayResult RunReplayScript(const std::string& scriptText, const ReplayOptions& options) {
    ReplayResult result;
    Script script;
    if (!ParseScript(scriptText, &script, &result.error)) return result;
    result.scriptOk = true;

    // Game state lives in globals, so a second run in the same process would otherwise begin with
    // what the first one left.
    headless::Reset();
    ResetGameState();
    if (!options.baseDir.empty()) headless::SetBaseDirectory(options.baseDir);
    headless::SetCalendarBase(options.calendarBase);

    run = Run();
    run.script = &script;
    run.options = &options;
    run.result = &result;
    // Sets the clock to the script's start value before GameMain, so start-up code already reads
    // it.
    SetVirtualClock();
    headless::SetHooks(OnProcessMessage, OnPresent);
    result.exitCode = GameMain(options.commandLine.c_str());
    // The hooks go first because they follow the pointers in `run`, which the next line sets to
    // null.
    headless::SetHooks(nullptr, nullptr);
    run = Run();
    return result;
}

// Keeps only the output: a script that fails to parse gives an empty string, and the reason and
// exit code are available from RunReplayScript alone.
std::string RunReplay(const std::string& scriptText, const ReplayOptions& options) {
    return RunReplayScript(scriptText, options).output;
}
