// The game's real sound bank, content/sounds.json, measured on its rendered
// samples: every sound the game names is there, none clips, all sit in one
// loudness band, one-shots start and end in silence, the loops join without a
// click, and no two names sound the same. First, the two synthesiser tools the
// bank's levels and tones rest on: levelling by loudness and the low-pass filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundSynth.h"
#include "engine/data/SceneFile.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

namespace fs = std::filesystem;

const std::string kContent = TINYVET_SOURCE_CONTENT;
constexpr double kRate = AudioClip::kSampleRate;

// The loudness band every clip sits in (SoundSynth::Loudness, dBFS). The clips
// play at their bank volumes on top of this, so music stays under the effects.
constexpr double kLoudest = -13.0;
constexpr double kQuietest = -19.0;
constexpr float kMaxPeak = 0.89f;  // -1 dBFS

// Every name the game plays or stops.
const char* const kGameSounds[] = {
    "AnyThing Place", "Back Swipe", "Bag In", "Bubble Pop", "Bag Open", "Bag Place", "Brush", "Car Horn", "Click",
    "Coin Rewarded Sound", "Coin Sound", "Crash", "Dog In", "Germs", "Hold Releasing", "Main Menu Light Traffic",
    "Next", "Open Mouth", "Paste", "Phone Pick", "Phone Ring", "Pin", "Placement", "Playbtn", "Pop Up Chime", "Plier", "Report",
    "Report Next", "SelectLevel", "Siren", "Soft Boop", "Task Complete", "Tick Pressed", "Tooth Brush Sound", "Tooth Off",
    "Tooth pulling", "Unlock Sound", "Wash", "Wrong Report", "budSound", "left grid", "right grid", "spray",
    "tool1"};

// A scene or prefab file as the engine reads it; errors collects what could not be read.
engine::Json readContent(const fs::path& path, std::string& errors) {
    std::string error;
    auto file = SceneFile::Open(path.string(), error);
    if (!file) {
        errors += error + "\n";
        return {};
    }
    return file->root();
}

// Clip names that scene data plays with "loop": the bank entries and scene audio sources.
void collectLoops(const engine::Json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        if (j.contains("clip") && j["clip"].is_string() && j.value("loop", false))
            out.insert(j["clip"].get<std::string>());
        for (auto& [k, v] : j.items()) collectLoops(v, out);
    } else if (j.is_array()) {
        for (auto& v : j) collectLoops(v, out);
    }
}

float peakOf(const std::vector<float>& s, std::size_t a = 0, std::size_t b = SIZE_MAX) {
    float p = 0;
    for (std::size_t i = a; i < std::min(b, s.size()); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

double db(double x) { return 20 * std::log10(std::max(x, 1e-6)); }

std::size_t ms(double m) { return static_cast<std::size_t>(m * kRate / 1000); }

double rmsOf(const std::vector<float>& s, std::size_t a, std::size_t b) {
    double e = 0;
    for (std::size_t i = a; i < b; ++i) e += double(s[i]) * s[i];
    return b > a ? std::sqrt(e / double(b - a)) : 0.0;
}

// The RMS of the loudest 5 ms.
double loudest5ms(const std::vector<float>& s) {
    double best = 1e-9;
    for (std::size_t a = 0; a + ms(5) <= s.size(); a += ms(1)) best = std::max(best, rmsOf(s, a, a + ms(5)));
    return best;
}

// Plain RMS over the part of the clip that sounds (above -40 dB of its peak, in 10 ms steps).
double soundingRms(const std::vector<float>& s) {
    const std::size_t step = static_cast<std::size_t>(kRate / 100);
    const double floor = peakOf(s) * 0.01;
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t a = 0; a + step <= s.size(); a += step) {
        double e = 0;
        for (std::size_t i = a; i < a + step; ++i) e += double(s[i]) * s[i];
        if (std::sqrt(e / double(step)) < floor) continue;
        sum += e;
        n += step;
    }
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> w = std::polar(1.0, -2 * std::numbers::pi / double(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> u = 1;
            for (std::size_t k = 0; k < len / 2; ++k, u *= w) {
                auto x = a[i + k], y = a[i + k + len / 2] * u;
                a[i + k] = x + y;
                a[i + k + len / 2] = x - y;
            }
        }
    }
}

// What a clip sounds like, coarsely: band levels (dB, 1/3 octave from 100 Hz) over
// kSlots equal slices of its length. Two clips that differ only by their noise
// seed or by a hair of pitch or timing have nearly the same fingerprint.
constexpr int kSlots = 24, kBands = 21;
struct Fingerprint {
    std::vector<double> cells;  // kSlots * kBands
    double seconds = 0;
};

Fingerprint fingerprintOf(const std::vector<float>& s) {
    constexpr std::size_t kFrame = 2048, kHop = 512;
    std::vector<std::vector<double>> frames;
    std::vector<std::complex<double>> buf(kFrame);
    for (std::size_t a = 0; a == 0 || a + kFrame <= s.size(); a += kHop) {
        for (std::size_t i = 0; i < kFrame; ++i) {
            double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / kFrame);
            buf[i] = a + i < s.size() ? w * s[a + i] : 0.0;
        }
        fft(buf);
        std::vector<double> bands(kBands, 0.0);
        for (std::size_t k = 1; k < kFrame / 2; ++k) {
            double hz = double(k) * kRate / kFrame;
            int b = static_cast<int>(std::floor(3 * std::log2(hz / 100)));
            if (b >= 0 && b < kBands) bands[b] += std::norm(buf[k]);
        }
        frames.push_back(bands);
        if (a + kFrame >= s.size()) break;
    }
    Fingerprint f;
    f.seconds = double(s.size()) / kRate;
    f.cells.assign(kSlots * kBands, 0.0);
    double top = 1e-12;
    for (int slot = 0; slot < kSlots; ++slot) {
        std::size_t a = frames.size() * slot / kSlots, b = std::max(a + 1, frames.size() * (slot + 1) / kSlots);
        for (std::size_t fi = a; fi < std::min(b, frames.size()); ++fi)
            for (int k = 0; k < kBands; ++k) f.cells[slot * kBands + k] += frames[fi][k] / double(b - a);
    }
    for (double c : f.cells) top = std::max(top, c);
    for (double& c : f.cells) c = std::max(10 * std::log10(c / top + 1e-12), -60.0);
    return f;
}

