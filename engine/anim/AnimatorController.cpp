/*
 * Converts an animator's states between text and data. Parse cuts the text at semicolons and hands
 * each piece to parseState, which reads the kind:Name head and then the key=value settings; ToText
 * writes the same form back. Both directions share the kKinds table. The helpers pass string views
 * into the caller's text, so that text must outlive the pieces, and names and paths are copied
 * into strings only when stored.
 */
#include "engine/anim/AnimatorController.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {
// The unsigned char casts matter because isspace is undefined for negative char values, such as
// UTF-8 bytes where char is signed.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct KindName {
    const char* text;
    ClipKind kind;
};
// Entries are lower case because parseState lowers the kind before comparing. A new ClipKind needs
// an entry here, or Parse rejects it and ToText writes a state with no kind.
constexpr KindName kKinds[] = {
    {"idle", ClipKind::Idle},   {"pulse", ClipKind::Pulse}, {"wobble", ClipKind::Wobble},
    {"bob", ClipKind::Bob},     {"blink", ClipKind::Blink}, {"shake", ClipKind::Shake},
    {"frames", ClipKind::FrameSwap},
};

// strtof needs a terminated string, hence the copy. The end check refuses trailing text such as
// "1.5x", and isfinite refuses "inf", "nan" and overflow. out may be written even when the result
// is false.
bool number(std::string_view text, float& out) {
    std::string s(text);
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

std::string format(float v) {
    char buf[32];
    // Nine significant digits are enough for any float to read back as the same value.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// Splits on any of the separators, dropping empty pieces.
std::vector<std::string_view> split(std::string_view s, std::string_view seps) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // The loop runs one step past the last character so that the final piece, which has no
    // separator after it, is also added.
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || seps.find(s[i]) != std::string_view::npos) {
            std::string_view piece = trim(s.substr(start, i - start));
            if (!piece.empty()) out.push_back(piece);
            start = i + 1;
        }
    }
    return out;
}

// Needs text that is not blank, since words.front() is read unchecked; split drops blank pieces
// before Parse gets here. On failure out may be half filled, so the caller must discard it.
bool parseState(std::string_view text, AnimatorState& out, std::string& error) {
    // A name with spaces is written in double quotes: shake:"Gun Move" speed=2.
    std::string quotedName, rest;
    bool quoted = false;
    text = trim(text);
    const std::size_t open = text.find(":\"");
    // The opening quote must come before any whitespace, so that a :" inside a later setting is
    // not taken for the name.
    if (open != std::string_view::npos && open < text.find_first_of(" \t\n\r")) {
        const std::size_t close = text.find('"', open + 2);
        if (close == std::string_view::npos || close == open + 2) {
            error = "a quoted name needs its text and its closing \"";
            return false;
        }
        quotedName = std::string(text.substr(open + 2, close - open - 2));
        // The quoted name is swapped for a placeholder so that its spaces do not split it:
        // shake:"Gun Move" speed=2 becomes shake:_ speed=2, and the real name is put back below.
        // text now views rest, which therefore has to live as long as words.
        rest = std::string(text.substr(0, open)) + ":_ " + std::string(text.substr(close + 1));
        text = rest;
        quoted = true;
    }
    std::vector<std::string_view> words = split(text, " \t\n\r");
    std::string_view head = words.front();
    std::size_t colon = head.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == head.size()) {
        error = "\"" + std::string(head) + "\" should be kind:Name";
        return false;
    }
    std::string kind = lower(head.substr(0, colon));
    bool known = false;
    for (const auto& k : kKinds)
        if (kind == k.text) {
            out.clip.kind = k.kind;
            known = true;
        }
    if (!known) {
        error = "unknown kind \"" + kind + "\" (idle, pulse, wobble, bob, blink, shake or frames)";
        return false;
    }
    out.name = quoted ? quotedName : std::string(head.substr(colon + 1));
    for (std::size_t i = 1; i < words.size(); ++i) {
        std::string_view w = words[i];
        std::size_t eq = w.find('=');
        // Only the first = separates, so a value may itself contain one. An empty value passes
        // here and is judged by its key: "speed=" fails as a number.
        if (eq == std::string_view::npos || eq == 0) {
            error = "\"" + std::string(w) + "\" should be key=value";
            return false;
        }
        std::string key = lower(w.substr(0, eq));
        std::string_view value = w.substr(eq + 1);
        if (key == "speed" || key == "amp" || key == "amplitude") {
            float v = 0;
            if (!number(value, v)) {
                error = key + " \"" + std::string(value) + "\" is not a number";
                return false;
            }
            (key == "speed" ? out.clip.speed : out.clip.amplitude) = v;
        } else if (key == "loop") {
            std::string v = lower(value);
            if (v == "true" || v == "1" || v == "yes") out.clip.loop = true;
            else if (v == "false" || v == "0" || v == "no") out.clip.loop = false;
            else {
                error = "loop \"" + std::string(value) + "\" should be true or false";
                return false;
            }
        } else if (key == "frames") {
            // A repeated frames setting replaces the earlier list instead of adding to it.
            out.clip.frames.clear();
            for (std::string_view f : split(value, ",")) out.clip.frames.push_back(SpriteRef{std::string(f)});
        } else {
            error = "unknown setting \"" + key + "\" (speed, amp, loop or frames)";
            return false;
        }
    }
    // Checked after all settings are read, because frames may stand anywhere among them.
    if (out.clip.kind == ClipKind::FrameSwap && out.clip.frames.empty()) {
        error = "a frames state needs frames=sprite,sprite,...";
        return false;
    }
    if (out.clip.kind != ClipKind::FrameSwap && !out.clip.frames.empty()) {
        error = "only a frames state takes frames";
        return false;
    }
    return true;
}
}  // namespace

