// The build's music renderer: writes a looping MIDI track as the file the game streams it from.
// Usage: warpslide-render-music SOUNDFONT TRACK.mid OUT.track
#include <cstdio>
#include <string>

#include "platform/RenderedTrack.h"
#include "platform/fluidsynth/TrackEncoding.h"
#include "platform/fluidsynth/TrackRendering.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SOUNDFONT TRACK.mid OUT.track\n", argv[0]);
        return 2;
    }
    constexpr int kSampleRate = 44100;  // the music stream's
    ws::RenderedTrackData track;
    std::string error;
    if (!ws::RenderLoopedTrack(argv[2], argv[1], kSampleRate, track, error) || !ws::WriteRenderedTrack(argv[3], track, error)) {
        std::fprintf(stderr, "warpslide-render-music: %s: %s\n", argv[3], error.c_str());
        return 1;
    }
    return 0;
}
