// Reads what OpenAL Soft's wave backend wrote: 16-bit PCM, mixed down to mono, and measures it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ws::test {

struct Wav {
    int sampleRate = 0;
    std::vector<float> mono;  // -1..1
    int peakRaw = 0;          // the loudest 16-bit sample of any channel

    double seconds() const { return sampleRate ? static_cast<double>(mono.size()) / sampleRate : 0.0; }
    std::size_t At(double t) const { return std::min(mono.size(), static_cast<std::size_t>(std::max(0.0, t) * sampleRate)); }

    double Rms(double from, double to) const {
        const std::size_t a = At(from), b = At(to);
        if (b <= a) return 0.0;
        double sum = 0.0;
        for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(mono[i]) * mono[i];
        return std::sqrt(sum / static_cast<double>(b - a));
    }
    // Upward zero crossings a second: the pitch of a plain tone.
    double Crossings(double from, double to) const {
        const std::size_t a = At(from), b = At(to);
        int n = 0;
        for (std::size_t i = a + 1; i < b; ++i) n += mono[i - 1] < 0.0f && mono[i] >= 0.0f;
        return b > a ? n * sampleRate / static_cast<double>(b - a) : 0.0;
    }
    // The first time in [from, to] at which a 10 ms window is `ratio` times as loud as the 0.4 s before it
    // (an effect starting over music) and louder than `floor`; negative if none.
    double Rise(double from, double to, double ratio, double floor = 0.0) const {
        for (double t = from; t + 0.01 <= std::min(to, seconds()); t += 0.005)
            if (Rms(t, t + 0.01) > std::max(ratio * std::max(Rms(t - 0.4, t), 0.002), floor)) return t;
        return -1.0;
    }
    // The last time at which a 10 ms window is louder than `rms`; negative if none.
    double End(double rms) const {
        for (double t = seconds() - 0.01; t >= 0.0; t -= 0.005)
            if (Rms(t, t + 0.01) > rms) return t + 0.01;
        return -1.0;
    }
    // The first time after `from` at which a 10 ms window is louder than `rms`; negative if none.
    double Onset(double from, double rms) const {
        for (double t = from; t + 0.01 <= seconds(); t += 0.005)
            if (Rms(t, t + 0.01) > rms) return t;
        return -1.0;
    }
};

// The file's data chunk runs to the end of the file even when the header was never finished.
inline Wav ReadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    Wav wav;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return wav;
    auto u16 = [&](std::size_t at) { return static_cast<int>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8); };
    auto u32 = [&](std::size_t at) { return static_cast<uint32_t>(u16(at)) | static_cast<uint32_t>(u16(at + 2)) << 16; };
    int channels = 0, bits = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id(bytes.data() + at, 4);
        const std::size_t size = u32(at + 4);
        if (id == "fmt ") {
            channels = u16(at + 10);
            wav.sampleRate = static_cast<int>(u32(at + 12));
            bits = u16(at + 22);
        } else if (id == "data" && channels > 0 && bits == 16) {
            const std::size_t frames = (bytes.size() - at - 8) / (2 * channels);
            wav.mono.reserve(frames);
            for (std::size_t f = 0; f < frames; ++f) {
                int sum = 0;
                for (int c = 0; c < channels; ++c) {
                    const auto s = static_cast<int16_t>(u16(at + 8 + 2 * (f * channels + c)));
                    sum += s;
                    wav.peakRaw = std::max(wav.peakRaw, std::abs(static_cast<int>(s)));
                }
                wav.mono.push_back(static_cast<float>(sum) / (32768.0f * static_cast<float>(channels)));
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return wav;
}

}  // namespace ws::test
