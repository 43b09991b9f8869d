// What sound costs: synthesizing every effect (made on first play, never without sound), and the main thread's
// audio work in a frame through OpenAL while music streams and four effects sound (goal: at most 0.2 ms).
// Without a sound device the benchmark uses OpenAL Soft's null device, which mixes in real time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "content/Clips.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/headless/HeadlessServices.h"
#include "platform/openal/OpenAlAudio.h"

namespace {

void SynthesizeEffects(benchmark::State& state) {
    for (auto _ : state) {
        const ws::content::GameClips clips = ws::content::MakeClips();
        for (const auto& clip : clips.effects()) benchmark::DoNotOptimize(clip->Samples().data());
    }
}
BENCHMARK(SynthesizeEffects)->Unit(benchmark::kMillisecond);

// A frame's audio on the main thread: the effect pool looks for an idle source, every n-th frame an
// effect starts, and the backend catches up; meanwhile the music stream's own thread renders.
void AudioFrame(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    ws::Engine engine({.echoLog = false}, ws::HeadlessServices());
    engine.UseAudio(ws::OpenAudio({}, engine.log()));
    if (!dynamic_cast<ws::OpenAlAudio*>(&engine.audio())) {
        state.SkipWithError("no OpenAL device");
        return;
    }
    const ws::content::GameClips& clips = ws::content::Clips();
    auto& music = engine.CreateObject("Music").AddComponent<ws::AudioSource>();
    music.clip = clips.music.front();
    music.loop = true;
    music.volume = 0.15f;
    music.Play();
    std::vector<ws::AudioSource*> effects;
    const ws::AudioClipPtr sounding[] = {clips.teleportLift, clips.playerDeath, clips.starSuccess, clips.wormhole};
    for (const auto& clip : sounding) {
        auto& s = engine.CreateObject("Effect").AddComponent<ws::AudioSource>();
        s.clip = clip;
        s.loop = true;  // four effects sound all the time
        s.Play();
        effects.push_back(&s);
    }
    auto& pooled = engine.CreateObject("Pooled").AddComponent<ws::AudioSource>();
    pooled.clip = clips.switchOn;

    const int playEvery = static_cast<int>(state.range(0));
    int frame = 0;
    for (auto _ : state) {
        int idle = 0;
        for (ws::AudioSource* s : effects) idle += !s->isPlaying();
        idle += !pooled.isPlaying() && !music.isPlaying();
        benchmark::DoNotOptimize(idle);
        if (playEvery > 0 && ++frame % playEvery == 0) {
            pooled.pitch = 0.5f + static_cast<float>(frame % 5) * 0.5f;
            pooled.Play();
        }
        engine.audio().Update();
    }
    state.counters["music"] = music.isPlaying() ? 1 : 0;
}
BENCHMARK(AudioFrame)->Arg(0)->Arg(10)->Arg(1)->ArgName("playEvery")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
