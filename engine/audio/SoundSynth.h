#pragma once
// The sound synthesiser: every sound of the game is a small recipe in
// content/sounds.json, rendered to PCM once at start-up.
//
// The file is one JSON object, sound name → SOUND, in the order the bank lists them:
//
//   SOUND   = LAYER | [LAYER, ...]        an array mixes its layers
//           | {"layers": LAYER | [LAYER, ...], "loudness": DB}   the same, levelled by loudness
//   LAYER   = one note:      {"freq" | "from" + "to", "dur", ...}   (noise needs no pitch)
//           | a sequence:    {"notes": [NOTE, ...], ...}
//           | a tune:        {"pattern": "TOKENS", ...}
//             with, besides the note keys below, "start" and "repeat"
//   NOTE    = {"wave", "freq" | "from" + "to", "dur", "volume", "env", "vibrato"} | {"rest": SECONDS}
//
//   wave     "sine" (default), "square", "triangle", "saw" or "noise"
//   freq     Hz, or a note name: "A4" (440 Hz), "C#5", "Bb3". For noise it is how often the
//            noise takes a new value (lower is darker, for brushing and whooshes; most of
//            its energy lies below half this rate); without it noise is white
//   from, to a sweep from one pitch to the other over the note (Hz or note names)
//   dur      seconds > 0. In a layer of notes or a pattern it is the length of every note
//            that gives none of its own
//   start    seconds >= 0 into the clip at which the layer begins (default 0)
//   volume   0..1, the layer's or note's level relative to the others (default 1)
//   env      {"a", "d", "s", "r"}: attack, decay and release in seconds >= 0, sustain level
//            0..1; default {"a": 0.005, "d": 0, "s": 1, "r": 0.02}. The release ends with
//            the note; a note shorter than a + d + r gets all three shrunk to fit
//   vibrato  {"rate": Hz > 0, "depth": semitones >= 0}
//   repeat   a whole number >= 1: the layer's notes are played that many times (default 1)
//   lowpass  Hz > 0: the layer goes through a gentle two-pole low-pass filter (12 dB an
//            octave) with this corner, to round off a square, saw or noise (default none)
//   pattern  notes separated by spaces, each PITCH or PITCH:SECONDS, where PITCH is a note
//            name, Hz, a sweep FROM>TO, or "_" for a rest; a group "( ... )*N" plays N times
//
// A layer's wave, volume, env, vibrato and dur are what its notes use unless they say
// otherwise. For example:
//
//   "Click":      {"wave": "square", "freq": 1800, "dur": 0.03, "env": {"r": 0.02}},
//   "Coin":       {"wave": "square", "pattern": "B5:0.07 E6:0.35", "env": {"d": 0.1, "s": 0.5, "r": 0.2}},
//   "Siren":      {"wave": "saw", "pattern": "(650>1250:0.5 1250>650:0.5)*3", "volume": 0.8},
//   "Phone Ring": {"pattern": "((1400:0.04 1800:0.04)*12 _:0.25)*2 _:0.8"},
//   "Brushing":   {"wave": "noise", "freq": 3000, "dur": 0.18, "repeat": 4, "env": {"a": 0.05, "r": 0.08}},
//   "Ding":       [{"freq": "E6", "dur": 0.6, "env": {"d": 0.5, "s": 0}},
//                  {"freq": "B6", "dur": 0.4, "volume": 0.4, "start": 0.02, "env": {"d": 0.3, "s": 0}}]
//   "Pop":        {"loudness": -16, "layers": {"from": 1100, "to": 600, "dur": 0.06, "env": {"d": 0.05, "s": 0}}}
//
// "loudness" (dBFS, -60..0) levels the clip by loudness instead of by peak: the loudest
// 100 ms of the clip, weighted as the ear hears (Loudness below), is brought to DB, unless
// that would put the peak above kPeak, in which case the peak is kPeak. Sounds that give the
// same loudness then sound about equally loud next to each other, whatever their shape.
//
// A clip that is played looping wraps from its last sample to its first; since both ends
// fade to silence, such a recipe lets its last notes release before the end (a short rest
// at the end does it) so that nothing still sounding is cut off at the join.
//
// Reading is strict: an unknown key, a wrong type, a number out of range, an unknown wave or
// note name is an error naming the key. A clip is at most kMaxSeconds long.
//
// Output: kSampleRate mono float PCM, the layers summed, peak-normalised to kPeak (or
// levelled by "loudness"), with a kFadeSeconds fade at both ends so that no clip starts or
// stops with a click.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class SoundSynth {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr float kPeak = 0.7f;
    static constexpr double kFadeSeconds = 0.004;
    // Room for a music loop that plays over a minute before it repeats; past
    // this a recipe is taken for a mistake (a stray repeat count).
    static constexpr double kMaxSeconds = 120;

    enum class Wave { Sine, Square, Triangle, Saw, Noise };

    struct Envelope {
        double a = 0.005, d = 0, s = 1, r = 0.02;
    };
    struct Vibrato {
        double rate = 0, depth = 0;  // Hz, semitones; depth 0 is none
    };
    struct Note {
        Wave wave = Wave::Sine;
        double from = 0, to = 0;  // Hz; equal for a steady pitch; 0 for white noise
        double dur = 0;
        double volume = 1;
        Envelope env;
        Vibrato vibrato;
        bool rest = false;
    };
    struct Layer {
        double start = 0;
        double lowpass = 0;       // Hz; 0 is no filter
        std::vector<Note> notes;  // one after another, repeats already unrolled
    };
    struct Recipe {
        std::vector<Layer> layers;
        std::optional<double> loudness;  // dBFS (see Loudness); none = peak-normalised
        double Length() const;  // seconds: the end of the latest layer
    };

    // Reads one sound's recipe. On failure returns false with error naming
    // where and the key, e.g. `layer 2: note 3: "dur" must be a number > 0 (got -1)`.
    static bool Parse(const nlohmann::ordered_json& sound, Recipe& out, std::string& error);

    // The clip's samples. seed makes noise differ between sounds but stay the
    // same from run to run.
    static std::vector<float> Render(const Recipe& recipe, std::uint32_t seed);
    // The same samples as AudioClip stores them (AudioClip::ToPcm of Render's), made
    // without the float copy. Either holds the mix a block at a time, not the whole
    // clip: a clip longer than a block is mixed twice, once for its peak and loudness.
    static std::vector<std::int16_t> RenderPcm(const Recipe& recipe, std::uint32_t seed);
    // The gain Render gives the recipe's mix (to kPeak, or to its loudness): its first pass.
    static double Gain(const Recipe& recipe, std::uint32_t seed);

    // RenderPcm's samples made as they are read, a block at a time, holding only the
    // synthesiser's state: a long clip played without keeping its samples. gain is
    // Gain's for the same recipe and seed; the recipe must outlive the stream.
    class PcmStream {
    public:
        PcmStream(const Recipe& recipe, std::uint32_t seed, double gain);
        ~PcmStream();
        std::size_t size() const;
        // The next n samples; after the last comes the first again, as a looping clip plays.
        void Read(std::int16_t* out, std::size_t n);

    private:
        struct State;
        std::unique_ptr<State> state_;
    };

    // How many samples Render gives, without rendering.
    static std::size_t SampleCount(const Recipe& recipe);

    // How loud samples sound, in dBFS: the RMS of the loudest 100 ms window after the ear's
    // weighting of ITU-R BS.1770 (a gentle lift above 1.5 kHz, a roll-off below 40 Hz).
    // A full-scale 1 kHz sine measures about -2.3, a tenth of it 20 dB less; silence -120.
    static double Loudness(const std::vector<float>& samples);

    // A note name ("A4", "C#5", "Bb3") in Hz; false when it is not one.
    static bool NoteFrequency(const std::string& name, double& hz);
};

}  // namespace engine
