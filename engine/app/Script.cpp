/*
 * Turns the text of a play script into a list of steps, or into one error that names the line at
 * fault. Script::Parse cuts comments, measures indentation and splits lines into words; Parser
 * then walks those lines, with block handling the nesting and parseStep turning one line into one
 * step. Word counts, number formats and static names are checked here, while targets are stored as
 * text and not looked up. Inside Parser a mistake goes through fail, which keeps the message and
 * returns false, and that false travels up to Run.
 */
#include "engine/app/Script.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Statics.h"

namespace engine {
namespace {

// One script line with at least one word. Parser reads words[0] without a check, so blank and
// comment-only lines must be dropped before they reach it.
struct Line {
    int number;
    // Number of leading blanks; a tab counts as one, the same as a space.
    int indent;
    std::vector<std::string> words;
    std::string text;
};

// Splits on blanks; "double quotes" keep spaces inside a word (object names
// such as "damage teeth 1").
bool tokenize(const std::string& s, std::vector<std::string>& out, std::string& error) {
    std::string cur;
    // any records that a word has begun even if it holds no characters yet, so an empty pair of
    // quotes still gives a word, while a run of blanks gives none.
    bool quoted = false, any = false;
    for (char c : s) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
            continue;
        }
        if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
            continue;
        }
        cur += c;
        any = true;
    }
    if (quoted) {
        error = "unclosed quote";
        return false;
    }
    if (any) out.push_back(cur);
    return true;
}

bool number(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return *end == 0;
}

