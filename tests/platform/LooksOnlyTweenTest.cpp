// Looks-only tweens (a star's turn): not stepped, shown when a frame is drawn. Every drawn frame must
// show what the same tween stepped would show, through kills, pauses, restarts and completions made
// before or after a step's tween phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Display.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/Routine.h"
#include "platform/Tween.h"
#include "platform/headless/HeadlessServices.h"
#include "support/DrawableDisplay.h"

namespace ws {
namespace {

struct CallingRenderer final : Renderer {
    std::function<void()> onRender;
    void Render(Engine&, int, int) override {
        if (onRender) onRender();
    }
    bool WritePng(Engine&, const std::string&, int, int, PictureFile) override { return true; }
    void SetDebugGrid(bool) override {}
    bool debugGrid() const override { return false; }
};

// Acts on both tweens in the update phase of a step (before its tween phase), or in its routine
// phase (after it).
struct Actor : Component {
    struct Act {
        int step;
        bool afterTweens;
        std::function<void()> fn;
    };
    std::vector<Act> acts;
    int steps = 0;

    Routine Later(std::function<void()> fn) {
        co_await Wait(0.0);  // resumes in the next step's routine phase
        fn();
    }

protected:
    void OnUpdate() override {
        ++steps;
        for (const Act& a : acts) {
            if (!a.afterTweens && a.step == steps) a.fn();
            if (a.afterTweens && a.step == steps + 1) StartRoutine(Later(a.fn));
        }
    }
};

float Gap(Quat a, Quat b) { return 1.0f - std::abs(glm::dot(a, b)); }

class LooksOnlyTweenTest : public ::testing::Test {
protected:
    LooksOnlyTweenTest() {
        EngineServices services = HeadlessServices();
        services.display = std::make_unique<DrawableDisplay>();
        auto renderer = std::make_unique<CallingRenderer>();
        drawing = renderer.get();
        services.renderer = std::move(renderer);
        engine = std::make_unique<Engine>(EngineOptions{.echoLog = false}, std::move(services));
    }

    // The same turn on two objects, one of them looks-only.
    void MakeTurns(GameObject& looks, GameObject& stepped) {
        const auto turn = [this](GameObject& o, bool looksOnly) {
            return engine->tweens()
                .Rotate(o, {0, 360, 0}, 0.25f, RotateMode::Literal)
                .SetRelative()
                .SetEase(Ease::Linear)
                .SetLoops(-1)
                .SetLooksOnly(looksOnly);
        };
        looksTurn = turn(looks, true);
        steppedTurn = turn(stepped, false);
    }

