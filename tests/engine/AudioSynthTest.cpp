// The sound synthesiser: what a recipe sounds like, measured on its samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundSynth.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// A double, so that turning times into sample positions is not rounded to float.
constexpr double kRate = AudioClip::kSampleRate;

class AudioSynthTest : public EngineTest {
protected:
    // The samples of one sound written as its recipe.
    std::vector<float> Render(const std::string& recipe) {
        std::string error;
        SoundBank bank;
        // The recipe becomes the only entry of a bank, so it passes through the same loading as a
        // real sound file. It may be one object or an array of layers.
        if (!bank.LoadText("{\"S\": " + recipe + "}", "test.json", error)) {
            // ASSERT macros cannot be used here, because they return nothing and this method
            // returns a vector.
            ADD_FAILURE() << "recipe " << recipe << " did not load: " << error;
            return {};
        }
        // The samples are copied into the return value before the local bank goes away.
        return bank.Find("S")->samples();
    }
};

double seconds(const std::vector<float>& s) { return static_cast<double>(s.size()) / kRate; }

// Rounds down to a whole sample: 0.001 s is 44.1 samples and gives 44.
std::size_t at(double t) { return static_cast<std::size_t>(t * kRate); }

// Upward zero crossings per second in [t0, t1).
double crossingRate(const std::vector<float>& s, double t0, double t1) {
    std::size_t a = at(t0), b = std::min(at(t1), s.size());
    int n = 0;
    // Starts one past the window's first sample because each step looks back at the one before.
    // Zero counts as not negative, so a wave passing exactly through zero is counted once. Each
    // crossing weighs 1 / (t1 - t0): in a 0.1 s window the result moves in steps of 10.
    for (std::size_t i = a + 1; i < b; ++i)
        if (s[i - 1] < 0 && s[i] >= 0) ++n;
    return n / (t1 - t0);
}

double rms(const std::vector<float>& s, double t0, double t1) {
    // The window must hold at least one sample of the clip, since the sum is divided by their
    // number.
    std::size_t a = at(t0), b = std::min(at(t1), s.size());
    double sum = 0;
    for (std::size_t i = a; i < b; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(b - a));
}

