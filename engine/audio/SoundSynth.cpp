/*
 * Turns a JSON description of a sound into samples. Reader and the read functions check the JSON
 * and build a Recipe of layers, each a flat run of notes with its repeats already unrolled; a
 * failed check writes one error line and ends the parse. Rendering makes two passes over a
 * block-wise Mixer: the first finds the gain, the second applies it together with the end ramps.
 * Both passes must yield the same mix, so the noise is seeded and the cursors are rewound in
 * between. PcmStream does only the second pass, on demand, with a gain given by its caller.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <numbers>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

constexpr double kMinDur = 0.001;      // shorter is not a note, and keeps unrolled repeats bounded
constexpr double kMaxHz = 20000;
// Limits a single repeat only. Nested groups multiply, so "((A4:0.1)*1000)*1000" passes this limit
// and is stopped by the length checks instead.
constexpr long long kMaxRepeat = 1000;

// A value as JSON text for an error line, cut to 37 characters plus "..." so that a large object
// cannot flood the message.
std::string show(const Json& v) {
    std::string s = v.dump();
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

// Reads one sound, remembering where it is ("layer 2: note 3: ") for the error line.
class Reader {
public:
    // Keeps a reference to the caller's string, which must outlive the reader. The string is
    // written only by the Fail functions, so a successful parse leaves it as it was.
    explicit Reader(std::string& error) : error_(error) {}

    // Prefix put before each message. Whoever descends into a layer or note sets it, and must put
    // the outer prefix back afterwards if reading goes on at the outer level.
    std::string where;

    // Returns false so that a caller can report and give up in one statement, "return
    // r.Fail(...)".
    bool Fail(std::string_view key, std::string_view what) {
        error_ = where + quoted(key) + " " + std::string(what);
        return false;
    }
    bool Fail(std::string_view key, std::string_view what, const Json& got) {
        return Fail(key, std::string(what) + " (got " + show(got) + ")");
    }
    bool FailHere(std::string_view what) {
        error_ = where + std::string(what);
        return false;
    }

    // Refuses a misspelt key instead of ignoring it. The prefix only affects the message: an
    // unknown "x" inside env is reported as "env.x".
    bool Keys(const Json& obj, std::initializer_list<const char*> allowed, std::string_view prefix = "") {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = false;
            for (const char* k : allowed) known = known || it.key() == k;
            if (!known) return Fail(std::string(prefix) + it.key(), "is not a known key");
        }
        return true;
    }

    // A number in [lo, hi]; lo itself excluded when loOpen.
    bool Number(const Json& v, std::string_view key, double lo, bool loOpen, double hi, double& out) {
        if (!v.is_number()) return Fail(key, "must be a number", v);
        double x = v.get<double>();
        // The finite test comes first, and a value that fails leaves out untouched, so a default
        // already there survives.
        bool ok = std::isfinite(x) && (loOpen ? x > lo : x >= lo) && x <= hi;
        if (!ok) {
            std::string range = std::string(loOpen ? "> " : ">= ") + fmt(lo);
            if (hi < 1e9) range += " and <= " + fmt(hi);
            return Fail(key, "must be a number " + range, v);
        }
        out = x;
        return true;
    }

    bool Count(const Json& v, std::string_view key, long long& out) {
        // Tests the JSON type, not the value: 2.0 is stored as a float and is refused although it
        // is whole.
        if (!v.is_number_integer()) return Fail(key, "must be a whole number", v);
        long long n = v.get<long long>();
        if (n < 1 || n > kMaxRepeat) return Fail(key, "must be from 1 to " + std::to_string(kMaxRepeat), v);
        out = n;
        return true;
    }

    bool Pitch(const Json& v, std::string_view key, double& hz) {
        if (v.is_string()) {
            // Only note names are accepted as strings here; "440" in quotes fails, while the
            // pattern parser does take such text as Hz. Names need no range test: the highest,
            // B#9, is about 16744 Hz, below kMaxHz.
            if (SoundSynth::NoteFrequency(v.get<std::string>(), hz)) return true;
            return Fail(key, "is not a note name such as \"A4\", \"C#5\" or \"Bb3\"", v);
        }
        if (!v.is_number()) return Fail(key, "must be Hz or a note name", v);
        return Number(v, key, 0, true, kMaxHz, hz);
    }

    // Shortens the six decimals of to_string for messages: 0.001000 becomes 0.001, and 60.000000
    // loses its zeros and then its point to become 60.
    static std::string fmt(double x) {
        std::string s = std::to_string(x);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }

private:
    std::string& error_;
};

bool readWave(Reader& r, const Json& v, SoundSynth::Wave& out) {
    using W = SoundSynth::Wave;
    static const std::pair<const char*, W> names[] = {
        {"sine", W::Sine}, {"square", W::Square}, {"triangle", W::Triangle}, {"saw", W::Saw}, {"noise", W::Noise}};
    if (!v.is_string()) return r.Fail("wave", "must be a string", v);
    for (auto& [n, w] : names)
        if (v.get<std::string>() == n) {
            out = w;
            return true;
        }
    return r.Fail("wave", "must be sine, square, triangle, saw or noise", v);
}

bool readEnvelope(Reader& r, const Json& v, SoundSynth::Envelope& env) {
    if (!v.is_object()) return r.Fail("env", "must be an object {\"a\", \"d\", \"s\", \"r\"}", v);
    // The contains tests below are required as well: operator[] on a const JSON object must not be
    // given a key that is absent.
    if (!r.Keys(v, {"a", "d", "s", "r"}, "env.")) return false;
    constexpr double kLong = SoundSynth::kMaxSeconds;
    // A field that is not given keeps the value already in env. A note that starts as a copy of
    // its layer's voice can thus change "r" alone and keep the layer's a, d and s.
    if (v.contains("a") && !r.Number(v["a"], "env.a", 0, false, kLong, env.a)) return false;
    if (v.contains("d") && !r.Number(v["d"], "env.d", 0, false, kLong, env.d)) return false;
    if (v.contains("s") && !r.Number(v["s"], "env.s", 0, false, 1, env.s)) return false;
    if (v.contains("r") && !r.Number(v["r"], "env.r", 0, false, kLong, env.r)) return false;
    return true;
}

bool readVibrato(Reader& r, const Json& v, SoundSynth::Vibrato& vib) {
    if (!v.is_object()) return r.Fail("vibrato", "must be an object {\"rate\", \"depth\"}", v);
    if (!r.Keys(v, {"rate", "depth"}, "vibrato.")) return false;
    // Both keys are required, so unlike an envelope a note's vibrato replaces its layer's as a
    // whole.
    if (!v.contains("rate")) return r.Fail("vibrato.rate", "is missing");
    if (!v.contains("depth")) return r.Fail("vibrato.depth", "is missing");
    return r.Number(v["rate"], "vibrato.rate", 0, true, 100, vib.rate) &&
           r.Number(v["depth"], "vibrato.depth", 0, false, 24, vib.depth);
}

// The keys a layer shares with its notes: wave, volume, env, vibrato, dur.
bool readVoice(Reader& r, const Json& obj, SoundSynth::Note& note) {
    // Changes only what obj mentions. readLayer calls this on a fresh note for the layer's keys,
    // then on a copy of that note for each entry of "notes", which is how entries inherit from
    // their layer.
    if (obj.contains("wave") && !readWave(r, obj["wave"], note.wave)) return false;
    if (obj.contains("volume") && !r.Number(obj["volume"], "volume", 0, false, 1, note.volume)) return false;
    if (obj.contains("env") && !readEnvelope(r, obj["env"], note.env)) return false;
    if (obj.contains("vibrato") && !readVibrato(r, obj["vibrato"], note.vibrato)) return false;
    if (obj.contains("dur") && !r.Number(obj["dur"], "dur", kMinDur, false, SoundSynth::kMaxSeconds, note.dur))
        return false;
    return true;
}

// freq, or from and to. hasPitch says whether any was given.
bool readPitchKeys(Reader& r, const Json& obj, SoundSynth::Note& note, bool& hasPitch) {
    bool f = obj.contains("freq"), a = obj.contains("from"), b = obj.contains("to");
    hasPitch = f || a || b;
    // The message names the sweep key that clashes, "from" if it is there and otherwise "to".
    if (f && (a || b)) return r.Fail(a ? "from" : "to", "cannot be used with \"freq\"");
    // True when exactly one end of the sweep was given; the missing one is named.
    if (a != b) return r.Fail(a ? "to" : "from", "is missing (a sweep needs \"from\" and \"to\")");
    if (f) {
        if (!r.Pitch(obj["freq"], "freq", note.from)) return false;
        // Equal ends mark a steady pitch: NoteVoice::Begin sweeps only when from and to differ.
        note.to = note.from;
    } else if (a) {
        if (!r.Pitch(obj["from"], "from", note.from) || !r.Pitch(obj["to"], "to", note.to)) return false;
    }
    return true;
}

// Checks a finished note: it has a length, and a pitch unless it is noise.
bool completeNote(Reader& r, const SoundSynth::Note& note, bool hasPitch) {
    if (note.dur <= 0) return r.Fail("dur", "is missing");
    // Noise may go without a pitch. Its from then stays as it was, and a from of zero or less
    // makes NoteVoice play white noise instead of noise stepped at a frequency.
    if (!hasPitch && note.wave != SoundSynth::Wave::Noise) return r.Fail("freq", "is missing (or \"from\" and \"to\")");
    return true;
}

// The pattern shorthand: PITCH[:SECONDS][*N] tokens and ( ... )*N groups.
class PatternParser {
public:
    // Holds references to all three arguments, so text and base must live until Parse returns. The
    // base note supplies the wave, volume, envelope, vibrato and default length of the notes read.
    PatternParser(Reader& r, const std::string& text, const SoundSynth::Note& base)
        : r_(r), s_(text), base_(base) {}

    bool Parse(std::vector<SoundSynth::Note>& out) {
        if (!sequence(out, false)) return false;
        if (out.empty()) return r_.Fail("pattern", "has no notes");
        return true;
    }

private:
    // Reads units up to the end of the text, or up to the matching ")" when inGroup, and appends
    // them to out. A group calls this again on the same cursor i_ and the same running total_, so
    // nesting needs no separate stack.
    bool sequence(std::vector<SoundSynth::Note>& out, bool inGroup) {
        for (;;) {
            while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
            if (i_ == s_.size()) {
                if (inGroup) return r_.Fail("pattern", "has a \"(\" without its \")\"");
                return true;
            }
            char c = s_[i_];
            if (c == ')') {
                if (!inGroup) return r_.Fail("pattern", "has a \")\" without its \"(\"");
                ++i_;
                return true;
            }
            // One unit, a single note or a whole group, collected apart from out so that a
            // following "*N" can repeat just this unit.
            std::vector<SoundSynth::Note> piece;
            if (c == '(') {
                ++i_;
                if (!sequence(piece, true)) return false;
                if (piece.empty()) return r_.Fail("pattern", "has an empty group \"()\"");
            } else {
                std::size_t begin = i_;
                while (i_ < s_.size() && !std::isspace(static_cast<unsigned char>(s_[i_])) && s_[i_] != '(' &&
                       s_[i_] != ')' && s_[i_] != '*')
                    ++i_;
                // Spaces and parentheses were dealt with above, so an empty token can only mean
                // that a "*" stands here.
                if (i_ == begin) return r_.Fail("pattern", "has a \"*\" with no note or group before it");
                SoundSynth::Note n;
                if (!note(s_.substr(begin, i_ - begin), n)) return false;
                piece.push_back(n);
            }
            long long times = 1;
            // The "*" must touch its unit. No spaces are skipped at this point, so in "A4:1 *2"
            // the star starts a new unit and is reported as having nothing before it.
            if (i_ < s_.size() && s_[i_] == '*' && !repeatCount(times)) return false;
            // Each note added its length once when read; the repeats add the rest.
            for (auto& n : piece) total_ += n.dur * static_cast<double>(times - 1);
            // Tested before the copies are made, so an overlong repeat is refused without building
            // it. Example: in "((A4:1)*2 B4:1)*3" A4 counts 1 and its repeat 1 more, B4 brings the
            // total to 3, and the outer repeat adds 3 * 2, giving 9 seconds.
            if (total_ > SoundSynth::kMaxSeconds)
                return r_.Fail("pattern", "is longer than " + Reader::fmt(SoundSynth::kMaxSeconds) + " s");
            for (long long k = 0; k < times; ++k) out.insert(out.end(), piece.begin(), piece.end());
        }
    }

    bool repeatCount(long long& times) {
        // Steps over the "*" before the digits are collected.
        std::size_t begin = ++i_;
        while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
        std::string digits = s_.substr(begin, i_ - begin);
        // The digit count is tested before the conversion, so std::stoll is not handed a number
        // too large for it. Four digits are enough for kMaxRepeat.
        if (digits.empty() || digits.size() > 4 || std::stoll(digits) < 1 || std::stoll(digits) > kMaxRepeat)
            return r_.Fail("pattern", "has a bad repeat \"*" + digits + "\" (a whole number from 1 to " +
                                          std::to_string(kMaxRepeat) + ")");
        times = std::stoll(digits);
        return true;
    }

    bool note(const std::string& token, SoundSynth::Note& n) {
        // Starts from the layer's voice, then overrides length and pitch from the token.
        // "C4>C5:0.5" splits into the pitch "C4>C5" and the length "0.5".
        n = base_;
        std::string pitch = token, dur;
        if (auto colon = token.find(':'); colon != std::string::npos) {
            pitch = token.substr(0, colon);
            dur = token.substr(colon + 1);
        }
        // Three cases: a length after the colon is used, no colon falls back to the base length,
        // and a colon with nothing after it is an error even when the base has a length.
        if (!dur.empty()) {
            double d = 0;
            if (!number(dur, d) || d < kMinDur || d > SoundSynth::kMaxSeconds)
                return r_.Fail("pattern", "has a bad length in \"" + token + "\" (seconds from " +
                                              Reader::fmt(kMinDur) + ")");
            n.dur = d;
        } else if (token.find(':') != std::string::npos || n.dur <= 0) {
            return r_.Fail("pattern", "note \"" + token + "\" has no length (write PITCH:SECONDS or give \"dur\")");
        }
        // Counted before the rest case returns, because a rest takes up time like a note.
        total_ += n.dur;
        if (pitch == "_") {
            n.rest = true;
            return true;
        }
        // Without a ">" both ends are the same text and so give the same frequency, which means no
        // sweep.
        std::string a = pitch, b = pitch;
        if (auto gt = pitch.find('>'); gt != std::string::npos) {
            a = pitch.substr(0, gt);
            b = pitch.substr(gt + 1);
        }
        if (!hz(a, n.from) || !hz(b, n.to))
            return r_.Fail("pattern", "has a bad note \"" + token +
                                          "\" (a note name, Hz, FROM>TO or _, then :SECONDS when there is no \"dur\")");
        return true;
    }

    static bool number(const std::string& s, double& out) {
        if (s.empty()) return false;
        char* end = nullptr;
        out = std::strtod(s.c_str(), &end);
        // The whole text must have been used, so "0.5x" fails. The finite test removes "inf" and
        // "nan", which strtod would accept.
        return end == s.c_str() + s.size() && std::isfinite(out);
    }

    static bool hz(const std::string& s, double& out) {
        if (SoundSynth::NoteFrequency(s, out)) return true;
        // Requiring a leading digit shuts out signs, leading spaces and words that strtod could
        // read. The bounds match those Reader::Pitch puts on a number.
        return !s.empty() && std::isdigit(static_cast<unsigned char>(s[0])) && number(s, out) && out > 0 &&
               out <= kMaxHz;
    }

    Reader& r_;
    const std::string& s_;
    const SoundSynth::Note& base_;
    std::size_t i_ = 0;
    double total_ = 0;
};

// Reads one layer in one of three forms: a "notes" list, a "pattern" string, or a single note from
// the layer's own keys. Each form fills once with a single pass, which is then length-checked and
// unrolled into layer.notes.
bool readLayer(Reader& r, const Json& obj, SoundSynth::Layer& layer) {
    if (!obj.is_object()) return r.FailHere("must be an object (got " + show(obj) + ")");
    if (!r.Keys(obj, {"wave", "freq", "from", "to", "dur", "start", "volume", "env", "vibrato", "notes", "pattern",
                      "repeat", "lowpass"}))
        return false;
    SoundSynth::Note base;
    if (!readVoice(r, obj, base)) return false;
    if (obj.contains("start") && !r.Number(obj["start"], "start", 0, false, SoundSynth::kMaxSeconds, layer.start))
        return false;
    if (obj.contains("lowpass") && !r.Number(obj["lowpass"], "lowpass", 0, true, kMaxHz, layer.lowpass)) return false;
    long long repeat = 1;
    if (obj.contains("repeat") && !r.Count(obj["repeat"], "repeat", repeat)) return false;

    bool hasNotes = obj.contains("notes"), hasPattern = obj.contains("pattern");
    if (hasNotes && hasPattern) return r.Fail("pattern", "cannot be used with \"notes\"");
    const char* sequenceKey = hasNotes ? "notes" : "pattern";
    std::vector<SoundSynth::Note> once;
    if (hasNotes || hasPattern) {
        // With a sequence the pitch belongs to its notes, so a pitch on the layer is refused
        // instead of being silently dropped.
        for (const char* k : {"freq", "from", "to"})
            if (obj.contains(k)) return r.Fail(k, std::string("cannot be used with \"") + sequenceKey + "\"");
    }
    if (hasNotes) {
        const Json& list = obj["notes"];
        if (!list.is_array() || list.empty()) return r.Fail("notes", "must be a list of notes", list);
        std::string outer = r.where;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Built from the saved outer prefix, not from the previous one, so the text reads
            // "layer 2: note 3: " and does not grow with each note. Numbers count from 1.
            r.where = outer + "note " + std::to_string(i + 1) + ": ";
            const Json& n = list[i];
            if (!n.is_object()) return r.FailHere("must be an object (got " + show(n) + ")");
            if (!r.Keys(n, {"wave", "freq", "from", "to", "dur", "volume", "env", "vibrato", "rest"})) return false;
            // Each entry starts from the layer's voice again, so what one note changes does not
            // carry over to the next.
            SoundSynth::Note note = base;
            if (n.contains("rest")) {
                // The value of "rest" is itself the length, so a "dur" or any other key beside it
                // is refused.
                if (n.size() != 1) return r.Fail("rest", "must be on its own");
                if (!r.Number(n["rest"], "rest", kMinDur, false, SoundSynth::kMaxSeconds, note.dur)) return false;
                note.rest = true;
            } else {
                bool hasPitch = false;
                if (!readVoice(r, n, note) || !readPitchKeys(r, n, note, hasPitch) || !completeNote(r, note, hasPitch))
                    return false;
            }
            once.push_back(note);
        }
        // Later errors concern the layer as a whole and must not name its last note.
        r.where = outer;
    } else if (hasPattern) {
        const Json& p = obj["pattern"];
        if (!p.is_string()) return r.Fail("pattern", "must be a string", p);
        std::string text = p.get<std::string>();
        if (!PatternParser(r, text, base).Parse(once)) return false;
    } else {
        SoundSynth::Note note = base;
        bool hasPitch = false;
        if (!readPitchKeys(r, obj, note, hasPitch)) return false;
        // The same test as in completeNote, made first so that the message can also suggest
        // "notes" and "pattern", which are possible only on a layer.
        if (!hasPitch && note.wave != SoundSynth::Wave::Noise)
            return r.Fail("freq", "is missing (or \"from\" and \"to\", \"notes\" or \"pattern\")");
        if (!completeNote(r, note, hasPitch)) return false;
        once.push_back(note);
    }

    double onceLength = 0;
    for (auto& n : once) onceLength += n.dur;
    // Covers what the pattern's own check cannot see: the layer's start, its "repeat" and the sum
    // of a "notes" list.
    if (layer.start + onceLength * static_cast<double>(repeat) > SoundSynth::kMaxSeconds) {
        // Blames the likeliest key: "repeat" if it is above 1, else a "start" above 0, else the
        // sequence or the single note's "dur".
        const char* key = repeat > 1 ? "repeat" : layer.start > 0 ? "start" : (hasNotes || hasPattern) ? sequenceKey : "dur";
        return r.Fail(key, "makes the clip longer than " + Reader::fmt(SoundSynth::kMaxSeconds) + " s");
    }
    // Reached only after the length check, so the reserved size is that of a layer that fits in
    // kMaxSeconds.
    layer.notes.reserve(once.size() * static_cast<std::size_t>(repeat));
    for (long long k = 0; k < repeat; ++k) layer.notes.insert(layer.notes.end(), once.begin(), once.end());
    return true;
}

// LAYER or [LAYER, ...] into recipe.layers.
bool readLayers(Reader& r, const Json& sound, SoundSynth::Recipe& recipe) {
    if (sound.is_array()) {
        if (sound.empty()) return r.FailHere("must be a layer or a non-empty list of layers");
        for (std::size_t i = 0; i < sound.size(); ++i) {
            r.where = "layer " + std::to_string(i + 1) + ": ";
            SoundSynth::Layer layer;
            if (!readLayer(r, sound[i], layer)) return false;
            recipe.layers.push_back(std::move(layer));
        }
        // The layer prefix must not stick to anything reported after the list.
        r.where.clear();
        return true;
    }
    if (sound.is_object()) {
        SoundSynth::Layer layer;
        if (!readLayer(r, sound, layer)) return false;
        recipe.layers.push_back(std::move(layer));
        return true;
    }
    return r.FailHere("must be a layer {...} or a list of layers [...] (got " + show(sound) + ")");
}

// ---- rendering ---------------------------------------------------------------

// One second-order section, direct form I.
class Biquad {
public:
    // Divides through by a0 once, so that operator() needs no division per sample.
    Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
        : b0_(b0 / a0), b1_(b1 / a0), b2_(b2 / a0), a1_(a1 / a0), a2_(a2 / a0) {}

    // Butterworth low-pass (Q = 1/sqrt 2) at hz.
    static Biquad LowPass(double hz) {
        // w is the cutoff in radians per sample. The cutoff is held to 0.45 of the sample rate,
        // which keeps w below pi, where the formula would break down.
        double w = 2 * std::numbers::pi * std::min(hz, 0.45 * SoundSynth::kSampleRate) / SoundSynth::kSampleRate;
        // The usual sin(w) / (2 * Q) with Q = 1/sqrt 2 comes to sin(w) / sqrt 2.
        double c = std::cos(w), alpha = std::sin(w) / std::sqrt(2.0);
        return Biquad((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    }
    // The two stages of the BS.1770 "K" weighting, at any sample rate.
    static Biquad HighShelf(double hz, double gainDb, double q) {
        // Dividing by 40 makes a the square root of the shelf's amplitude gain; the coefficients
        // use it so that high frequencies end up scaled by a * a, which is gainDb.
        double a = std::pow(10.0, gainDb / 40), w = 2 * std::numbers::pi * hz / SoundSynth::kSampleRate;
        double c = std::cos(w), alpha = std::sin(w) / (2 * q), k = 2 * std::sqrt(a) * alpha;
        return Biquad(a * ((a + 1) + (a - 1) * c + k), -2 * a * ((a - 1) + (a + 1) * c), a * ((a + 1) + (a - 1) * c - k),
                      (a + 1) - (a - 1) * c + k, 2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - k);
    }
    static Biquad HighPass(double hz, double q) {
        double w = 2 * std::numbers::pi * hz / SoundSynth::kSampleRate;
        double c = std::cos(w), alpha = std::sin(w) / (2 * q);
        return Biquad((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    }

    double operator()(double x) {
        // Each output depends on the two samples before it, so one filter object must be fed a
        // single signal, in order and without gaps.
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        // The older values have to be moved first; otherwise x2_ and y2_ would receive the new
        // sample.
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return y;
    }

private:
    double b0_, b1_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Declared early because LoudnessMeter uses it ahead of its definition.
std::size_t toSample(double seconds);

// Loudness as samples arrive one at a time, of a clip n samples long: the RMS of
// its loudest window after the ear's weighting. With fadedEnds the samples are
// measured as they will sound with their end ramps (the same ramps as the
// output's, applied on the way). The sliding window keeps only its own span of
// power values, so a minute of music is measured without holding it.
class LoudnessMeter {
public:
    // n must be the number of samples that will be added: the end ramp is counted back from it and
    // the ring buffer is sized by it. Taking at most n / 2 keeps the two ramps from overlapping.
    LoudnessMeter(std::size_t n, bool fadedEnds)
        : n_(n),
          fade_(fadedEnds ? std::min(toSample(SoundSynth::kFadeSeconds), n / 2) : 0),
          power_(std::min(kWindow, n)) {}

    void Add(double x) {
        const std::size_t i = i_++;
        if (i < fade_)
            x *= static_cast<double>(i) / static_cast<double>(fade_);
        else if (fade_ && i >= n_ - fade_)
            x *= static_cast<double>(n_ - 1 - i) / static_cast<double>(fade_);
        double k = highPass_(shelf_(x));
        double p = k * k;
        sum_ += p;
        // Once the window is full, this slot still holds the power from kWindow samples ago. It
        // has to leave the sum before the next line overwrites it.
        if (i >= kWindow) sum_ -= power_[i % kWindow];
        power_[i % kWindow] = p;
        best_ = std::max(best_, sum_);
    }
    // A clip shorter than the window counts its silence too: a short tick sounds softer
    // than a long tone of the same level.
    double Db() const { return 10 * std::log10(std::max(best_ / static_cast<double>(kWindow), 1e-12)); }

private:
    // A tenth of a second of samples.
    static constexpr std::size_t kWindow = SoundSynth::kSampleRate / 10;
    std::size_t n_, fade_, i_ = 0;
    std::vector<double> power_;
    double sum_ = 0, best_ = 0;
    Biquad shelf_ = Biquad::HighShelf(1681.974450955533, 3.99984385397, 0.7071752369554193);
    Biquad highPass_ = Biquad::HighPass(38.13547087613982, 0.5003270373253953);
};

// A xorshift generator: the same seed gives the same values, which lets the gain pass and the
// output pass hear identical noise.
class Noise {
public:
    // Zero must be replaced because shifts and xors would keep it at zero for good.
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    double Next() {  // uniform in [-1, 1)
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

// Softens the jump of a square or saw wave, which would otherwise alias into a harsh buzz.
double polyBlep(double t, double dt) {
    // t is the phase in [0, 1) and dt its step per sample. Within one step of the wrap the result
    // bends the edge towards its middle: at t = 0 it is -1, so a square wave's 1 becomes 0. A step
    // of zero fails both tests, so nothing is divided by it.
    if (t < dt) {
        double x = t / dt;
        return x + x - x * x - 1;
    }
    if (t > 1 - dt) {
        double x = (t - 1) / dt;
        return x * x + x + x + 1;
    }
    return 0;
}

double envelopeAt(const SoundSynth::Envelope& e, double t, double dur) {
    double a = e.a, d = e.d, r = e.r;
    double sum = a + d + r;
    // When the stages do not fit, they are shrunk in proportion. With a = 0.1, d = 0.2, r = 0.1
    // and a note of 0.2 s, k is 0.5 and they become 0.05, 0.1 and 0.05.
    if (sum > dur && sum > 0) {
        double k = dur / sum;
        a *= k, d *= k, r *= k;
    }
    // A stage of zero length cannot satisfy its test, so neither this division nor the next one is
    // by zero.
    if (t < a) return t / a;
    if (t < a + d) return 1 - (1 - e.s) * (t - a) / d;
    // The release lies inside the note's length, not after it: the level falls from e.s and
    // reaches zero at dur.
    double releaseAt = dur - r;
    if (t < releaseAt || r <= 0) return e.s;
    return e.s * std::max(0.0, (dur - t) / r);
}

// One sounding note, made a sample at a time: the phase, the noise values around it
// and how far into the note it is carry over from one block of the clip to the next.
class NoteVoice {
public:
    // Keeps a pointer to the note, which must stay in place while it sounds. The noise generator
    // belongs to the layer and is drawn from twice here whatever the wave, so even a sine note
    // moves the sequence on.
    void Begin(const SoundSynth::Note& n, std::size_t count, Noise& noise) {
        n_ = &n;
        i_ = 0;
        // Taken from the rounded sample count instead of n.dur, so sweep and envelope fit the span
        // that is really played, even one cut short by the clip's end.
        dur_ = static_cast<double>(count) / SoundSynth::kSampleRate;
        sweep_ = n.from != n.to && n.from > 0 && n.to > 0;
        whiteNoise_ = n.wave == SoundSynth::Wave::Noise && n.from <= 0;
        phase_ = 0;
        held_ = noise.Next();  // the noise values around the current phase
        next_ = noise.Next();
    }

    // The note's next sample, with its volume and envelope.
    double Next(Noise& noise) {
        using W = SoundSynth::Wave;
        constexpr double sr = SoundSynth::kSampleRate;
        const SoundSynth::Note& n = *n_;
        double t = static_cast<double>(i_++) / sr;
        // The sweep moves by equal ratios in equal times, as pitch is heard: from 200 to 800 Hz it
        // passes 400 Hz halfway, not 500.
        double f = sweep_ ? n.from * std::pow(n.to / n.from, t / dur_) : n.from;
        // Depth is in semitones to either side: a depth of 12 swings between half and double the
        // frequency.
        if (n.vibrato.depth > 0)
            f *= std::exp2(n.vibrato.depth / 12.0 * std::sin(2 * std::numbers::pi * n.vibrato.rate * t));
        // Limits the phase step to half a cycle per sample, the highest frequency the sample rate
        // can carry.
        double dp = std::min(f / sr, 0.5);
        double v = 0;
        switch (n.wave) {
            case W::Sine: v = std::sin(2 * std::numbers::pi * phase_); break;
            case W::Square:
                // A square jumps twice per cycle, up at phase 0 and down at 0.5. The second
                // correction is therefore shifted by half a cycle and subtracted.
                v = (phase_ < 0.5 ? 1.0 : -1.0) + polyBlep(phase_, dp) - polyBlep(std::fmod(phase_ + 0.5, 1.0), dp);
                break;
            case W::Triangle:
                // Runs 0, 1, 0, -1, 0 at the quarters of the cycle. It has corners but no jumps,
                // so it takes no polyBlep.
                v = phase_ < 0.25 ? 4 * phase_ : phase_ < 0.75 ? 2 - 4 * phase_ : 4 * phase_ - 4;
                break;
            case W::Saw: v = 2 * phase_ - 1 - polyBlep(phase_, dp); break;
            // White noise takes a new value per sample; pitched noise slides in a straight line
            // from held_ to next_ over one cycle.
            case W::Noise: v = whiteNoise_ ? noise.Next() : held_ + (next_ - held_) * phase_; break;
        }
        phase_ += dp;
        if (phase_ >= 1) {
            phase_ -= std::floor(phase_);
            // Pitched noise draws one new value per cycle, so the note's frequency sets how fast
            // the noise changes.
            if (n.wave == W::Noise && !whiteNoise_) {
                held_ = next_;
                next_ = noise.Next();
            }
        }
        return v * n.volume * envelopeAt(n.env, t, dur_);
    }

private:
    const SoundSynth::Note* n_ = nullptr;
    std::size_t i_ = 0;
    double dur_ = 0, phase_ = 0, held_ = 0, next_ = 0;
    bool sweep_ = false, whiteNoise_ = false;
};

std::size_t toSample(double seconds) { return static_cast<std::size_t>(std::llround(seconds * SoundSynth::kSampleRate)); }

// A layer played through in order. Its notes follow one another, each on its own span
// of samples [s0, s1) (its start and end times rounded to samples, the clip's end
// cutting the last ones short), so the layer is one note at a time or silence.
// A filtered layer runs through its filter at every sample of the clip, its
// silences included.
class LayerCursor {
public:
    // Keeps a pointer to the layer, so the recipe must outlive the cursor and must not be changed
    // in the meantime.
    LayerCursor(const SoundSynth::Layer& layer, std::uint32_t seed, std::size_t total)
        : layer_(&layer), seed_(seed), total_(total), noise_(seed) {
        Rewind();
    }

    // Puts back whatever the samples depend on, so that a second pass repeats the first exactly.
    // The filter is rebuilt to clear its memory. voice_ needs no reset, since Begin sets it up
    // before it is used again.
    void Rewind() {
        noise_ = Noise(seed_);
        filter_.reset();
        if (layer_->lowpass > 0) filter_ = Biquad::LowPass(layer_->lowpass);
        nextNote_ = 0;
        t_ = layer_->start;
        end_ = 0;
        sounding_ = false;
    }

    // Adds the layer's samples [from, from + n) to mix[0, n); from is where the last call ended.
    void MixInto(double* mix, std::size_t from, std::size_t n) {
        std::size_t s = from;
        const std::size_t stop = from + n;
        while (s < stop) {
            // An end_ of 0 after Rewind makes the first call look for a span at once. When
            // nextSpan returns false, s has not moved and the test is made again.
            if (s >= end_ && !nextSpan(s)) continue;
            const std::size_t upto = std::min(end_, stop);
            if (sounding_ && filter_) {
                for (; s < upto; ++s) mix[s - from] += (*filter_)(0.0 + voice_.Next(noise_));
            } else if (sounding_) {
                for (; s < upto; ++s) mix[s - from] += voice_.Next(noise_);
            } else if (filter_) {
                // Feeding zeros lets the filter ring out after a note and keeps its memory right
                // for the next one.
                for (; s < upto; ++s) mix[s - from] += (*filter_)(0.0);
            } else {
                s = upto;
            }
        }
    }

private:
    // What follows sample s, where the last span ended: the next note if it starts
    // there (false: a note of no samples, look again), else silence up to the next
    // note or the clip's end.
    bool nextSpan(std::size_t s) {
        sounding_ = false;
        if (nextNote_ == layer_->notes.size()) {
            end_ = total_;
            return true;
        }
        // For later notes this equals s, because the previous span ended at the same rounded t_. A
        // gap can only come from the layer's start.
        const std::size_t s0 = std::min(toSample(t_), total_);
        if (s0 > s) {
            end_ = s0;
            return true;
        }
        const SoundSynth::Note& note = layer_->notes[nextNote_++];
        // Time is summed in seconds and only the boundaries are rounded, so rounding errors do not
        // pile up: ten notes of 10.4 samples end at sample 104, not at 100.
        t_ += note.dur;
        const std::size_t s1 = std::min(toSample(t_), total_);
        end_ = s1;
        // For a rest of some length, false still works: end_ already lies past s and sounding_ is
        // false, so the caller's next turn plays silence up to end_.
        if (note.rest || s1 <= s0) return false;
        sounding_ = true;
        voice_.Begin(note, s1 - s0, noise_);
        return true;
    }

    const SoundSynth::Layer* layer_;
    std::uint32_t seed_;
    std::size_t total_;
    Noise noise_;
    std::optional<Biquad> filter_;
    std::size_t nextNote_ = 0;
    double t_ = 0;         // seconds: where the next note starts
    std::size_t end_ = 0;  // the current span ends before this sample
    bool sounding_ = false;
    NoteVoice voice_;
};

// The clip's mix, before its gain, made a block at a time in order: the same sums,
// sample for sample, as mixing every layer into one buffer as long as the clip,
// without holding one (a minute of music is tens of megabytes of doubles).
class Mixer {
public:
    Mixer(const SoundSynth::Recipe& recipe, std::uint32_t seed) : total_(SoundSynth::SampleCount(recipe)) {
        cursors_.reserve(recipe.layers.size());
        // Each layer gets its own seed, so two noise layers do not play the same values on top of
        // each other. The multiplier is odd, so different indices give different seeds.
        for (std::size_t li = 0; li < recipe.layers.size(); ++li)
            cursors_.emplace_back(recipe.layers[li], seed ^ (0x9E3779B9u * static_cast<std::uint32_t>(li + 1)), total_);
    }

    std::size_t size() const { return total_; }
    std::size_t position() const { return position_; }
    void Rewind() {
        for (auto& c : cursors_) c.Rewind();
        position_ = 0;
    }
    // The next n samples (at most what is left) into mix.
    void Next(double* mix, std::size_t n) {
        // The layers add to what is in mix, so it has to start at zero.
        std::fill(mix, mix + n, 0.0);
        for (auto& c : cursors_) c.MixInto(mix, position_, n);
        position_ += n;
    }

private:
    std::size_t total_;
    std::size_t position_ = 0;
    std::vector<LayerCursor> cursors_;
};

// Samples mixed a block at a time: enough that a short sound is one block.
constexpr std::size_t kBlock = 1 << 16;

// The clip's gain: to kPeak, or to its loudness if that is lower. A first pass
// through the mix, as it will sound with its end ramps. When the clip is one
// block, mix keeps it and it need not be mixed again.
double gainOf(const SoundSynth::Recipe& recipe, Mixer& mixer, std::vector<double>& mix) {
    const std::size_t total = mixer.size();
    std::optional<LoudnessMeter> meter;
    if (recipe.loudness) meter.emplace(total, true);
    double peak = 0;
    // Its size is also the caller's block size, and an empty clip leaves it empty.
    mix.resize(std::min(total, kBlock));
    while (mixer.position() < total) {
        const std::size_t n = std::min(mix.size(), total - mixer.position());
        mixer.Next(mix.data(), n);
        for (std::size_t i = 0; i < n; ++i) {
            // The peak is taken before the end ramps, which can only lower a sample, while the
            // meter applies the ramps itself.
            peak = std::max(peak, std::fabs(mix[i]));
            if (meter) meter->Add(mix[i]);
        }
    }
    // A mix that is practically silent gets a gain of 0 instead of a huge one.
    double gain = peak > 1e-9 ? SoundSynth::kPeak / peak : 0.0;
    // The decibel difference becomes a factor and the smaller gain wins, so a loudness target can
    // turn the clip down but not push it past kPeak. With a target of -20 and a measured -14 the
    // factor is 10^(-6/20), about 0.5.
    if (recipe.loudness && peak > 1e-9) gain = std::min(gain, std::pow(10.0, (*recipe.loudness - meter->Db()) / 20));
    return gain;
}

// Output sample s of a clip of total samples: the mix at its gain, ramped to exact
// silence at both ends (the first and last samples are 0).
class Output {
public:
    // The ramp length is worked out as in LoudnessMeter; the two must stay alike, or the measured
    // loudness would not be that of the output.
    Output(std::size_t total, double gain)
        : total_(total), fade_(std::min(toSample(SoundSynth::kFadeSeconds), total / 2)), gain_(gain) {}

    float operator()(double mix, std::size_t s) const {
        float x = static_cast<float>(mix * gain_);
        if (s < fade_)
            x *= static_cast<float>(s) / static_cast<float>(fade_);
        else if (s >= total_ - fade_)
            x *= static_cast<float>(total_ - 1 - s) / static_cast<float>(fade_);
        return x;
    }

private:
    std::size_t total_, fade_;
    double gain_;
};

// Every output sample in order, to put(s, x): the second pass.
template <typename Put>
void renderWith(const SoundSynth::Recipe& recipe, std::uint32_t seed, Put put) {
    Mixer mixer(recipe, seed);
    std::vector<double> mix;
    const double gain = gainOf(recipe, mixer, mix);
    const std::size_t total = mixer.size();
    const Output out(total, gain);
    if (total <= mix.size()) {  // the whole clip is still in mix
        for (std::size_t s = 0; s < total; ++s) put(s, out(mix[s], s));
        return;
    }
    // gainOf has run the mixer to the end, so it must start over. The mix buffer is reused, block
    // by block.
    mixer.Rewind();
    while (mixer.position() < total) {
        const std::size_t at = mixer.position(), n = std::min(mix.size(), total - at);
        mixer.Next(mix.data(), n);
        for (std::size_t i = 0; i < n; ++i) put(at + i, out(mix[i], at + i));
    }
}

}  // namespace

// The end of the last layer to finish. The lengths are added in the same order as in LayerCursor,
// so that layer's last note ends exactly on the clip's final sample.
double SoundSynth::Recipe::Length() const {
    double end = 0;
    for (auto& l : layers) {
        double t = l.start;
        for (auto& n : l.notes) t += n.dur;
        end = std::max(end, t);
    }
    return end;
}

bool SoundSynth::Parse(const Json& sound, Recipe& out, std::string& error) {
    Reader r(error);
    Recipe recipe;
    // Either key marks the wrapper form {"layers", "loudness"}; anything else is read as a bare
    // layer or list of layers. A "loudness" placed directly on a layer therefore ends in an error
    // about the missing "layers".
    if (sound.is_object() && (sound.contains("layers") || sound.contains("loudness"))) {
        if (!r.Keys(sound, {"layers", "loudness"})) return false;
        if (!sound.contains("layers")) return r.Fail("layers", "is missing");
        if (sound.contains("loudness")) {
            double db = 0;
            if (!r.Number(sound["loudness"], "loudness", -60, false, 0, db)) return false;
            recipe.loudness = db;
        }
        if (!readLayers(r, sound["layers"], recipe)) return false;
    } else if (!readLayers(r, sound, recipe)) {
        return false;
    }
    // out is assigned only after everything has been read, so a failed parse leaves the caller's
    // recipe as it was.
    out = std::move(recipe);
    return true;
}

std::size_t SoundSynth::SampleCount(const Recipe& recipe) { return toSample(recipe.Length()); }

std::vector<float> SoundSynth::Render(const Recipe& recipe, std::uint32_t seed) {
    std::vector<float> out(SampleCount(recipe));
    renderWith(recipe, seed, [&](std::size_t s, float x) { out[s] = x; });
    return out;
}

// Converts each sample as it is made, so no float copy of the clip is needed.
std::vector<std::int16_t> SoundSynth::RenderPcm(const Recipe& recipe, std::uint32_t seed) {
    std::vector<std::int16_t> out(SampleCount(recipe));
    renderWith(recipe, seed, [&](std::size_t s, float x) { out[s] = AudioClip::ToPcm(x); });
    return out;
}

// Runs just the first pass. Its result suits a PcmStream built from the same recipe and seed;
// another seed can change the noise and with it the peak.
double SoundSynth::Gain(const Recipe& recipe, std::uint32_t seed) {
    Mixer mixer(recipe, seed);
    std::vector<double> mix;
    return gainOf(recipe, mixer, mix);
}

struct SoundSynth::PcmStream::State {
    static constexpr std::size_t kBlock = 2048;  // a sound device's buffer or two
    // out takes its size from mixer, so mixer has to be declared first. The mixer points into the
    // recipe, which must outlive the stream.
    State(const Recipe& recipe, std::uint32_t seed, double gain)
        : mixer(recipe, seed), out(mixer.size(), gain), mix(kBlock) {}
    Mixer mixer;
    Output out;
    std::vector<double> mix;
};

SoundSynth::PcmStream::PcmStream(const Recipe& recipe, std::uint32_t seed, double gain)
    : state_(std::make_unique<State>(recipe, seed, gain)) {}

// Defined here, where State is a complete type and can be deleted.
SoundSynth::PcmStream::~PcmStream() = default;

std::size_t SoundSynth::PcmStream::size() const { return state_->mixer.size(); }

// Fills n samples and starts over at the clip's end, so the sound loops for as long as it is read.
// With a clip of 3000 samples, a request for 5000 is served as 2048, 952 and then 2000 from the
// start again.
void SoundSynth::PcmStream::Read(std::int16_t* out, std::size_t n) {
    Mixer& mixer = state_->mixer;
    const std::size_t total = mixer.size();
    // Without this the loop below would not end, since an empty clip yields blocks of no samples.
    if (total == 0) {
        std::fill(out, out + n, std::int16_t{0});
        return;
    }
    while (n > 0) {
        if (mixer.position() == total) mixer.Rewind();
        // The position is read before Next moves it on, because the end ramps depend on where in
        // the clip each sample lies.
        const std::size_t at = mixer.position(), k = std::min({n, State::kBlock, total - at});
        mixer.Next(state_->mix.data(), k);
        for (std::size_t i = 0; i < k; ++i) out[i] = AudioClip::ToPcm(state_->out(state_->mix[i], at + i));
        out += k;
        n -= k;
    }
}

double SoundSynth::Loudness(const std::vector<float>& samples) {
    // Measures the samples as they are, without ramps. An empty vector gives the meter's floor, 10
    // * log10(1e-12) = -120 dB.
    LoudnessMeter meter(samples.size(), false);
    for (float x : samples) meter.Add(x);
    return meter.Db();
}

// Accepts a capital letter A to G, an optional "#" or "b", and one octave digit. hz is written
// only on success, so callers can try another reading of the text after a failure.
bool SoundSynth::NoteFrequency(const std::string& name, double& hz) {
    static constexpr int semitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
    int midiFromC = semitone[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++midiFromC;
        ++i;
    } else if (name[i] == 'b') {
        // This may cross the octave: "Cb4" comes out one semitone below C4, the same as B3.
        --midiFromC;
        ++i;
    }
    // Exactly one character must be left. The length is compared first, so for "A#" the missing
    // digit is not read, and "A10" is refused.
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    int octave = name[i] - '0';
    // MIDI numbering, with A4 at 69. "A4" gives 5 * 12 + 9 = 69 and 440 Hz; "Bb3" gives 4 * 12 +
    // 10 = 58, eleven semitones lower, about 233 Hz.
    int midi = (octave + 1) * 12 + midiFromC;
    hz = 440.0 * std::exp2((midi - 69) / 12.0);
    return true;
}

}  // namespace engine