// The centre of a clip's spectrum, Hz: where the ear hears it bright or dark.
double centroidOf(const std::vector<float>& s) {
    constexpr std::size_t kFrame = 2048;
    std::vector<std::complex<double>> buf(kFrame);
    double moment = 0, all = 1e-12;
    for (std::size_t a = 0; a < s.size(); a += kFrame) {
        for (std::size_t i = 0; i < kFrame; ++i) buf[i] = a + i < s.size() ? s[a + i] : 0.0f;
        fft(buf);
        for (std::size_t k = 1; k < kFrame / 2; ++k) {
            double e = std::norm(buf[k]);
            all += e;
            moment += e * double(k) * kRate / kFrame;
        }
    }
    return moment / all;
}

// How far apart two clips sound, in dB: the mean difference of their fingerprints
// over the cells where either is within 40 dB of its loudest, plus a length
// mismatch (a clip twice as long as another is 20 dB away from it).
constexpr double kFloorDb = -40;
double distance(const Fingerprint& a, const Fingerprint& b) {
    double sum = 0;
    int n = 0;
    for (std::size_t i = 0; i < a.cells.size(); ++i) {
        double x = std::max(a.cells[i], kFloorDb), y = std::max(b.cells[i], kFloorDb);
        if (x <= kFloorDb && y <= kFloorDb) continue;
        sum += std::fabs(x - y);
        ++n;
    }
    return (n ? sum / n : 0.0) + 20 * std::fabs(std::log2(a.seconds / b.seconds));
}

class SoundLevelTest : public EngineTest {
protected:
    std::vector<float> Render(const std::string& recipe) {
        std::string error;
        SoundBank b;
        if (!b.LoadText("{\"S\": " + recipe + "}", "test.json", error)) {
            ADD_FAILURE() << recipe << ": " << error;
            return {};
        }
        return b.Find("S")->samples();
    }
    std::string Error(const std::string& recipe) {
        std::string error;
        SoundBank b;
        EXPECT_FALSE(b.LoadText("{\"S\": " + recipe + "}", "test.json", error)) << recipe << " loaded";
        return error;
    }
};

// Upward zero crossings per second.
double crossingRate(const std::vector<float>& s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0) ++n;
    return n / (double(s.size()) / kRate);
}

