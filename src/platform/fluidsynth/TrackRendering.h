// Renders a looping MIDI track into the file the game plays it from (RenderedTrack), as the synthesizer
// would play it live: the first time through from silence, then round and round with the last bar's
// tails and the reverb ringing into the first. The build runs it on the shipped tracks.
#pragma once

#include <string>

#include "platform/RenderedTrack.h"

namespace ws {

// How the intro and the loop are cut from three times through the track.
struct TrackCut {
    // The first time through differs from the later ones only while the tails of the end ring into the
    // start; after this long the intro gives way to the second time through.
    double introSeconds = 8.0;
    // Each join fades from what the synthesizer played on to what the file goes on with over this many
    // frames, so no join clicks even where two times through differ by a sample or two.
    int joinFrames = 2048;
};

// False, with `error` set, when the track or the SoundFont cannot be played or the track is too short
// to cut; `out` then holds nothing useful.
bool RenderLoopedTrack(const std::string& midiFile, const std::string& soundFont, int sampleRate, RenderedTrackData& out, std::string& error,
                       TrackCut cut = {});

}  // namespace ws