    std::unique_ptr<Engine> engine;
    CallingRenderer* drawing = nullptr;
    Tween looksTurn, steppedTurn;
};

TEST_F(LooksOnlyTweenTest, EveryDrawnFrameShowsWhatTheSteppedTweenShows) {
    using Both = void (*)(Tween&);
    struct Case {
        const char* name;
        std::vector<std::pair<int, Both>> before, after;  // step, action
    };
    const Both kill = [](Tween& t) { t.Kill(); };
    const Both pause = [](Tween& t) { t.Pause(); };
    const Both play = [](Tween& t) { t.Play(); };
    const Both restart = [](Tween& t) { t.Restart(); };
    const Both rewind = [](Tween& t) { t.Rewind(); };
    const Both complete = [](Tween& t) { t.Complete(); };
    const Both killCompleting = [](Tween& t) { t.Kill(true); };
    const std::vector<Case> cases = {
        {"left to play", {}, {}},
        {"killed before the tween phase", {{10, kill}}, {}},
        {"killed after the tween phase", {}, {{10, kill}}},
        {"paused after, played before", {{17, play}}, {{9, pause}}},
        {"paused before, played after", {{9, pause}}, {{17, play}}},
        {"restarted after, killed before", {{30, kill}}, {{20, restart}}},
        {"rewound before, played after", {{8, rewind}}, {{12, play}}},
        {"completed after", {}, {{11, complete}}},
        {"killed completing before", {{11, killCompleting}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& looks = engine->CreateObject("looks");
        auto& stepped = engine->CreateObject("stepped");
        auto& actor = engine->CreateObject("actor").AddComponent<Actor>();
        MakeTurns(looks, stepped);
        for (const auto& [step, fn] : c.before)
            actor.acts.push_back({step, false, [this, fn = fn] { fn(looksTurn), fn(steppedTurn); }});
        for (const auto& [step, fn] : c.after)
            actor.acts.push_back({step, true, [this, fn = fn] { fn(looksTurn), fn(steppedTurn); }});
        int drawn = 0;
        float worst = 0.0f, turned = 0.0f;
        drawing->onRender = [&] {
            ++drawn;
            worst = std::max(worst, Gap(looks.rotation(), stepped.rotation()));
            turned = std::max(turned, Gap(stepped.rotation(), Quat(1, 0, 0, 0)));
        };
        engine->Advance(40);  // past the end of the first turn
        EXPECT_EQ(drawn, 40);
        EXPECT_GT(turned, 0.1f) << "the stepped one turned";
        EXPECT_LT(worst, 1e-6f) << "a drawn frame showed the looks-only turn elsewhere";
        EXPECT_FLOAT_EQ(looksTurn.Elapsed(), steppedTurn.Elapsed());
        EXPECT_EQ(looksTurn.IsActive(), steppedTurn.IsActive());
        EXPECT_EQ(looksTurn.IsPlaying(), steppedTurn.IsPlaying());
        EXPECT_EQ(engine->tweens().IsTweening(looks), engine->tweens().IsTweening(stepped));
        looksTurn.Kill();
        steppedTurn.Kill();
        for (GameObject* o : {&looks, &stepped, &actor.gameObject()}) o->Destroy();
        drawing->onRender = nullptr;
        engine->Step();
    }
}

// Headless nothing draws: the object keeps its start, while the tween's time runs on; a kill still
// leaves it where the last tween phase would have shown it.
TEST(LooksOnlyTweenHeadlessTest, TheObjectTurnsOnlyWhenStoppedWithoutAFrameDrawn) {
    Engine engine({.echoLog = false}, HeadlessServices());
    auto& looks = engine.CreateObject("looks");
    auto& stepped = engine.CreateObject("stepped");
    const auto turn = [&](GameObject& o, bool looksOnly) {
        return engine.tweens().Rotate(o, {0, 360, 0}, 1.0f, RotateMode::Literal).SetRelative().SetEase(Ease::Linear).SetLoops(-1).SetLooksOnly(looksOnly);
    };
    Tween a = turn(looks, true), b = turn(stepped, false);
    engine.Advance(15);
    EXPECT_EQ(looks.rotation(), Quat(1, 0, 0, 0));
    EXPECT_FLOAT_EQ(a.Elapsed(), b.Elapsed());
    EXPECT_EQ(engine.tweens().PlayingCount(), 2);
    a.Kill();
    b.Kill();
    EXPECT_LT(Gap(looks.rotation(), stepped.rotation()), 1e-6f);
    EXPECT_GT(Gap(looks.rotation(), Quat(1, 0, 0, 0)), 0.1f) << "a quarter turn";
    engine.Advance(5);
    EXPECT_LT(Gap(looks.rotation(), stepped.rotation()), 1e-6f) << "and it stays there";
}

// One whose object is gone dies in the next step, as a stepped one does, drawn or not.
TEST(LooksOnlyTweenHeadlessTest, DiesWithItsObject) {
    Engine engine({.echoLog = false}, HeadlessServices());
    auto& looks = engine.CreateObject("looks");
    Tween t = engine.tweens().Rotate(looks, {0, 90, 0}, 1.0f).SetLoops(-1).SetLooksOnly();
    engine.Advance(3);
    ASSERT_TRUE(t.IsActive());
    looks.Destroy();
    engine.Advance(2);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(engine.tweens().PlayingCount(), 0);
}

// Only a tween looping forever on its own can be looks-only: any other plays step by step, and says so.
TEST(LooksOnlyTweenHeadlessTest, OneThatEndsPlaysStepByStep) {
    Engine engine({.echoLog = false}, HeadlessServices());
    auto& o = engine.CreateObject("o");
    LogCapture log(engine.log());
    bool ended = false;
    Tween t = engine.tweens().MoveAxis(o, Axis::X, 2.0f, 0.1f).SetEase(Ease::Linear).SetLooksOnly().OnComplete([&] { ended = true; });
    engine.Advance(3);
    EXPECT_NEAR(o.position().x, 1.0f, 1e-4f) << "moved by its steps";
    engine.Advance(3);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(log.Contains("tween on 'o': SetLooksOnly: only a tween looping forever can be looks-only; it plays step by step"));
}

}  // namespace
}  // namespace ws