float peakOf(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

// The strongest normalised autocorrelation over lags 20..1000 of [t0, t0 + 0.1 s).
double bestSelfSimilarity(const std::vector<float>& s, double t0) {
    // The clip must reach 1000 samples past the end of the 0.1 s window, because the shifted copy
    // is read there.
    std::size_t a = at(t0), n = at(0.1);
    double best = 0;
    // These lags are periods from about 2205 Hz down to 44 Hz. Very short lags are left out, as a
    // smooth sound resembles itself when hardly shifted.
    for (std::size_t lag = 20; lag <= 1000; ++lag) {
        double xy = 0, xx = 0, yy = 0;
        for (std::size_t i = a; i < a + n; ++i) {
            xy += double(s[i]) * s[i + lag];
            xx += double(s[i]) * s[i];
            yy += double(s[i + lag]) * s[i + lag];
        }
        // Dividing by both energies takes out the loudness: a shift by a whole period gives nearly
        // 1 and unrelated samples give about 0.
        best = std::max(best, xy / std::sqrt(xx * yy));
    }
    return best;
}

TEST_F(AudioSynthTest, ClipLengthFollowsTheRecipe) {
    struct Case {
        const char* recipe;
        double seconds;
    };
    // Layers last until the latest end: 0.6 + 0.1 = 0.7. Notes without a length take dur: 0.1 +
    // 0.1 + 0.3 = 0.5. Groups nest and rests count: (2 * 0.05 + 0.1) * 2 = 0.4, and repeat 2
    // doubles that to 0.8.
    const Case cases[] = {
        {R"({"freq": 440, "dur": 0.5})", 0.5},
        {R"({"freq": 440, "dur": 0.2, "repeat": 3})", 0.6},
        {R"({"freq": 440, "dur": 0.2, "start": 0.3})", 0.5},
        {R"([{"freq": 440, "dur": 0.2}, {"freq": 660, "dur": 0.1, "start": 0.6}])", 0.7},
        {R"({"pattern": "C5:0.1 E5:0.1 G5:0.2"})", 0.4},
        {R"({"pattern": "C5 E5 G5:0.3", "dur": 0.1})", 0.5},
        {R"({"pattern": "(A4:0.1 _:0.1)*3 C5:0.2"})", 0.8},
        {R"({"pattern": "((A4:0.05)*2 _:0.1)*2", "repeat": 2})", 0.8},
        {R"({"pattern": "600>900:0.25*2"})", 0.5},
        {R"({"notes": [{"freq": "A4", "dur": 0.1}, {"rest": 0.2}, {"freq": "C5"}], "dur": 0.3})", 0.6},
        {R"({"wave": "noise", "dur": 0.25})", 0.25},
    };
    for (const Case& c : cases) {
        auto s = Render(c.recipe);
        EXPECT_NEAR(seconds(s), c.seconds, 1.0 / kRate) << c.recipe << ": expected " << c.seconds << " s, got "
                                                        << seconds(s);
    }
}

TEST_F(AudioSynthTest, EveryWaveHasItsPitchAndShape) {
    // rms / peak tells the shapes apart: square ≈ 1, sine ≈ 0.71, triangle and saw ≈ 0.58.
    struct Case {
        const char* wave;
        double crest;
    };
    // The square is set to 0.95 so that the tolerance of 0.05 reaches up to the ideal 1 and leaves
    // room for softened edges.
    const Case cases[] = {{"sine", 0.707}, {"square", 0.95}, {"triangle", 0.577}, {"saw", 0.577}};
    for (const Case& c : cases) {
        auto s = Render(std::string(R"({"freq": 440, "dur": 1, "wave": ")") + c.wave + "\"}");
        ASSERT_EQ(s.size(), at(1.0));
        // The first and last 0.05 s are left out, so fades at the ends do not weigh on the
        // measure.
        double rate = crossingRate(s, 0.05, 0.95);
        EXPECT_NEAR(rate, 440, 440 * 0.02) << c.wave << ": expected about 440 crossings a second, got " << rate;
        float peak = peakOf(s);
        EXPECT_GE(peak, 0.6f) << c.wave << ": peak " << peak;
        EXPECT_LE(peak, SoundSynth::kPeak + 1e-4f) << c.wave << ": peak " << peak;
        double crest = rms(s, 0.05, 0.95) / peak;
        EXPECT_NEAR(crest, c.crest, 0.05) << c.wave << ": expected rms/peak " << c.crest << ", got " << crest;
    }
}

TEST_F(AudioSynthTest, NoteNamesAreTunedToA440) {
    struct Case {
        const char* name;
        double hz;
    };
    // Each semitone is a factor of 2^(1/12) from A4: C#5 is 4 above, 440 * 2^(4/12) = 554.365, and
    // Bb3 is 11 below, giving 233.082. The octave number changes at C, so C4 lies below A4.
    const Case good[] = {{"A4", 440}, {"A5", 880}, {"A3", 220}, {"C4", 261.626}, {"C#5", 554.365}, {"Bb3", 233.082},
                         {"E6", 1318.51}, {"B0", 30.868}};
    for (const Case& c : good) {
        double hz = 0;
        EXPECT_TRUE(SoundSynth::NoteFrequency(c.name, hz)) << c.name;
        EXPECT_NEAR(hz, c.hz, 0.01) << c.name << ": expected " << c.hz << " Hz, got " << hz;
    }
    // A name is an upper-case letter from A to G, perhaps an accidental, then a single octave
    // digit, and nothing else. Each entry breaks that somewhere.
    for (const char* bad : {"H4", "A", "a4", "A10", "A#", "4", "Ab-1", "A 4", ""}) {
        double hz = 0;
        EXPECT_FALSE(SoundSynth::NoteFrequency(bad, hz)) << "\"" << bad << "\" read as " << hz << " Hz";
    }
    // And in a recipe: an octave up doubles the crossings.
    auto s = Render(R"({"pattern": "A4:0.5 A5:0.5"})");
    EXPECT_NEAR(crossingRate(s, 0.05, 0.45), 440, 10);
    EXPECT_NEAR(crossingRate(s, 0.55, 0.95), 880, 15);
}

TEST_F(AudioSynthTest, NoiseIsNotPeriodic) {
    auto noise = Render(R"({"wave": "noise", "dur": 0.5})");
    auto tone = Render(R"({"wave": "square", "freq": 440, "dur": 0.5})");
    // The measure sees a period where there is one...
    EXPECT_GT(bestSelfSimilarity(tone, 0.1), 0.95);
    // ...and none in noise.
    double n = bestSelfSimilarity(noise, 0.1);
    EXPECT_LT(n, 0.2) << "white noise repeats itself: best correlation " << n;
}

TEST_F(AudioSynthTest, NoiseRateMakesItDarker) {
    auto white = Render(R"({"wave": "noise", "dur": 0.5})");
    auto dark = Render(R"({"wave": "noise", "freq": 500, "dur": 0.5})");
    // Independent values go from negative to positive one time in four: about 11000 crossings a
    // second at the full rate and about 125 at 500 new values a second. The limits below leave
    // wide room around both.
    double w = crossingRate(white, 0.05, 0.45), d = crossingRate(dark, 0.05, 0.45);
    EXPECT_GT(w, 5000) << "white noise crossings a second";
    EXPECT_LT(d, 500) << "noise taking 500 new values a second cannot cross more often";
    EXPECT_GT(d, 50);
}

TEST_F(AudioSynthTest, SweepRisesAndFalls) {
    auto up = Render(R"({"from": 300, "to": 1200, "dur": 1})");
    double first = crossingRate(up, 0.02, 0.2), last = crossingRate(up, 0.8, 0.98);
    // The sweep moves by equal ratios, 300 * 4^t, read at the middle of each window: about 349 Hz
    // at 0.11 s and 1030 Hz at 0.89 s. A straight-line sweep would give 399 and 1101, outside both
    // tolerances.
    EXPECT_NEAR(first, 300 * std::pow(4.0, 0.11), 30) << "start of the sweep";
    EXPECT_NEAR(last, 300 * std::pow(4.0, 0.89), 60) << "end of the sweep";
    double prev = 0;
    for (int k = 0; k < 9; ++k) {
        double t = 0.05 + 0.1 * k;
        double r = crossingRate(up, t, t + 0.1);
        EXPECT_GT(r, prev) << "crossing rate must rise through the sweep, at " << t << " s";
        prev = r;
    }
    auto siren = Render(R"({"wave": "saw", "pattern": "(650>1250:0.5 1250>650:0.5)*2"})");
    // One wail is 0.5 s up and 0.5 s down, so the pitch is lowest at 0 and 1 s and highest at 0.5
    // and 1.5 s.
    EXPECT_LT(crossingRate(siren, 0.0, 0.1), crossingRate(siren, 0.4, 0.5));
    EXPECT_GT(crossingRate(siren, 0.5, 0.6), crossingRate(siren, 0.9, 1.0));
    EXPECT_LT(crossingRate(siren, 1.0, 1.1), crossingRate(siren, 1.4, 1.5)) << "the second wail";
}

TEST_F(AudioSynthTest, VibratoWobblesThePitch) {
    auto plain = Render(R"({"freq": 440, "dur": 1})");
    auto wobbly = Render(R"({"freq": 440, "dur": 1, "vibrato": {"rate": 5, "depth": 2}})");
    auto spread = [](const std::vector<float>& s) {
        double lo = 1e9, hi = 0;
        // A vibrato of 5 a second has a period of 0.2 s, so windows of 0.05 s catch its highs and
        // lows apart. One crossing is worth 20 a second in so short a window, hence the 45 allowed
        // for a steady tone. Averaging within a window narrows the wobble, so 80 is asked and not
        // the full 102.
        for (int k = 0; k < 17; ++k) {
            double t = 0.05 + 0.05 * k;
            double r = crossingRate(s, t, t + 0.05);
            lo = std::min(lo, r), hi = std::max(hi, r);
        }
        return hi - lo;
    };
    EXPECT_LT(spread(plain), 45) << "a steady tone";
    EXPECT_GT(spread(wobbly), 80) << "two semitones of vibrato span about 392..494 Hz";
}

TEST_F(AudioSynthTest, ClipsStartAndEndInSilence) {
    // Two recipes ask for no attack and no release, so there the silence at both ends must come
    // from the synthesiser's own fade and not from the envelope.
    const char* recipes[] = {
        R"({"wave": "square", "freq": 440, "dur": 0.3, "env": {"a": 0, "r": 0}})",
        R"({"wave": "saw", "from": 200, "to": 800, "dur": 0.2})",
        R"({"wave": "noise", "dur": 0.1, "env": {"a": 0, "r": 0}})",
        R"({"wave": "square", "freq": 1800, "dur": 0.03, "env": {"a": 0.001, "r": 0.02}})",
    };
    for (const char* r : recipes) {
        auto s = Render(r);
        ASSERT_GT(s.size(), 100u) << r;
        EXPECT_EQ(s.front(), 0.0f) << r << ": first sample";
        EXPECT_EQ(s.back(), 0.0f) << r << ": last sample";
        // The fade is a ramp, not a step: the first millisecond stays well under the peak.
        for (std::size_t i = 0; i < at(0.001); ++i) {
            // The limit grows by one sample's share of the fade: sample i may reach (i + 1) / fade
            // length of the peak. The same limit is applied counting back from the end.
            float limit = SoundSynth::kPeak * float(i + 1) / float(at(SoundSynth::kFadeSeconds)) + 1e-4f;
            ASSERT_LE(std::fabs(s[i]), limit) << r << ": sample " << i << " jumps in";
            ASSERT_LE(std::fabs(s[s.size() - 1 - i]), limit) << r << ": sample " << i << " from the end jumps out";
        }
    }
}

TEST_F(AudioSynthTest, EnvelopeShapesTheLevel) {
    // 0.2 s attack, 0.2 s decay to half, hold, 0.2 s release.
    auto s = Render(R"({"wave": "square", "freq": 1000, "dur": 1, "env": {"a": 0.2, "d": 0.2, "s": 0.5, "r": 0.2}})");
    float peak = peakOf(s);
    // The rms of a square wave equals its height, so over 20 ms, which is 20 cycles here, this
    // reads the envelope directly as a share of the peak.
    auto level = [&](double t) { return rms(s, t - 0.01, t + 0.01) / peak; };
    EXPECT_NEAR(level(0.1), 0.5, 0.08) << "halfway up the attack";
    EXPECT_NEAR(level(0.2), 1.0, 0.08) << "top of the attack";
    EXPECT_NEAR(level(0.6), 0.5, 0.05) << "sustain";
    // The release starts at 0.8 s from the sustain level of 0.5, so half of it is left at 0.9 s.
    EXPECT_NEAR(level(0.9), 0.25, 0.05) << "halfway down the release";
    EXPECT_LT(level(0.99), 0.05) << "the release ends with the note";

    // A note too short for its envelope still rises and falls inside it.
    auto shortNote = Render(R"({"freq": 500, "dur": 0.1, "env": {"a": 0.2, "d": 0, "s": 1, "r": 0.2}})");
    EXPECT_NEAR(seconds(shortNote), 0.1, 1e-4);
    // Attack and release together ask for 0.4 s of a 0.1 s note. Only the shape is checked: the
    // middle must be over three times as loud as either end.
    EXPECT_GT(rms(shortNote, 0.04, 0.06), 3 * rms(shortNote, 0.0, 0.01));
    EXPECT_GT(rms(shortNote, 0.04, 0.06), 3 * rms(shortNote, 0.09, 0.1));
}

TEST_F(AudioSynthTest, LayersMixAtTheirStartAndVolume) {
    auto s = Render(R"([{"freq": 440, "dur": 0.2}, {"freq": 880, "dur": 0.2, "start": 0.5}])");
    ASSERT_NEAR(seconds(s), 0.7, 1e-4);
    // Exactly zero, not merely quiet: the gap runs from 0.2 to 0.5 s, and the window stays 0.01 s
    // inside it.
    EXPECT_EQ(rms(s, 0.21, 0.49), 0.0) << "nothing plays between the layers";
    EXPECT_NEAR(crossingRate(s, 0.02, 0.18), 440, 15);
    EXPECT_NEAR(crossingRate(s, 0.52, 0.68), 880, 20);

    // Volume is relative between layers; the loudest moment is normalised.
    auto quietSecond = Render(R"([{"freq": 440, "dur": 0.2}, {"freq": 440, "dur": 0.2, "start": 0.3, "volume": 0.25}])");
    // Normalising scales the whole mix by one factor, so the ratio between layers survives it.
    double ratio = rms(quietSecond, 0.35, 0.45) / rms(quietSecond, 0.05, 0.15);
    EXPECT_NEAR(ratio, 0.25, 0.02) << "second layer at a quarter of the first";
    EXPECT_NEAR(peakOf(quietSecond), SoundSynth::kPeak, 0.01);

    // A layer over another adds to it.
    auto chord = Render(R"([{"freq": 440, "dur": 0.5}, {"freq": 660, "dur": 0.5}])");
    EXPECT_NEAR(peakOf(chord), SoundSynth::kPeak, 0.01) << "a sum is normalised too";
    // The peak alone would also pass if the second layer were dropped; a crossing rate unlike that
    // of the first tone alone rules that out.
    EXPECT_NE(crossingRate(chord, 0.05, 0.45), crossingRate(Render(R"({"freq": 440, "dur": 0.5})"), 0.05, 0.45));
}

TEST_F(AudioSynthTest, RenderingIsRepeatable) {
    const char* recipe = R"([{"wave": "noise", "dur": 0.2}, {"wave": "saw", "freq": 300, "dur": 0.2}])";
    // Each call renders in a new bank, so equal samples are not one stored clip read twice. The
    // noise must therefore draw the same random values on every rendering.
    EXPECT_EQ(Render(recipe), Render(recipe)) << "the same sound must come out the same on every run";
}

TEST_F(AudioSynthTest, SilentRecipeStaysSilent) {
    // The loudest sample is 0, so normalising has nothing to scale up and must not divide by it.
    // The clip still keeps its full length.
    auto s = Render(R"({"freq": 440, "dur": 0.2, "volume": 0})");
    EXPECT_NEAR(seconds(s), 0.2, 1e-4);
    EXPECT_EQ(peakOf(s), 0.0f);
}

}  // namespace
