// A looping music track rendered ahead of time from its MIDI file (the build does it), read from its
// file a piece at a time as it plays, so the game needs no synthesizer, no SoundFont and no room for
// either while it plays the shipped music. The file holds an intro, heard once from the start, and a
// loop entered part-way through after the intro and from its beginning after each time round; both are
// made so that every join sounds as the synthesizer's own loop does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ws {

// What a track file says of itself and what it holds, 16-bit stereo frames.
struct RenderedTrackData {
    int sampleRate = 0;
    uint64_t midiHash = 0;        // HashBytes of the MIDI file it was rendered from
    uint64_t soundFontBytes = 0;  // the size of the SoundFont it was rendered with
    std::vector<int16_t> intro{};  // interleaved left, right
    std::vector<int16_t> loop{};
    uint64_t enterFrame = 0;      // where the intro leads into the loop
};

// FNV-1a, 64 bits: which MIDI file a track was rendered from.
uint64_t HashBytes(std::string_view bytes);

// False, with `error` saying why, when the file cannot be written whole.
bool WriteRenderedTrack(const std::string& path, const RenderedTrackData& track, std::string& error);

class RenderedTrack {
public:
    // Null, with `why` set, when `path` is missing, is no track file, or was rendered from another MIDI
    // file or SoundFont than the ones given (the caller then synthesizes the track itself). A SoundFont
    // of 0 bytes is none at hand: any will do.
    static std::unique_ptr<RenderedTrack> Open(const std::string& path, uint64_t midiHash, uint64_t soundFontBytes, std::string& why);
    ~RenderedTrack();
    RenderedTrack(const RenderedTrack&) = delete;
    RenderedTrack& operator=(const RenderedTrack&) = delete;

    // Fills `frames` interleaved 16-bit stereo frames: the intro, then the loop for ever. False (the
    // rest silent) when the file could not be read, cut short since it was opened, say.
    bool Render(int16_t* stereo, int frames);
    int sampleRate() const { return sampleRate_; }

private:
    RenderedTrack() = default;
    bool Read(uint64_t frame, int16_t* to, std::size_t frames);

    int fd_ = -1;
    int sampleRate_ = 0;
    uint64_t introFrames_ = 0, loopFrames_ = 0, enterFrame_ = 0;
    uint64_t at_ = 0;      // the next frame: of the intro while inIntro_, else of the loop
    bool inIntro_ = true;
};

}  // namespace ws
