// The synthesizer holds only the presets the tracks play, from a SoundFont cut down to them, and the
// music sounds sample for sample as it does from the whole font: each track, and tracks started one
// after another (each adding its presets to those held).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/Clips.h"
#include "platform/fluidsynth/MidiRenderer.h"
#include "platform/fluidsynth/SoundFontSubset.h"

namespace ws {
namespace {

constexpr int kRate = 44100;
const std::string kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

std::vector<float> Render(MidiRenderer& renderer, double seconds) {
    // The length is cut down to whole blocks of 1024 frames, with two floats to a frame: 4 seconds
    // give 176400 / 1024 = 172 blocks, or 352256 floats. The loop below can then fill the buffer
    // exactly, without a short last block.
    std::vector<float> out(2 * static_cast<std::size_t>(seconds * kRate / 1024) * 1024);
    for (std::size_t at = 0; at < out.size(); at += 2 * 1024) renderer.Render(out.data() + at, 1024);
    return out;
}

// The tracks in turn, a few seconds of each, then the first again, as one rendering.
std::vector<float> PlayInTurn(MidiRenderer& renderer, std::vector<int>* presetsHeld = nullptr) {
    const auto& music = content::Clips().music;
    std::vector<float> heard;
    std::string error;
    // The index runs one past the end and wraps, so with three tracks the order is 0, 1, 2, 0. The
    // same renderer serves them all, which lets presets from earlier tracks stay held.
    for (std::size_t i = 0; i <= music.size(); ++i) {
        const AudioClipPtr& track = music[i % music.size()];
        EXPECT_TRUE(renderer.Start(track->midiFile, true, track->length, error)) << error;
        const std::vector<float> piece = Render(renderer, 4.0);
        heard.insert(heard.end(), piece.begin(), piece.end());
        if (presetsHeld) presetsHeld->push_back(renderer.presetsHeld());
    }
    return heard;
}

TEST(SoundFontSubsetTest, TheMusicSoundsAsFromTheWholeFontWithAFractionOfItsPresets) {
    std::string error;
    auto cut = MidiRenderer::Create(kSoundFont, kRate, error);
    ASSERT_TRUE(cut) << error;
    // This renderer holds every preset of the font and serves as the reference for the cut one.
    auto whole = MidiRenderer::Create(kSoundFont, kRate, error, MidiRenderer::Presets::kAll);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(cut->presetsHeld(), 0) << "nothing is loaded before a track starts";
    std::vector<int> held;
    const std::vector<float> fromCut = PlayInTurn(*cut, &held);
    const std::vector<float> fromWhole = PlayInTurn(*whole);
    // The loop below indexes both renderings by the length of the first, so the test must stop
    // here if they differ.
    ASSERT_EQ(fromCut.size(), fromWhole.size());
    std::size_t differ = 0;
    // Samples are compared exactly, with no tolerance, and each mismatch adds one to the count.
    for (std::size_t i = 0; i < fromCut.size(); ++i) differ += fromCut[i] != fromWhole[i];
    EXPECT_EQ(differ, 0u) << "of " << fromCut.size() << " samples";
    // Two silent renderings would also match, so the peak shows that there was music to compare.
    float loudest = 0.0f;
    for (float s : fromCut) loudest = std::max(loudest, std::abs(s));
    EXPECT_GT(loudest, 0.1f) << "the music sounds";

    // Each track's presets join those held; the first again needs none more.
    ASSERT_EQ(held.size(), 4u);
    EXPECT_GT(held[0], 0);
    // A track may need nothing beyond what is already held, so equal counts are allowed.
    EXPECT_LE(held[0], held[1]);
    EXPECT_LE(held[1], held[2]);
    EXPECT_EQ(held[3], held[2]);
    EXPECT_LT(held[2], whole->presetsHeld() / 4) << "the whole font holds " << whole->presetsHeld();
}

TEST(SoundFontSubsetTest, AProgramTheFontLacksFallsBackToProgramZeroOfItsBank) {
    // Each pair is a bank and a program. Program 5 is in banks 0 and 8 but not among the drum
    // kits, so a lookup in the wrong bank shows in the result.
    const std::vector<PresetNumber> font{{0, 0}, {0, 5}, {8, 5}, {kDrumBank, 0}, {kDrumBank, 25}};
    const auto played = [&](std::initializer_list<std::pair<int, int>> channelPrograms, bool choosesBanks = false) {
        MidiSummary track;
        track.choosesBanks = choosesBanks;
        // Programs add up for each channel, so naming channel 9 twice gives it both 25 and 30.
        for (auto [channel, program] : channelPrograms) track.programs[channel].set(program);
        return PresetsPlayed(track, font);
    };
    using Set = std::set<PresetNumber>;
    EXPECT_EQ(played({{0, 5}}), Set({{0, 5}}));
    // Bank 0 lacks program 7, so channel 0 falls back to {0, 0}, while channel 3 finds program 5
    // as asked.
    EXPECT_EQ(played({{0, 7}, {3, 5}}), Set({{0, 0}, {0, 5}}));
    EXPECT_EQ(played({{9, 25}, {9, 30}}), Set({{kDrumBank, 0}, {kDrumBank, 25}}));
    EXPECT_EQ(played({{9, 5}}), Set({{kDrumBank, 0}})) << "the percussion channel plays drum kits only";
    // The empty optional means that no limit can be worked out, which differs from a set with no
    // presets in it.
    EXPECT_EQ(played({{0, 5}}, true), std::nullopt) << "a track that selects banks may play any preset";
}

std::string Bytes(const std::string& path) {
    std::stringstream all;
    // A file that can't be opened adds nothing to the stream and yields an empty string, which the
    // size check in the test below catches.
    all << std::ifstream(path, std::ios::binary).rdbuf();
    return all.str();
}

TEST(SoundFontSubsetTest, AFontCutShortOrNoFontAtAllIsRefusedByName) {
    // The process ID keeps test runs going on at the same time out of each other's directory.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("warpslide-sf2-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string font = Bytes(kSoundFont);
    ASSERT_GT(font.size(), 1000000u);
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"cut.sf2", font.substr(0, font.size() / 2), "is not a whole SoundFont 2 file"},
        {"text.sf2", "a SoundFont this is not", "is not a whole SoundFont 2 file"},
        {"empty.sf2", "", "is not a whole SoundFont 2 file"},
        {"riff.sf2", std::string("RIFF\x04\0\0\0sfbk", 12), "has no preset data"},
    };
    // The last case is a complete RIFF container whose size field, 4, covers just the form type
    // "sfbk". It passes as whole and is refused for what it lacks. Its length of 12 is given
    // explicitly because the literal contains zero bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before Create reads them.
        std::ofstream(path, std::ios::binary) << c.bytes;
        std::string error;
        EXPECT_FALSE(MidiRenderer::Create(path, kRate, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
    std::string error;
    // The directory has just been removed, so this path can't exist.
    EXPECT_FALSE(MidiRenderer::Create((dir / "gone.sf2").string(), kRate, error));
    EXPECT_NE(error.find("gone.sf2: it cannot be read"), std::string::npos) << error;
}

}  // namespace
}  // namespace ws
