#include "App/Assets/GameSounds.h"
#include "Engine/Audio/AudioClip.h"
#include "Support/Process.h"
#include "Support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace pelto {
namespace {

using test::LastLine;
using test::RunProcess;

// The channels averaged into one, at `frequency` (linear interpolation: the effects are tonal and well
// below the rates involved, so nothing that matters to a correlation is lost).
std::vector<double> Mono(const AudioClip& clip, int frequency) {
    const int channels = clip.channels();
    const std::vector<float>& in = clip.samples();
    std::vector<double> mono(static_cast<size_t>(clip.frames()));
    for (size_t f = 0; f < mono.size(); ++f) {
        double sum = 0;
        for (int c = 0; c < channels; ++c) {
            sum += in[f * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        }
        mono[f] = sum / channels;
    }
    if (clip.frequency() == frequency || mono.empty()) {
        return mono;
    }
    const double step = static_cast<double>(clip.frequency()) / frequency;
    const auto frames = static_cast<size_t>(static_cast<double>(mono.size() - 1) / step) + 1;
    std::vector<double> out(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double at = static_cast<double>(i) * step;
        const auto j = static_cast<size_t>(at);
        const double t = at - static_cast<double>(j);
        out[i] = j + 1 < mono.size() ? mono[j] * (1 - t) + mono[j + 1] * t : mono[j];
    }
    return out;
}

// In place, size a power of two; `inverse` leaves the result unscaled.
void Fft(std::vector<std::complex<double>>& a, bool inverse) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = 2 * std::numbers::pi / static_cast<double>(len) * (inverse ? 1 : -1);
        const std::complex<double> turn(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= turn;
            }
        }
    }
}

// The recording, ready to be correlated with any number of clips.
class Spectrum {
public:
    explicit Spectrum(std::vector<double> signal) : signal_(std::move(signal)) {
        // No start that fits a clip wraps around, so the circular correlation needs no more room.
        size_ = 1;
        while (size_ < signal_.size()) {
            size_ <<= 1;
        }
        bins_.assign(size_, 0);
        std::copy(signal_.begin(), signal_.end(), bins_.begin());
        Fft(bins_, false);
        energy_.assign(signal_.size() + 1, 0);
        for (size_t i = 0; i < signal_.size(); ++i) {
            energy_[i + 1] = energy_[i] + signal_[i] * signal_[i];
        }
    }

    size_t size() const { return signal_.size(); }

    // Normalised cross-correlation of the clip with the recording at every start that fits the clip in:
    // 1 where the recording holds the clip alone (at any volume), near 0 where it holds something else.
    std::vector<double> Correlate(const std::vector<double>& clip) const {
        if (clip.empty() || clip.size() > signal_.size()) {
            return {};
        }
        std::vector<std::complex<double>> c(size_, 0);
        std::copy(clip.begin(), clip.end(), c.begin());
        Fft(c, false);
        for (size_t i = 0; i < size_; ++i) {
            c[i] = bins_[i] * std::conj(c[i]);
        }
        Fft(c, true);
        double clipEnergy = 0;
        for (double s : clip) {
            clipEnergy += s * s;
        }
        const size_t m = clip.size();
        std::vector<double> ncc(signal_.size() - m + 1);
        for (size_t t = 0; t < ncc.size(); ++t) {
            const double window = energy_[t + m] - energy_[t];
            // A silent stretch matches nothing.
            ncc[t] =
                window > 1e-9 ? c[t].real() / static_cast<double>(size_) / std::sqrt(window * clipEnergy) : 0;
        }
        return ncc;
    }

private:
    std::vector<double> signal_;
    size_t size_ = 0;
    std::vector<std::complex<double>> bins_;
    std::vector<double> energy_; // running sum of squares
};

struct Match {
    size_t at = 0;
    double score = 0;
};

// The best match, then each further one above `threshold` at least `gap` samples from every better one.
std::vector<Match> Matches(const std::vector<double>& ncc, double threshold, size_t gap) {
    std::vector<size_t> order;
    for (size_t t = 0; t < ncc.size(); ++t) {
        if (ncc[t] >= threshold) {
            order.push_back(t);
        }
    }
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ncc[a] > ncc[b]; });
    std::vector<Match> out;
    for (size_t t : order) {
        const bool apart = std::all_of(
            out.begin(), out.end(), [&](const Match& m) { return (t > m.at ? t - m.at : m.at - t) >= gap; });
        if (apart) {
            out.push_back({t, ncc[t]});
        }
    }
    return out;
}

// The counts of the "[GameManager] knock-down N" lines (read by hand: g++ 12 warns falsely inside
// std::regex in the sanitizer build).
std::vector<int> KnockdownReports(const std::string& err) {
    static const std::string tag = "[GameManager] knock-down ";
    std::vector<int> counts;
    std::istringstream lines(err);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t at = line.find(tag);
        if (at == std::string::npos) {
            continue;
        }
        const std::string number = line.substr(at + tag.size());
        if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) {
            counts.push_back(std::stoi(number));
        }
    }
    return counts;
}