TEST_F(SoundLevelTest, LoudnessFollowsTheEar) {
    auto tone = [](double hz, double amplitude) {
        std::vector<float> s(static_cast<std::size_t>(kRate));
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / kRate));
        return s;
    };
    const double k1000 = SoundSynth::Loudness(tone(1000, 1));
    EXPECT_NEAR(k1000, -2.3, 0.3) << "a full-scale 1 kHz sine";
    EXPECT_NEAR(SoundSynth::Loudness(tone(1000, 0.1)), k1000 - 20, 0.01) << "a tenth of the level is 20 dB down";
    EXPECT_NEAR(SoundSynth::Loudness(tone(4000, 1)) - k1000, 3.5, 1.0) << "the ear is keener on the treble";
    EXPECT_LT(SoundSynth::Loudness(tone(25, 1)), k1000 - 6) << "and deaf to the deepest bass";
    EXPECT_LE(SoundSynth::Loudness(std::vector<float>(4410, 0.0f)), -100);
    // A blip shorter than the window sounds softer than the same level held.
    std::vector<float> blip = tone(1000, 1);
    blip.resize(static_cast<std::size_t>(0.025 * kRate));
    EXPECT_NEAR(SoundSynth::Loudness(blip) - k1000, 10 * std::log10(0.25), 0.3);
}

TEST_F(SoundLevelTest, SoundsOfAnyShapeComeOutEquallyLoud) {
    const char* shapes[] = {
        R"({"freq": 440, "dur": 1})",
        R"({"wave": "noise", "dur": 0.5})",
        R"({"wave": "square", "pattern": "C4:0.1 E4:0.1 G4:0.3", "env": {"d": 0.1, "s": 0.2}})",
        R"([{"freq": 110, "dur": 0.8}, {"wave": "saw", "freq": 1320, "dur": 0.3, "volume": 0.2, "start": 0.4}])",
        R"({"from": 1200, "to": 400, "dur": 0.15, "env": {"a": 0.002, "d": 0.14, "s": 0}})",
    };
    for (const char* shape : shapes) {
        for (double target : {-24.0, -18.0}) {
            auto s = Render(std::string(R"({"loudness": )") + std::to_string(target) + R"(, "layers": )" + shape + "}");
            EXPECT_NEAR(SoundSynth::Loudness(s), target, 0.6) << shape;
            EXPECT_LE(peakOf(s), SoundSynth::kPeak + 1e-4f) << shape;
            EXPECT_EQ(s.front(), 0.0f) << shape;
            EXPECT_EQ(s.back(), 0.0f) << shape;
        }
    }
    // A target a short tick cannot reach without clipping stops at the peak.
    auto tick = Render(R"({"loudness": -3, "layers": {"freq": 2000, "dur": 0.03}})");
    EXPECT_NEAR(peakOf(tick), SoundSynth::kPeak, 1e-3);
    EXPECT_LT(SoundSynth::Loudness(tick), -6);
    // Without a target the clip is peak-normalised as before, and silence stays silent.
    EXPECT_NEAR(peakOf(Render(R"({"layers": {"freq": 440, "dur": 0.2, "volume": 0.1}})")), SoundSynth::kPeak, 1e-3);
    EXPECT_EQ(peakOf(Render(R"({"loudness": -20, "layers": {"freq": 440, "dur": 0.2, "volume": 0}})")), 0.0f);
}

TEST_F(SoundLevelTest, LowPassRoundsOffTheWave) {
    // White noise through a 1 kHz corner crosses zero about as often as a 1 kHz tone.
    double open = crossingRate(Render(R"({"wave": "noise", "dur": 0.5})"));
    double filtered = crossingRate(Render(R"({"wave": "noise", "dur": 0.5, "lowpass": 1000})"));
    EXPECT_GT(open, 8000);
    EXPECT_NEAR(filtered, 1000, 400);
    // A square wave with its harmonics taken off is nearly a sine: same pitch, sine's rms/peak.
    auto square = Render(R"({"wave": "square", "freq": 220, "dur": 1, "lowpass": 300})");
    EXPECT_NEAR(crossingRate(square), 220, 5);
    double rms = rmsOf(square, ms(100), ms(900));
    EXPECT_NEAR(rms / peakOf(square), 0.72, 0.04);
    // Only the layer that asks is filtered.
    auto mixed = Render(R"([{"wave": "noise", "dur": 0.5, "lowpass": 500}, {"freq": 5000, "dur": 0.5, "volume": 0.5}])");
    EXPECT_GT(crossingRate(mixed), 4000) << "the unfiltered 5 kHz layer is still there";
}

