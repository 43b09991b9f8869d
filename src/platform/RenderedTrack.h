// A looping music track rendered ahead of time from its MIDI file (the build does it), decoded from its
// file a piece at a time as it plays, so the game needs no synthesizer, no SoundFont and no room for
// either while it plays the shipped music. The file holds an intro, heard once from the start, and a
// loop entered part-way through after the intro and from its beginning after each time round; both are
// made so that every join sounds as the synthesizer's own loop does. Each is an Ogg Vorbis stream of
// its own, cut to its exact length in frames; the file's checksum is checked before any of it is
// decoded, so a damaged file is refused rather than handed to the decoder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HashBytes.h"

struct stb_vorbis;  // the decoder of StbVorbis.cpp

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

// The whole track file for `track`'s header and its intro and loop already encoded as Ogg Vorbis
// streams; empty, with `error` set, when the track cannot be a file (no loop, an entry outside it).
std::string RenderedTrackFile(const RenderedTrackData& track, std::string_view introOgg, std::string_view loopOgg, std::string& error);

class RenderedTrack {
public:
    // The room the decoder works in, taken once when a track opens; it allocates nothing else. The
    // shipped tracks' codebooks and scratch take about 100 KB of it (StbVorbis.cpp keeps its tables small).
    static constexpr std::size_t kDecoderBytes = 128 * 1024;

    // Null, with `why` set, when `path` is missing, is no track file, is damaged, or was rendered from
    // another MIDI file or SoundFont than the ones given (the caller then synthesizes the track itself).
    // A SoundFont of 0 bytes is none at hand: any will do.
    static std::unique_ptr<RenderedTrack> Open(const std::string& path, uint64_t midiHash, uint64_t soundFontBytes, std::string& why);
    ~RenderedTrack();
    RenderedTrack(const RenderedTrack&) = delete;
    RenderedTrack& operator=(const RenderedTrack&) = delete;

    // Fills `frames` interleaved 16-bit stereo frames: the intro, then the loop for ever. False (the
    // rest silent) when the file could not be decoded, cut short since it was opened, say.
    bool Render(int16_t* stereo, int frames);
    int sampleRate() const { return sampleRate_; }

private:
    RenderedTrack() = default;
    bool StartStream(bool intro);
    void CloseStream();

    std::FILE* file_ = nullptr;
    std::unique_ptr<char[]> room_;
    stb_vorbis* decoder_ = nullptr;
    std::string path_;
    int sampleRate_ = 0;
    uint64_t introFrames_ = 0, loopFrames_ = 0, enterFrame_ = 0;
    uint64_t introOffset_ = 0, introBytes_ = 0, loopOffset_ = 0, loopBytes_ = 0;
    uint64_t at_ = 0;      // the next frame: of the intro while inIntro_, else of the loop
    bool inIntro_ = true;
};

}  // namespace ws