const AnimatorState* AnimatorController::Find(std::string_view name) const {
    int i = IndexOf(name);
    return i < 0 ? nullptr : &states[static_cast<std::size_t>(i)];
}

// Names match by exact case, unlike kinds and setting keys.
int AnimatorController::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Blank pieces are skipped and not counted, so a trailing semicolon is harmless and blank text
// gives a valid controller with no states. States collect in a local controller that is moved to
// out only once every piece has passed.
bool AnimatorController::Parse(std::string_view text, AnimatorController& out, std::string& error) {
    AnimatorController c;
    int n = 0;
    for (std::string_view piece : split(text, ";")) {
        ++n;
        AnimatorState s;
        std::string why;
        if (!parseState(piece, s, why)) {
            error = "state " + std::to_string(n) + " (\"" + std::string(piece) + "\"): " + why;
            return false;
        }
        if (c.Find(s.name)) {
            error = "state " + std::to_string(n) + ": the name \"" + s.name + "\" is used twice";
            return false;
        }
        c.states.push_back(std::move(s));
    }
    out = std::move(c);
    return true;
}

// Amplitude and loop are written only when they differ from the AnimationClip defaults, which
// Parse starts from. Changing those defaults would change what shorter texts mean.
std::string AnimatorController::ToText() const {
    std::string out;
    for (const auto& s : states) {
        if (!out.empty()) out += "; ";
        for (const auto& k : kKinds)
            if (k.kind == s.clip.kind) out += k.text;
        // Without quotes, a name with whitespace would be split into words when read back.
        const bool spaced = s.name.find_first_of(" \t\n\r") != std::string::npos;
        out += spaced ? ":\"" + s.name + "\"" : ":" + s.name;
        out += " speed=" + format(s.clip.speed);
        if (s.clip.amplitude != 0) out += " amp=" + format(s.clip.amplitude);
        if (!s.clip.loop) out += " loop=false";
        if (!s.clip.frames.empty()) {
            out += " frames=";
            for (std::size_t i = 0; i < s.clip.frames.size(); ++i) out += (i ? "," : "") + s.clip.frames[i].path;
        }
    }
    return out;
}

}  // namespace engine