TEST_F(SoundLevelTest, MistakesInTheNewKeysAreNamed) {
    struct Case {
        const char* recipe;
        const char* says;
    };
    const Case cases[] = {
        {R"({"loudness": -20})", "\"layers\" is missing"},
        {R"({"loudness": 3, "layers": {"freq": 440, "dur": 0.1}})", "\"loudness\" must be a number >= -60 and <= 0"},
        {R"({"loudness": "loud", "layers": {"freq": 440, "dur": 0.1}})", "\"loudness\" must be a number"},
        {R"({"layers": {"freq": 440, "dur": 0.1}, "volume": 1})", "\"volume\" is not a known key"},
        {R"({"layers": []})", "non-empty list of layers"},
        {R"({"layers": [{"freq": 440, "dur": 0.1}, {"freq": 440}]})", "layer 2: \"dur\" is missing"},
        {R"({"freq": 440, "dur": 0.1, "lowpass": 0})", "\"lowpass\" must be a number > 0"},
        {R"({"freq": 440, "dur": 0.1, "lowpass": 30000})", "\"lowpass\" must be a number > 0 and <= 20000"},
        {R"({"notes": [{"freq": 440, "dur": 0.1, "lowpass": 500}]})", "note 1: \"lowpass\" is not a known key"},
    };
    for (const Case& c : cases) {
        std::string error = Error(c.recipe);
        EXPECT_NE(error.find(c.says), std::string::npos) << c.recipe << ": " << error;
        EXPECT_EQ(error.rfind("test.json: \"S\": ", 0), 0u) << error;
    }
}

class SoundBankContentTest : public EngineTest {
protected:
    static void SetUpTestSuite() {
        bank = std::make_unique<SoundBank>();
        std::string error;
        loaded = bank->Load(kContent + "/sounds.json", error);
        loadError = error;
        collectLoops(readContent(kContent + "/prefabs/AudioManager.json", contentErrors), loops);
        for (auto& e : fs::directory_iterator(kContent + "/scenes"))
            if (e.path().extension() == ".json") collectLoops(readContent(e.path(), contentErrors), loops);
        engine::Json prefab = readContent(kContent + "/prefabs/AudioManager.json", contentErrors);
        const Json& sounds = prefab["components"][0]["sounds"];
        if (sounds.size() > 17) music = {sounds[0]["clip"].get<std::string>(), sounds[17]["clip"].get<std::string>()};
    }
    static void TearDownTestSuite() { bank.reset(); }
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(loaded) << loadError;
    }
    static const std::vector<float>& samples(const std::string& name) { return bank->Find(name)->samples(); }

    static inline std::unique_ptr<SoundBank> bank;
    static inline bool loaded = false;
    static inline std::string loadError;
    static inline std::set<std::string> loops;
    static inline std::vector<std::string> music;
    static inline std::string contentErrors;  // scene files that could not be read for their loops
};

TEST_F(SoundBankContentTest, EveryNameTheGameUsesRenders) {
    EXPECT_EQ(contentErrors, "");
    for (const char* n : kGameSounds) {
        const AudioClip* c = bank->Find(n);
        ASSERT_NE(c, nullptr) << "no \"" << n << "\" in sounds.json";
        EXPECT_GT(c->length(), 0.03f) << n;
        EXPECT_GT(c->peak(), 0.05f) << n << " is silent";
    }
    ASSERT_EQ(music.size(), 2u) << "the bank prefab has fewer than 18 entries";
    for (const std::string& m : music) EXPECT_TRUE(loops.count(m)) << m << " is music and must loop";
}

TEST_F(SoundBankContentTest, NothingClipsOrShrillsAndEverythingIsAboutEquallyLoud) {
    std::string loudest, quietest;
    double hi = -1e9, lo = 1e9;
    std::printf("%-24s %7s %9s %9s %7s %7s\n", "sound", "peak", "loudness", "rms", "length", "centre");
    for (const std::string& n : bank->Names()) {
        const auto& s = samples(n);
        float peak = peakOf(s);
        double loud = SoundSynth::Loudness(s);
        std::printf("%-24s %7.3f %9.1f %9.1f %7.2f %7.0f\n", n.c_str(), peak, loud, db(soundingRms(s)),
                    double(s.size()) / kRate, centroidOf(s));
        EXPECT_LE(peak, kMaxPeak) << n;
        EXPECT_LT(centroidOf(s), 3000) << n << " is shrill";
        EXPECT_GE(loud, kQuietest) << n << " is too quiet next to the rest";
        EXPECT_LE(loud, kLoudest) << n << " is too loud next to the rest";
        if (loud > hi) hi = loud, loudest = n;
        if (loud < lo) lo = loud, quietest = n;
    }
    std::printf("loudest: %s (%.1f dB), quietest: %s (%.1f dB)\n", loudest.c_str(), hi, quietest.c_str(), lo);
}

