/*
 * Turns the command line into an Options value in one pass from left to right, stopping at the
 * first bad argument with a message in error. The prefs command takes its own small set of
 * options, while the rest belong to the game. Numbers are parsed wide and range-checked before
 * they are narrowed. The usage text repeats the option names and defaults by hand, so it has to
 * change together with the parser.
 */
#include "engine/app/Options.h"

#include <charconv>
#include <cstdlib>

namespace engine {
namespace {

// Succeeds only when the whole string is one number: "12px" stops at the p and fails, as do an
// empty string, a leading space or plus sign, and a value too large for long long.
bool toInt(const std::string& s, long long& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

const char* Options::Usage() {
    return "usage: tinyvet [clinic|farm|demo] [--headless] [--data-dir DIR] [--content DIR] [--seed N]\n"
           "               [--script FILE] [--offline] [--ads fill|nofill] [--size WxH] [--safe-area L,T,R,B]\n"
           "               [--max-seconds S] [--check-layout]\n"
           "               [--frame-stats FILE] [--targets FILE]\n"
           "       tinyvet prefs [--data-dir DIR] [--set KEY=INT]...\n"
           "\n"
           "  clinic            start the clinic game at its main menu (the default)\n"
           "  farm              start the farm game at its menu\n"
           "  demo              the engine's sample scene\n"
           "  --headless        no window and no sound device; frames of 1/60 s as fast as possible\n"
           "  --data-dir DIR    where prefs.sqlite, analytics.jsonl and tinyvet.log live\n"
           "  --content DIR     the game's scenes, art and sounds\n"
           "  --seed N          seed the random numbers (the same game every time)\n"
           "  --script FILE     play the steps of FILE, then exit (0 done, 1 a step failed)\n"
           "  --offline         behave as if there were no internet connection\n"
           "  --ads fill|nofill whether the test ads load or fail\n"
           "  --size WxH        window or screenshot size in pixels (default 1280x720)\n"
           "  --safe-area L,T,R,B  pixels kept free on the left, top, right and bottom edges, as a\n"
           "                    notch or rounded corners take them (default 0,0,0,0)\n"
           "  --max-seconds S   stop after S seconds of game time\n"
           "  --check-layout    with --script: a touch outside the safe area, or labels that\n"
           "                    overlap in a screenshot, fail the step\n"
           "  --frame-stats FILE draw every frame (headless too) and write each frame's wall\n"
           "                    time and scene to FILE at exit (the game keeps its own clock);\n"
           "                    frames wait for sprites as in a window (held, not drawn blank)\n"
           "  --targets FILE    write every shown, reachable touch target (scene, object path,\n"
           "                    child or grown-up, what it is, screen box in pixels) to FILE\n"
           "                    whenever their set changes (see the README)\n"
           "  prefs             print the stored preferences as KEY=VALUE lines, sorted;\n"
           "                    with --set, store the values first (exit 1, and why, when they\n"
           "                    could not be saved or a game is using the data directory)\n"
           "\n"
           "One game at a time uses a data directory: a second one is refused (exit 2).\n"
           "Exit status: 0 done, 1 a script step failed or timed out, 2 bad usage or bad input.\n";
}

// A variable that is set but empty counts as unset. The last resort is a relative path, so it
// depends on the working directory.
std::string Options::DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/tinyvet";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/tinyvet";
    return "tinyvet-data";
}

bool Options::Parse(const std::vector<std::string>& args, Options& o, std::string& error) {
    // Starting from defaults keeps values of an earlier call from leaking in. After a failure o
    // may be half filled, so use it only when the result is true.
    o = Options{};
    std::size_t i = 0;
    auto value = [&](const std::string& flag, std::string& out) {
        // A following word that starts with two dashes is taken as the next option, so "--script
        // --headless" reports a missing value. A single dash passes, which lets "--seed -5" reach
        // the range check and its clearer message.
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
            error = flag + " needs a value";
            return false;
        }
        // Moving i on here makes the main loop skip the value it has just consumed.
        out = args[++i];
        return true;
    };
    // The word prefs is a command only in first place; later on it is refused as an unknown
    // option.
    if (!args.empty() && (args[0] == "prefs")) {
        o.command = Command::Prefs;
        i = 1;
    }
    // Kept apart from o.chain, which may hold a default: naming a game twice is refused even when
    // both names agree.
    bool chainGiven = false;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        if (a == "--help" || a == "-h") {
            // Help wins at once, even after prefs, and whatever follows it is not checked.
            o.command = Command::Help;
            return true;
        }
        // Handled ahead of the prefs branch because both commands accept it.
        if (a == "--data-dir") {
            if (!value(a, o.dataDir)) return false;
            continue;
        }
        // This branch always continues or returns, so the game's options below are never reached
        // for prefs.
        if (o.command == Command::Prefs) {
            if (a == "--set") {
                if (!value(a, v)) return false;
                auto eq = v.find('=');
                long long n = 0;
                // The first equals sign splits the pair: "coins=12" stores 12 under coins, while
                // "a=b=3" leaves "b=3" as the number and fails. An empty key is refused, and the
                // range test comes before the cast to int.
                if (eq == std::string::npos || eq == 0 || !toInt(v.substr(eq + 1), n) || n < INT32_MIN || n > INT32_MAX) {
                    error = "--set needs KEY=INT, got '" + v + "'";
                    return false;
                }
                // Repeated keys are all kept, in the order given.
                o.prefSets.emplace_back(v.substr(0, eq), static_cast<int>(n));
                continue;
            }
            error = "prefs: unknown option '" + a + "'";
            return false;
        }
        if (a == "clinic" || a == "farm" || a == "demo") {
            if (chainGiven) {
                error = "only one of clinic, farm and demo";
                return false;
            }
            o.chain = a;
            chainGiven = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--check-layout") {
            o.checkLayout = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--content") {
            if (!value(a, o.contentDir)) return false;
        } else if (a == "--script") {
            if (!value(a, o.script)) return false;
        } else if (a == "--frame-stats") {
            if (!value(a, o.frameStats)) return false;
        } else if (a == "--targets") {
            if (!value(a, o.targets)) return false;
        } else if (a == "--seed") {
            long long n = 0;
            if (!value(a, v)) return false;
            // The wide type lets 4294967296 be seen as too large; parsed straight into 32 bits it
            // could not be told apart by this comparison.
            if (!toInt(v, n) || n < 0 || n > UINT32_MAX) {
                error = "--seed needs a whole number from 0 to 4294967295, got '" + v + "'";
                return false;
            }
            o.seed = static_cast<unsigned>(n);
        } else if (a == "--ads") {
            if (!value(a, v)) return false;
            if (v != "fill" && v != "nofill") {
                error = "--ads is fill or nofill, got '" + v + "'";
                return false;
            }
            o.adsFill = v == "fill";
        } else if (a == "--size") {
            if (!value(a, v)) return false;
            auto x = v.find('x');
            long long w = 0, h = 0;
            // Splits at the first x, so "1280x720" gives 1280 and 720, while "1280x720x2" leaves
            // "720x2" as the height and fails. Both limits are inclusive.
            if (x == std::string::npos || !toInt(v.substr(0, x), w) || !toInt(v.substr(x + 1), h) || w < 64 || h < 64 ||
                w > 8192 || h > 8192) {
                error = "--size needs WxH between 64 and 8192, got '" + v + "'";
                return false;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--safe-area") {
            if (!value(a, v)) return false;
            long long n[4] = {0, 0, 0, 0};
            std::size_t at = 0;
            bool ok = true;
            // Each of the first three numbers ends at a comma and the fourth takes the rest. For
            // "0,24,0,16" the pieces start at 0, 2, 5 and 7. With "1,2,3" the third comma is not
            // found; with five numbers the last piece is "4,5", which is no whole number.
            for (int k = 0; k < 4 && ok; ++k) {
                std::size_t comma = k < 3 ? v.find(',', at) : v.size();
                if (comma == std::string::npos) ok = false;
                else ok = toInt(v.substr(at, comma - at), n[k]) && n[k] >= 0 && n[k] <= 4096;
                at = comma + 1;
            }
            if (!ok || at != v.size() + 1) {
                error = "--safe-area needs L,T,R,B: four whole numbers of pixels from 0 to 4096, got '" + v + "'";
                return false;
            }
            o.safeArea = {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]),
                          static_cast<float>(n[3])};
        } else if (a == "--max-seconds") {
            if (!value(a, v)) return false;
            char* end = nullptr;
            float s = std::strtof(v.c_str(), &end);
            // Text left after the number, as in "5s", is refused. Writing the test as !(s > 0)
            // also turns away NaN, which s <= 0 would let through.
            if (v.empty() || *end || !(s > 0)) {
                error = "--max-seconds needs a positive number, got '" + v + "'";
                return false;
            }
            o.maxSeconds = s;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    // Options are checked one by one, not in combination: --check-layout without --script still
    // parses.
    return true;
}

}  // namespace engine
