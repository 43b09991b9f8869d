/*
 * Plays a parsed script against the running window, line after line. Player turns a line into
 * input events pushed into the queue, calls on the simulated ad service, a screenshot, or frames
 * run on the loop. Pushed events take effect only when a later frame reads them, so taps and
 * swipes run frames between their steps. False with an error text means a failed line; false
 * without one means the window closed, which PlayWindowScript counts as success.
 */
#include "app/window/WindowScript.h"

#include "app/ScenePath.h"
#include "platform/Renderer.h"
#include "platform/Ui.h"
#include "platform/headless/SimulatedAdService.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlEvents.h"

namespace ws::app {

namespace {

// Half of 414 by 736, the default window size in points.
constexpr Vec2 kScreenMiddle{207.0f, 368.0f};

Vec2 Middle(const Rect& r) { return {r.x + r.width / 2.0f, r.y + r.height / 2.0f}; }

class Player {
public:
    explicit Player(WindowLoop& loop) : loop_(loop), display_(*loop.backends().display) {}

    // False when the line failed (`error` set) or the window closed (`closed_`).
    bool Run(const ScriptLine& l, std::string& error) {
        using K = ScriptLine::Kind;
        switch (l.kind) {
            case K::WaitSeconds: return loop_.Seconds(l.amount);
            case K::WaitFrames: return loop_.Frames(l.frames);
            // Both events are queued at once and no frame runs here; a later wait or gesture line
            // lets the game see them.
            case K::Key: PushKey(l.key, true); PushKey(l.key, false); return true;
            case K::Press: PushKey(l.key, true); return true;
            case K::Release: PushKey(l.key, false); return true;
            case K::Undo: PushKey(Key::Z, true); PushKey(Key::Z, false); return true;  // the window's own keys
            case K::Hint: PushKey(Key::H, true); PushKey(Key::H, false); return true;
            case K::TouchBegin: Touch(l.finger, l.point, FingerPhase::Down); return true;
            case K::TouchMove: Touch(l.finger, l.point, FingerPhase::Motion); return true;
            case K::TouchEnd: Touch(l.finger, l.point, FingerPhase::Up); return true;
            case K::Swipe: return Swipe(l.point);
            case K::Tap: return Tap(l.point);
            case K::Click: {
                Button* b = PressableButton(loop_.engine(), l.text, error);
                return b && Tap(Middle(b->rect));
            }
            case K::Toggle: return SetToggle(l.text, l.on, error);
            case K::AdFill: ads().FillPendingLoads(); return true;
            case K::AdFail: ads().FailPendingLoads(l.text); return true;
            case K::AdReward: ads().EarnReward(); return true;
            case K::AdClose: ads().CloseShownAds(); return true;
            case K::Snapshot: error = "snapshot is for run --headless; in the window take a screenshot"; return false;
            case K::Screenshot: return Screenshot(l.text, error);
            // The frame lets the engine read the quit event. Returning false with error empty then
            // ends the script without a failure.
            case K::Quit: PushQuit(); loop_.Frame(); return false;
        }
        return true;
    }

private:
    SimulatedAdService& ads() { return *loop_.backends().ads; }

    void Touch(int finger, Vec2 p, FingerPhase phase) {
        // Finger 0 is played as the mouse and the others as SDL finger events, so a script with
        // one finger takes the mouse's path.
        if (finger != 0) return PushFinger(display_, finger, p, phase);
        if (phase == FingerPhase::Motion) PushMouseMotion(display_, p);
        else PushMouseButton(display_, p, phase == FingerPhase::Down);
    }

    bool Tap(Vec2 p) {
        PushMouseButton(display_, p, true);
        if (!loop_.Frame()) return false;
        PushMouseButton(display_, p, false);
        return loop_.Frame();
    }

    // A quick drag of 150 points from the middle of the frame, as the headless runner swipes.
    bool Swipe(Vec2 direction) {
        // For direction (1, 0) the pointer goes from x 207 to 282 to 357, one frame apart, then
        // lifts there: four frames in all.
        const Vec2 end = kScreenMiddle + direction * 150.0f;
        PushMouseButton(display_, kScreenMiddle, true);
        if (!loop_.Frame()) return false;
        PushMouseMotion(display_, kScreenMiddle + direction * 75.0f);
        if (!loop_.Frame()) return false;
        PushMouseMotion(display_, end);
        if (!loop_.Frame()) return false;
        PushMouseButton(display_, end, false);
        return loop_.Frame();
    }

    bool SetToggle(const std::string& path, bool on, std::string& error) {
        Toggle* t = ToggleToTap(loop_.engine(), path, on, error);
        // No toggle and no error means there was nothing to tap, so the line succeeds; with an
        // error it fails.
        return t ? Tap(Middle(t->rect)) : error.empty();
    }

    bool Screenshot(const std::string& file, std::string& error) {
        Renderer* renderer = loop_.backends().renderer;
        const int w = display_.drawableWidth(), h = display_.drawableHeight();
        if (!renderer || w <= 0 || h <= 0 || !renderer->WritePng(loop_.engine(), file, w, h)) {
            error = "cannot write the screenshot " + file;
            return false;
        }
        return true;
    }

    WindowLoop& loop_;
    const SdlDisplay& display_;
};

}  // namespace

bool PlayWindowScript(const Script& script, const std::string& name, WindowLoop& loop, std::string& error) {
    Player player(loop);
    for (const ScriptLine& line : script.lines) {
        std::string why;
        if (player.Run(line, why)) continue;
        if (why.empty()) return true;  // the window closed: the script is over
        // Gives a message such as "demo.txt:12: " followed by the reason, 12 being the number
        // carried by the script line.
        error = name + ":" + std::to_string(line.line) + ": " + why;
        return false;
    }
    return true;
}

}  // namespace ws::app
