// OpenAL Soft's wave backend as the sound device of a test: what is heard goes to a WAV file. OpenAL Soft
// reads its configuration once a process, so every test of a process writes the same file, in turn.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace ws::test {

inline const std::string& WaveFile() {
    static const std::string wav = [] {
        const std::string base = ::testing::TempDir() + "ws-openal-" + std::to_string(getpid());
        std::ofstream(base + ".conf") << "[general]\ndrivers=wave\nfrequency=44100\nchannels=stereo\nsample-type=int16\n"
                                      << "[wave]\nfile=" << base << ".wav\n";
        setenv("ALSOFT_CONF", (base + ".conf").c_str(), 1);
        std::atexit([] {  // a few megabytes a process: leave nothing behind
            const std::string files = ::testing::TempDir() + "ws-openal-" + std::to_string(getpid());
            std::remove((files + ".conf").c_str());
            std::remove((files + ".wav").c_str());
        });
        return base + ".wav";
    }();
    return wav;
}

}  // namespace ws::test
