// Music on the page: the tracks were rendered from their MIDI files when the page was built and are
// played by an <audio> element, which streams each file when it is first asked for. Browsers refuse
// sound before the player's first touch, so a track asked for earlier starts on that touch
// (page/shell.js unlocks it). This is MusicStream's interface with no thread and no synthesizer.
#include <emscripten.h>

#include <algorithm>
#include <filesystem>

#include "platform/openal/MusicStream.h"

namespace ws {

namespace {

EM_JS(void, PageMusicPlay, (const char* url, int loop, double gain, double rate), {
    const music = Module.pageMusic || (Module.pageMusic = {element: null, wanted: false});
    const src = UTF8ToString(url);
    if (!music.element) {
        music.element = new Audio();
        music.element.preload = "none";
        music.element.addEventListener("ended", () => { if (!music.element.loop) music.wanted = false; });
        music.element.addEventListener("error", () => { music.wanted = false; });
    }
    const a = music.element;
    if (!a.src.endsWith(src)) a.src = src;
    a.loop = !!loop;
    a.volume = Math.min(1, Math.max(0, gain));
    a.preservesPitch = false;
    a.playbackRate = Math.min(4, Math.max(0.25, rate || 1));
    a.currentTime = 0;
    music.wanted = true;
    const started = a.play();
    if (started) started.catch(() => {});  // before the first touch: shell.js starts it on that touch
});

EM_JS(void, PageMusicStop, (), {
    const music = Module.pageMusic;
    if (!music || !music.element) return;
    music.wanted = false;
    music.element.pause();
});

EM_JS(void, PageMusicSet, (double gain, double rate), {
    const music = Module.pageMusic;
    if (!music || !music.element) return;
    music.element.volume = Math.min(1, Math.max(0, gain));
    music.element.playbackRate = Math.min(4, Math.max(0.25, rate || 1));
});

EM_JS(int, PageMusicWanted, (), {
    const music = Module.pageMusic;
    return music && music.wanted ? 1 : 0;
});

}  // namespace

// The page plays tracks rendered at build time: it needs no SoundFont.
MusicStream::MusicStream(std::string) {}

MusicStream::~MusicStream() { PageMusicStop(); }

void MusicStream::Play(const std::string& midiFile, const std::string&, bool loop, float gain, float pitch, double) {
    // "…/music/drift.mid" is "music/drift.ogg" beside the page.
    const std::string url = "music/" + std::filesystem::path(midiFile).stem().string() + ".ogg";
    PageMusicPlay(url.c_str(), loop ? 1 : 0, gain * kLevel, pitch);
}

void MusicStream::Stop() { PageMusicStop(); }

void MusicStream::SetGainAndPitch(float gain, float pitch) { PageMusicSet(gain * kLevel, pitch); }

void MusicStream::Begin() {}  // the page's tracks are files made beforehand: nothing to load

bool MusicStream::playing() const { return PageMusicWanted() != 0; }

std::vector<std::string> MusicStream::TakeWarnings() { return {}; }

int MusicStream::abandonedThreads() { return 0; }

}  // namespace ws