// from_chars reports a value too big for an int through ec, so overflow is a parse error and not a
// wrapped number. The end check refuses leftovers such as the x in 12x.
bool integer(const std::string& s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Splits at the first comma, so 3,-4.5 gives x = 3 and y = -4.5. In 1,2,3 the second half is 2,3,
// which number refuses.
bool point(const std::string& s, float& x, float& y) {
    auto comma = s.find(',');
    if (comma == std::string::npos) return false;
    return number(s.substr(0, comma), x) && number(s.substr(comma + 1), y);
}

class Parser {
public:
    Parser(std::string file, std::vector<Line> lines) : file_(std::move(file)), lines_(std::move(lines)) {}

    bool Run(std::vector<ScriptStep>& out, std::string& error) {
        std::size_t i = 0;
        // An indent of -1 marks the top level: no real line has it, so block can tell the file's
        // own steps from a repeat body, even one opened at indent 0.
        if (!block(i, -1, nullptr, out)) {
            error = error_;
            return false;
        }
        return true;
    }

private:
    bool fail(const Line& l, const std::string& what) {
        error_ = file_ + ":" + std::to_string(l.number) + ": " + what;
        return false;
    }

    // Steps of one block: lines indented more than `parentIndent`, until `end`
    // (for the repeat block opened on `opener`) or the end of the file.
    bool block(std::size_t& i, int parentIndent, const Line* opener, std::vector<ScriptStep>& out) {
        bool inRepeat = parentIndent >= 0;
        // The index is shared by reference through the nested calls: an inner block leaves it just
        // past its 'end', and the outer loop carries on from there.
        while (i < lines_.size()) {
            const Line& l = lines_[i];
            // 'end' is looked for before the indent check, so it may stand at the opener's own
            // indent, where other steps are refused.
            if (l.words[0] == "end") {
                if (!inRepeat) return fail(l, "'end' without 'repeat'");
                if (l.words.size() != 1) return fail(l, "'end' takes nothing");
                ++i;
                return true;
            }
            if (inRepeat && l.indent <= parentIndent) return fail(l, "the repeat block above needs 'end'");
            ScriptStep step;
            if (!parseStep(l, l.words, 0, step)) return false;
            ++i;
            if (step.kind == ScriptStep::Kind::Repeat) {
                // The repeat line is already consumed, so the nested call starts at the first body
                // line. For a repeat at indent 4, body lines need an indent of 5 or more.
                if (!block(i, l.indent, &l, step.body)) return false;
                if (step.body.empty()) return fail(l, "empty repeat block");
            }
            out.push_back(std::move(step));
        }
        if (inRepeat) return fail(*opener, "this repeat block is not closed with 'end'");
        return true;
    }

    // at must not lie past the end of w, or the unsigned subtraction wraps; parseStep checks its
    // word count before calling. Words after the condition are ignored here and left for the
    // caller to judge with conditionWords.
    bool condition(const Line& l, const std::vector<std::string>& w, std::size_t at, ScriptCondition& c) {
        std::size_t n = w.size() - at;
        if (n >= 2 && w[at] == "scene") {
            c.kind = ScriptCondition::Kind::Scene;
            if (!integer(w[at + 1], c.number)) return fail(l, "scene needs a build index");
            return true;
        }
        if (n >= 2 && w[at] == "opened") {
            c.kind = ScriptCondition::Kind::Opened;
            if (!integer(w[at + 1], c.number) || c.number < 0) return fail(l, "opened needs a number of addresses");
            return true;
        }
        if (n >= 3 && w[at] == "count") {
            c.kind = ScriptCondition::Kind::Count;
            c.target = w[at + 1];
            if (!integer(w[at + 2], c.number)) return fail(l, "count needs a number");
            return true;
        }
        if (n >= 2) {
            c.target = w[at];
            const std::string& s = w[at + 1];
            if (s == "shown") c.kind = ScriptCondition::Kind::Shown;
            else if (s == "hidden") c.kind = ScriptCondition::Kind::Hidden;
            else if (s == "tappable") c.kind = ScriptCondition::Kind::Tappable;
            else if (s == "untappable") c.kind = ScriptCondition::Kind::Untappable;
            else return fail(l, "unknown condition '" + s + "'");
            return true;
        }
        return fail(l, "a condition is 'scene N', 'TARGET shown|hidden|tappable|untappable', 'count TARGET N' or 'opened N'");
    }

    // How many words a condition starting at `at` takes.
    static std::size_t conditionWords(const std::vector<std::string>& w, std::size_t at) {
        if (at < w.size() && w[at] == "count") return 3;
        return 2;
    }

    bool seconds(const Line& l, const std::string& s, float& out) {
        if (!number(s, out) || out < 0) return fail(l, "'" + s + "' is not a number of seconds");
        return true;
    }

    bool pointOrTarget(const std::string& s, ScriptStep& st) {
        if (point(s, st.x, st.y)) st.hasPoint = true;
        else st.target = s;
        return true;
    }

    // at is the index of the verb, not always 0: for 'try tap X' the inner call gets at = 1 and n
    // = 2, so the word counts hold unchanged behind 'try'.
    bool parseStep(const Line& l, const std::vector<std::string>& w, std::size_t at, ScriptStep& st) {
        using K = ScriptStep::Kind;
        st.line = l.number;
        st.source = l.text;
        const std::string& verb = w[at];
        std::size_t n = w.size() - at;  // words including the verb
        auto want = [&](std::size_t lo, std::size_t hi, const char* usage) {
            if (n < lo || n > hi) return fail(l, std::string("usage: ") + usage);
            return true;
        };
        if (verb == "wait") {
            st.kind = K::Wait;
            return want(2, 2, "wait SECS") && seconds(l, w[at + 1], st.seconds);
        }
        if (verb == "frames") {
            st.kind = K::Frames;
            if (!want(2, 2, "frames N")) return false;
            if (!integer(w[at + 1], st.count) || st.count < 0) return fail(l, "frames needs a count");
            return true;
        }
        if (verb == "tap") {
            st.kind = K::Tap;
            if (!want(2, 2, "tap TARGET")) return false;
            st.target = w[at + 1];
            return true;
        }
        if (verb == "press") {
            st.kind = K::Press;
            return want(2, 2, "press TARGET | X,Y") && pointOrTarget(w[at + 1], st);
        }
        if (verb == "move") {
            st.kind = K::Move;
            if (!want(2, 3, "move TARGET | X,Y [SECS]")) return false;
            pointOrTarget(w[at + 1], st);
            // Without a duration st.seconds stays 0, which the runner turns into a one-frame move.
            return n < 3 || seconds(l, w[at + 2], st.seconds);
        }
        if (verb == "bring") {
            st.kind = K::Bring;
            if (!want(4, 5, "bring PART to TARGET [SECS]") || w[at + 2] != "to")
                return fail(l, "usage: bring PART to TARGET [SECS]");
            st.target = w[at + 1];
            st.target2 = w[at + 3];
            return n < 5 || seconds(l, w[at + 4], st.seconds);
        }
        if (verb == "release") {
            st.kind = K::Release;
            return want(1, 1, "release");
        }
        if (verb == "drag") {
            st.kind = K::Drag;
            if (!want(4, 5, "drag TARGET to TARGET [SECS]") || w[at + 2] != "to")
                return fail(l, "usage: drag TARGET to TARGET [SECS]");
            st.target = w[at + 1];
            st.target2 = w[at + 3];
            return n < 5 || seconds(l, w[at + 4], st.seconds);
        }
        if (verb == "key") {
            st.kind = K::KeyBack;
            if (n != 2 || w[at + 1] != "back") return fail(l, "usage: key back");
            return true;
        }
        if (verb == "open") {
            st.kind = K::Open;
            if (!want(2, 2, "open N")) return false;
            if (!integer(w[at + 1], st.count) || st.count < 0) return fail(l, "open needs a build index");
            return true;
        }
        if (verb == "set") {
            st.kind = K::Set;
            if (!want(3, 3, "set Class.static VALUE")) return false;
            st.name = w[at + 1];
            st.value = w[at + 2];
            // Just the name is checked here; whether the value suits the static shows when the
            // step runs.
            const StaticField* f = FindStatic(st.name);
            if (!f) return fail(l, "no static named '" + st.name + "'");
            return true;
        }
        if (verb == "until") {
            st.kind = K::Until;
            ScriptCondition c;
            // The condition is tried only with n >= 2. When it was tried and failed it has stored
            // its own message, so plain false is returned; the usage text is for a missing
            // condition.
            if (n < 2 || !condition(l, w, at + 1, c)) return n < 2 ? fail(l, "usage: until CONDITION [TIMEOUT]") : false;
            // Words up to the end of the condition, verb included. In 'until scene 3 10' used is 1
            // + 2 = 3 and n is 4, so w[at + 3], the 10, is the timeout; without it the 60 seconds
            // stay.
            std::size_t used = 1 + conditionWords(w, at + 1);
            st.seconds = 60;
            if (n > used + 1) return fail(l, "usage: until CONDITION [TIMEOUT]");
            if (n == used + 1 && !seconds(l, w[at + used], st.seconds)) return false;
            st.condition = c;
            return true;
        }
        if (verb == "try") {
            st.kind = K::Try;
            if (n < 2) return fail(l, "usage: try STEP");
            const std::string& inner = w[at + 1];
            // A repeat needs body lines, which block reads only for a step whose own kind is
            // Repeat, so it cannot sit inside a try.
            if (inner == "try" || inner == "repeat" || inner == "end") return fail(l, "try takes one plain step");
            ScriptStep s;
            if (!parseStep(l, w, at + 1, s)) return false;
            st.body.push_back(std::move(s));
            return true;
        }
        if (verb == "repeat") {
            st.kind = K::Repeat;
            if (n < 2 || !integer(w[at + 1], st.count) || st.count < 0)
                return fail(l, "usage: repeat N [until CONDITION]");
            if (n > 2) {
                if (w[at + 2] != "until") return fail(l, "usage: repeat N [until CONDITION]");
                ScriptCondition c;
                if (n < 4 || !condition(l, w, at + 3, c)) return n < 4 ? fail(l, "usage: repeat N [until CONDITION]") : false;
                // 'repeat 5 until scene 2' has n = 5 = 3 + 2; a further word is an error, as this
                // form takes no timeout.
                if (n != 3 + conditionWords(w, at + 3)) return fail(l, "usage: repeat N [until CONDITION]");
                st.condition = c;
            }
            return true;
        }
        if (verb == "screenshot") {
            st.kind = K::Screenshot;
            if (!want(2, 2, "screenshot FILE.png")) return false;
            st.name = w[at + 1];
            return true;
        }
        if (verb == "quit") {
            st.kind = K::Quit;
            return want(1, 1, "quit");
        }
        return fail(l, "unknown step '" + verb + "'");
    }

    std::string file_;
    std::vector<Line> lines_;
    std::string error_;
};

}  // namespace

