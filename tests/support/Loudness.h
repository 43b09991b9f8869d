// Loudness as ITU-R BS.1770 measures it: each channel K-weighted (a high shelf and a high-pass), the mean
// power of 400 ms blocks a quarter apart, blocks under -70 LUFS and then under 10 LU below the mean left
// out. The meter scripts/measure-music uses the same steps.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace ws::test {

class LoudnessMeter {
public:
    LoudnessMeter(int sampleRate, int channels) : channels_(channels), hop_(static_cast<std::size_t>(sampleRate / 10)) {
        const double pi = std::acos(-1.0);
        {
            const double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
            const double k = std::tan(pi * f0 / sampleRate), vh = std::pow(10.0, gain / 20.0), vb = std::pow(vh, 0.4996667741545416);
            const double a0 = 1.0 + k / q + k * k;
            shelf_ = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
                      (1.0 - k / q + k * k) / a0};
        }
        {
            const double f0 = 38.13547087602444, q = 0.5003270373238773;
            const double k = std::tan(pi * f0 / sampleRate), a0 = 1.0 + k / q + k * k;
            high_ = {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
        }
        state_.resize(static_cast<std::size_t>(channels_));
    }

    // Interleaved frames.
    void Add(const float* frames, int count) {
        for (int f = 0; f < count; ++f) {
            double power = 0.0;
            for (int c = 0; c < channels_; ++c) {
                const double x = frames[f * channels_ + c];
                peak_ = std::max(peak_, std::abs(x));
                State& s = state_[static_cast<std::size_t>(c)];
                const double y = s.shelf.Run(shelf_, x);
                const double z = s.high.Run(high_, y);
                power += z * z;
            }
            hopSum_ += power;
            if (++inHop_ == hop_) {
                hops_.push_back(hopSum_);
                hopSum_ = 0.0;
                inHop_ = 0;
            }
        }
    }

    // Integrated loudness in LUFS; minus infinity for silence.
    double Integrated() const {
        std::vector<double> blocks;  // four hops of 100 ms each
        for (std::size_t i = 3; i < hops_.size(); ++i)
            blocks.push_back((hops_[i - 3] + hops_[i - 2] + hops_[i - 1] + hops_[i]) / static_cast<double>(4 * hop_));
        const auto mean = [&](double above) {
            double total = 0.0;
            int count = 0;
            for (double z : blocks)
                if (Lufs(z) > above) total += z, ++count;
            return count ? Lufs(total / count) : -std::numeric_limits<double>::infinity();
        };
        const double ungated = mean(-70.0);
        return std::isfinite(ungated) ? mean(ungated - 10.0) : ungated;
    }
    double peak() const { return peak_; }  // the largest sample, any channel

private:
    struct Biquad {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double Run(const std::vector<double>& c, double x) {
            const double y = c[0] * x + c[1] * x1 + c[2] * x2 - c[3] * y1 - c[4] * y2;
            x2 = x1, x1 = x, y2 = y1, y1 = y;
            return y;
        }
    };
    struct State {
        Biquad shelf, high;
    };
    static double Lufs(double power) { return power > 0.0 ? -0.691 + 10.0 * std::log10(power) : -std::numeric_limits<double>::infinity(); }

    int channels_;
    std::size_t hop_;
    std::vector<double> shelf_, high_;
    std::vector<State> state_;
    std::vector<double> hops_;  // the K-weighted power of each 100 ms, summed over its frames and channels
    double hopSum_ = 0.0;
    std::size_t inHop_ = 0;
    double peak_ = 0.0;
};

}  // namespace ws::test
