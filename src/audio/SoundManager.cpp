// Restores the sound and music switches at start, announces them, and plays a random music track.
#include "audio/SoundManager.h"

#include <string>
#include <utility>

#include "persistence/SaveDataManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ws {

namespace {
void SwitchOn(const Ref<Toggle>& toggle) {
    if (Toggle* t = toggle.get()) t->SetIsOn(true);
}
}  // namespace

void SoundManager::OnCreate() { instance.Claim(*this); }  // a second copy removes itself

void SoundManager::OnEnable() {
    if (instance.get() != this) return;  // a second copy must not answer for the music before it goes
    Listen<&SoundManager::_UpdateAudio>(UpdateAudio);
    Listen<&SoundManager::_UpdateMusic>(UpdateMusic);
}

void SoundManager::OnStart() {
    if (instance.get() != this) return;  // a second copy, on its way out
    const std::string where = gameObject().Path();
    if (!bgMusicAudioSource) engine().log().Warning("SoundManager on " + where + ": bgMusicAudioSource is not set; no music will play");
    if (backGroundMusics.empty()) engine().log().Warning("SoundManager on " + where + ": backGroundMusics holds no track");
    const std::pair<const char*, const Ref<Toggle>*> toggles[] = {
        {"AudioToggleOn", &AudioToggleOn}, {"AudioToggleOff", &AudioToggleOff}, {"MusicToggleOn", &MusicToggleOn}, {"MusicToggleOff", &MusicToggleOff}};
    for (const auto& [name, toggle] : toggles)
        if (!*toggle) engine().log().Warning("SoundManager on " + where + ": " + name + " is not set; the settings page will not show it");

    // Without saved data (a bare test scene) the switches keep their defaults, as a first run would.
    SaveDataManager* save = SaveDataManager::instance.get();
    if (save) audioValue = save->ReadUserAudioSetting();
    SwitchOn(audioValue == 1 ? AudioToggleOn : AudioToggleOff);
    UpdateAudio.Raise(audioValue);

    if (save) musicValue = save->ReadUserMusicSetting();
    if (musicValue == 1) {
        SwitchOn(MusicToggleOn);
        PlayBgMusic();
    } else {
        SwitchOn(MusicToggleOff);
    }
    UpdateMusic.Raise(musicValue);
}

void SoundManager::PlayBgMusic() {
    AudioSource* source = bgMusicAudioSource.get();
    // The music source's volume is the music switch: silent means off.
    if (!source || source->volume == 0.0f || backGroundMusics.empty()) return;
    const int count = static_cast<int>(backGroundMusics.size());
    source->clip = backGroundMusics[static_cast<std::size_t>(engine().random().Range(0, count))];
    source->Play();
}

void SoundManager::_UpdateAudio(int value) { audioValue = value; }

void SoundManager::_UpdateMusic(int value) {
    musicValue = value;
    AudioSource* source = bgMusicAudioSource.get();
    if (!source) return;
    if (static_cast<float>(value) >= maxBGMVolume) {
        source->Play();
        source->volume = maxBGMVolume;
    } else {
        source->volume = static_cast<float>(value);
        source->Stop();
    }
}

}  // namespace ws
