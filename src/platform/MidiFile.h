// A Standard MIDI File read through before the synthesizer sees it: its tracks must be whole and end,
// and it must hold notes within a length a track can have, or the music would never start (or never
// stop rendering). What it says about a file is for the one warning that says why no music plays.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

namespace ws {

struct MidiSummary {
    int tracks = 0;
    int notes = 0;
    double firstNote = 0.0;  // seconds from the start to the first note heard
    double length = 0.0;     // seconds from the start to the last track's end
    // The programs each channel selects, program 0 among them for a channel that sounds before it has
    // selected one: the instruments the track may play.
    std::array<std::bitset<128>, 16> programs{};
    // A bank select or a system-exclusive message: the track may reach instruments by other ways.
    bool choosesBanks = false;
};

// The longest track the game plays; anything longer is taken for a broken file.
inline constexpr double kLongestTrack = 3600.0;

// True, with `summary` filled, when `bytes` is a Standard MIDI File whose every track is whole, ends
// with its end-of-track mark, and which holds a note within its length of 0 to kLongestTrack seconds.
// False, with `error` saying what is wrong ("track 2 is cut short: ..."), otherwise.
bool ReadMidi(std::string_view bytes, MidiSummary& summary, std::string& error);

}  // namespace ws