TEST_F(SoundBankContentTest, OneShotsStartAndEndInSilence) {
    // A one-shot fades in rather than jumps in, and its last note has released
    // before the clip ends: its first millisecond stays well under its peak and
    // its last 5 ms are at least 20 dB under its loudest 5 ms.
    for (const std::string& n : bank->Names()) {
        if (loops.count(n)) continue;
        const auto& s = samples(n);
        float peak = peakOf(s);
        EXPECT_LE(peakOf(s, 0, ms(1)), 0.3f * peak) << n << " starts with a jump";
        double tail = rmsOf(s, s.size() - ms(5), s.size()) / loudest5ms(s);
        EXPECT_LE(tail, 0.1) << n << " is cut off at its end (last 5 ms at " << db(tail) << " dB)";
    }
}

TEST_F(SoundBankContentTest, LoopsJoinWithoutAClick) {
    // Played round, the end runs into the start. The clip's edges are ramps to
    // silence, so the join itself is no step at all; what could still click is a
    // sound cut off by that ramp. So every loop has gone quiet in the 10 ms before
    // the final ramp, and starts again from silence as any note does.
    for (const std::string& n : loops) {
        ASSERT_NE(bank->Find(n), nullptr) << n;
        const auto& s = samples(n);
        std::vector<float> steps;
        for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
        std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
        float usual = steps[steps.size() / 2];
        float join = std::fabs(s.front() - s.back());
        const std::size_t fade = ms(5);
        double before = rmsOf(s, s.size() - fade - ms(10), s.size() - fade) / loudest5ms(s);
        double after = rmsOf(s, 0, ms(1)) / loudest5ms(s);
        bool isMusic = std::find(music.begin(), music.end(), n) != music.end();
        std::printf("%-24s join step %.5f (median step %.5f), before the join %6.1f dB, after %6.1f dB%s\n", n.c_str(),
                    join, usual, db(before), db(after), isMusic ? "  (music)" : "");
        EXPECT_LE(join, usual) << n;
        EXPECT_LE(before, 0.05) << n << " is still sounding when it wraps round (" << db(before) << " dB)";
        EXPECT_LE(after, 0.1) << n << " starts with a jump";
    }
}

TEST_F(SoundBankContentTest, NoTwoNamesSoundTheSame) {
    // Below this the two differ by a seed of noise or a hair of pitch or timing.
    constexpr double kSameDb = 5;
    std::vector<std::string> names = bank->Names();
    std::vector<Fingerprint> prints;
    for (const auto& n : names) prints.push_back(fingerprintOf(samples(n)));
    std::vector<std::pair<double, std::string>> pairs;
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            double d = distance(prints[i], prints[j]);
            EXPECT_GT(d, kSameDb) << "\"" << names[i] << "\" and \"" << names[j] << "\" sound the same";
            pairs.push_back({d, "\"" + names[i] + "\" and \"" + names[j] + "\""});
        }
    std::sort(pairs.begin(), pairs.end());
    std::printf("closest pairs:\n");
    for (std::size_t k = 0; k < std::min<std::size_t>(5, pairs.size()); ++k)
        std::printf("  %5.1f dB apart: %s\n", pairs[k].first, pairs[k].second.c_str());
}

}  // namespace

TEST_F(SoundBankContentTest, MusicPlaysAMinuteBeforeItRepeats) {
    // A child hears the same scene's music for minutes: each mood's loop is at
    // least a minute long, and it is not one short phrase said over and over
    // (each quarter of it differs from the first).
    ASSERT_EQ(music.size(), 2u);
    for (const std::string& m : music) {
        const AudioClip* c = bank->Find(m);
        ASSERT_NE(c, nullptr) << m;
        EXPECT_GE(c->length(), 60.0f) << m << " repeats after " << c->length() << " s";
        const auto& s = samples(m);
        const std::size_t quarter = s.size() / 4;
        for (std::size_t q = 1; q < 4; ++q) {
            double diff = 0, ref = 0;
            for (std::size_t i = 0; i < quarter; ++i) {
                double d = s[i] - s[q * quarter + i];
                diff += d * d;
                ref += static_cast<double>(s[i]) * s[i];
            }
            EXPECT_GT(diff / ref, 0.05) << m << ": quarter " << q + 1 << " is the first one again";
        }
    }
}