std::string EffectFor(int count) {
    return "se_scoreup_" + std::to_string(std::min(count, 10));
}

std::vector<double> EffectSamples(int count, int frequency) {
    const auto& all = GameSounds::All();
    const auto it = all.find("Sounds/SE/" + EffectFor(count));
    if (it == all.end()) {
        ADD_FAILURE() << "no clip " << EffectFor(count);
        return {};
    }
    return Mono(*it->second, frequency);
}

// Recording and effects are compared at this rate: every effect's content lies well below its
// Nyquist limit, and it halves the work of the correlations.
constexpr int kRate = 24000;
// A reported effect matches at about 0.44 to 0.71 over the music and the pins (it is never alone);
// any other place, or an effect that was not played, stays below about 0.25, except an unplayed
// count between two played together (1 and 3 of one frame sound a little like 2: about 0.33).
constexpr double kHeard = 0.38;

double Seconds(size_t samples) {
    return static_cast<double>(samples) / kRate;
}

std::string Describe(const std::vector<Match>& matches) {
    std::string out;
    for (const Match& m : matches) {
        out += " " + std::to_string(Seconds(m.at)) + "s (" + std::to_string(m.score) + ")";
    }
    return out.empty() ? " nowhere" : out;
}

// One test for the whole recording: the writer records in real time, so every run costs its full length.
TEST(SnowballSoundRecordingTest, ARecordedBotRunHoldsEachReportedKnockdownEffectOnceInReportOrder) {
    test::TempDir folder;
    const auto file = folder.path() / "run.wav";
    auto r = RunProcess(PELTO_BINARY, {"--headless", "--bot", "--summary", "--audio", "wave:" + file.string(),
                                       "--data-dir", (folder.path() / "data").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json summary = nlohmann::json::parse(LastLine(r.out));
    const std::vector<int> reports = KnockdownReports(r.err);
    ASSERT_EQ(summary["state"], "Result");
    ASSERT_FALSE(reports.empty()) << r.err;
    const int top = *std::max_element(reports.begin(), reports.end());
    EXPECT_EQ(summary["knockdowns"], top);

    const auto wave = AudioClip::LoadWav(file);
    EXPECT_EQ(wave->frequency(), 48000);
    EXPECT_EQ(wave->channels(), 2);
    // The writer runs from the device's opening to its closing; a slow machine only stretches it.
    const double sim = summary["simSeconds"].get<double>();
    const double wall = summary["wallSeconds"].get<double>();
    const double length = wave->length();
    EXPECT_GE(length, sim - 0.5);
    EXPECT_LE(length, std::max(sim, wall) + 3.0);

    // Per count 1..10 (index 0 unused): where its effect is heard, best first, and its length.
    const Spectrum spectrum(Mono(*wave, kRate));
    std::vector<std::vector<Match>> heard(11);
    std::vector<size_t> lengths(11);
    for (int count = 1; count <= 10; ++count) {
        const std::vector<double> effect = EffectSamples(count, kRate);
        lengths[count] = effect.size();
        heard[count] = Matches(spectrum.Correlate(effect), kHeard, effect.size());
    }

    // The strike chord holds the notes of two single counts (E5 and E6 of the third, B5 and B6 of the
    // seventh), so while it sounds those counts can match too. Every lower count is reported before
    // the strike, so its own effect cannot start later than the strike's frame: a match of one that
    // starts inside the chord is the chord.
    if (heard[10].size() == 1) {
        const size_t strike = heard[10][0].at;
        const size_t frame = static_cast<size_t>(0.02 * kRate);
        for (int count = 1; count < 10; ++count) {
            std::erase_if(heard[count], [&](const Match& m) {
                return m.at > strike + frame && m.at < strike + lengths[10];
            });
        }
    }

    double previous = 0;
    for (const int count : reports) {
        const int effect = std::min(count, 10);
        ASSERT_EQ(heard[effect].size(), 1u)
            << EffectFor(count) << " for knock-down " << count << " heard at" << Describe(heard[effect])
            << "; the strike at" << Describe(heard[10]);
        const double at = Seconds(heard[effect][0].at);
        // The ball rides the course for most of the run before it reaches the pins.
        EXPECT_GT(at, length / 2) << EffectFor(count);
        EXPECT_LE(at + Seconds(lengths[effect]), length + 0.01) << EffectFor(count);
        // Reports of one frame may start together; a frame is well under 20 ms.
        EXPECT_GE(at, previous - 0.02) << EffectFor(count) << " came before the last report's";
        previous = at;
    }
    EXPECT_FALSE(heard[std::min(top, 10)].empty()) << "the top count's " << EffectFor(top);

    // And the correlation tells the effects apart: the counts never reported are not heard.
    for (int count = 1; count <= 10; ++count) {
        const bool reported =
            std::any_of(reports.begin(), reports.end(), [&](int c) { return std::min(c, 10) == count; });
        if (!reported) {
            EXPECT_TRUE(heard[count].empty()) << EffectFor(count) << " heard at" << Describe(heard[count]);
        }
    }
}

} // namespace
} // namespace pelto