std::string ScriptCondition::text() const {
    switch (kind) {
        case Kind::Scene: return "scene " + std::to_string(number);
        case Kind::Shown: return target + " shown";
        case Kind::Hidden: return target + " hidden";
        case Kind::Tappable: return target + " tappable";
        case Kind::Untappable: return target + " untappable";
        case Kind::Count: return "count " + target + " " + std::to_string(number);
        case Kind::Opened: return "opened " + std::to_string(number);
    }
    return {};
}

bool Script::Parse(const std::string& file, const std::string& text, Script& out, std::string& error) {
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // A '#' outside quotes starts a comment.
        bool quoted = false;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '"') quoted = !quoted;
            if (raw[i] == '#' && !quoted) {
                raw.resize(i);
                break;
            }
        }
        int indent = 0;
        while (indent < static_cast<int>(raw.size()) && (raw[indent] == ' ' || raw[indent] == '\t')) ++indent;
        Line l{number, indent, {}, {}};
        std::string err;
        if (!tokenize(raw, l.words, err)) {
            error = file + ":" + std::to_string(number) + ": " + err;
            return false;
        }
        if (l.words.empty()) continue;
        // Trimmed after the comment was cut, so the text quoted in run failures has no trailing
        // comment.
        std::size_t a = raw.find_first_not_of(" \t"), b = raw.find_last_not_of(" \t");
        l.text = raw.substr(a, b - a + 1);
        lines.push_back(std::move(l));
    }
    // The runner looks for this same name at the start of a failure message to see whether the
    // line was already named.
    out.file = file;
    // Run appends to the steps it is given, so old ones go first. After a failed parse the list
    // holds the top-level steps read before the mistake.
    out.steps.clear();
    Parser p(file, std::move(lines));
    return p.Run(out.steps, error);
}

bool Script::Load(const std::string& path, Script& out, std::string& error) {
    std::ifstream f(path);
    if (!f) {
        error = path + ": cannot read the script";
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return Parse(path, ss.str(), out, error);
}

}  // namespace engine
