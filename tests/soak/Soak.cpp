/*
 * Plays random input against the game's scenes with no window and collects whatever breaks. Run
 * loads the config, the sounds and the scene chains into a World, then play cuts the event budget
 * into blocks, and a Block starts the game afresh on one scene and feeds it taps, drags, holds,
 * back keys and pauses while it watches the log, the coins and the input lock. Some blocks run
 * instead in a forked process on a shared store file: that process prints its results, kills
 * itself, and the parent folds them in and compares the store with them. Results gather in a
 * single Summary passed by reference. A block's draws come from the seed and the block number, so
 * the order of draws is part of what makes a replay work.
 */
#include "tests/soak/Soak.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/app/Config.h"
#include "engine/app/ScriptRunner.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Random.h"
#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeInfo.h"
#include "engine/data/BuildTable.h"
#include "engine/data/ContentRoot.h"
#include "engine/data/SceneLoader.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlSurfaceBackend.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Sprites.h"
#include "engine/services/AdsSimulation.h"
#include "engine/services/RatePopup.h"
#include "engine/services/Services.h"
#include "game/frame/SettingHandler.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
// GCC defines __SANITIZE_ADDRESS__, Clang answers __has_feature. The second test is nested because
// a preprocessor without __has_feature could not parse both in one condition.
#define TINYVET_SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/common_interface_defs.h>
#define TINYVET_SOAK_SANITIZED 1
#endif
#endif

namespace fs = std::filesystem;
using namespace engine;

namespace soak {
namespace {

// Read by checkCoins after an event; a value below zero fails the block.
constexpr const char* kCoinKey = "CurrentCoinAmount";
// That is 1800 frames, and frame() tests with "greater than", so the 1801st locked frame in a row
// without a panel fails.
constexpr int kLockLimitFrames = 30 * 60;  // 30 s of frames of 1/60 s
// PanelShown walks the live objects and the fields of their components, so its answer is kept in
// panel_ and reused for nine frames.
constexpr int kPanelCheckEvery = 10;       // frames between panel looks while the lock is held
// Counted in steps of kTappableCheckEvery: 120 empty looks in a row make 3600, which still passes,
// and the 121st makes 3630 and fails.
constexpr int kUntappableLimitFrames = 60 * 60;  // 60 s of frames of 1/60 s
constexpr int kTappableCheckEvery = 30;
// A try starts the game again on the scene, so a scene gets at most 3 x 80 = 240 rounds of a tap
// or the back key.
constexpr int kWayOutTries = 3, kWayOutTaps = 80;
// The farm's factory scenes have no home button: a child leaves them only by
// finishing their task, which taps alone do not do. For these, finding no
// way out is noted, not failed.
constexpr std::pair<const char*, const char*> kLeftOnlyByFinishing[] = {
    {"MilkFactory", "the cans dragged into their slots and the burner"},
    {"Bottling", "the picture-rotation puzzle solved"},
    {"DeliveryRace", "the race driven to its end"},
};
// Used for the drawing surface and for Screen alike; launch sets Screen again at each start, and
// random points are drawn inside it.
constexpr int kScreenW = 1280, kScreenH = 720;

// Where the soak is, kept ready for a crash: a sanitizer's death callback or
// a fatal signal writes it out before the process dies.
char g_where[512] = "soak: not started\n";
// volatile sig_atomic_t is the type a signal handler may write while the normal code could be
// anywhere.
volatile std::sig_atomic_t g_reported = 0;

// Only sends text that setWhere has already formatted, through a bare write to descriptor 2: a
// signal handler must not allocate or use stdio.
void writeWhere() {
    if (g_reported) return;  // a sanitizer's report, then its abort: say it once
    g_reported = 1;
    ssize_t ignored = ::write(2, g_where, std::strlen(g_where));
    (void)ignored;
}

// Puts the default action back and raises the signal again, so the process still ends by that
// signal and whoever waits for it can see which one it was.
extern "C" void onFatalSignal(int sig) {
    writeWhere();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Sanitizers report faults themselves (and then call the death callback);
// what is left is an abort of our own. Without them, the fatal signals.
void installCrashReport() {
#ifdef TINYVET_SOAK_SANITIZED
    __sanitizer_set_death_callback(&writeWhere);
#else
    std::signal(SIGSEGV, &onFatalSignal);
    std::signal(SIGFPE, &onFatalSignal);
    std::signal(SIGBUS, &onFatalSignal);
#endif
    // Installed in both builds: a failed assertion or an uncaught exception ends in SIGABRT, which
    // the sanitizer's callback alone would not cover.
    std::signal(SIGABRT, &onFatalSignal);
}

// splitmix64: a block's seed from the run's seed and the block number, so
// that any block can be replayed alone.
std::uint64_t mix(std::uint64_t x) {
    // Each step can be undone (an addition, shifts folded in by xor, products with odd numbers),
    // so different inputs give different results and no two block numbers of one run share a
    // 64-bit seed.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// The cast to unsigned char matters: tolower is undefined for a negative char, which a byte of a
// UTF-8 name can be.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Matches anywhere in the name and in any case, so "SettingPanel" and "exitPopup" both count.
// PanelShown uses it for object names and for field names.
bool panelName(const std::string& name) {
    std::string l = lower(name);
    return l.find("panel") != std::string::npos || l.find("popup") != std::string::npos ||
           l.find("popbg") != std::string::npos;
}

// Brings a reference's target down to a game object: the object itself, or the owner of a
// component. Null and other kinds of object give null.
GameObject* objectOf(Object* o) {
    if (!o) return nullptr;
    if (auto* g = dynamic_cast<GameObject*>(o)) return g;
    if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
    return nullptr;
}

// The soak's own draws: plain arithmetic on mt19937, apart from the game's.
class Dice {
public:
    // mt19937 takes a 32-bit seed here, so the upper half is folded in by xor rather than dropped.
    // Its output is fixed by the standard, unlike that of the library's distributions, which is
    // why the draws below do their own arithmetic.
    explicit Dice(std::uint64_t seed) : g_(static_cast<std::uint32_t>(seed ^ (seed >> 32))) {}
    // Gives 0 to n - 1. For n of 1 or less it gives 0 without drawing, which avoids a division by
    // zero and also leaves the later draws where they were.
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(g_() % static_cast<std::uint32_t>(n)); }
    // between(3, 20) is 3 + below(18), so 3 to 20.
    int between(int a, int b) { return a + below(b - a + 1); }  // both ends
    // Keeps the top 24 bits, which a float holds exactly: the largest result is 16777215 /
    // 16777216, so it stays below 1 and chance(1) holds while chance(0) fails.
    float unit() { return static_cast<float>(g_() >> 8) / static_cast<float>(1u << 24); }
    bool chance(float p) { return unit() < p; }

private:
    std::mt19937 g_;
};

// Built once by Run and shared by the blocks of this process. The order of scenes counts: a block
// finds its scene by its number modulo their count.
struct World {
    ContentRoot content;
    std::vector<SceneRef> scenes;
    std::vector<std::string> urls;
    std::unique_ptr<SdlSurfaceBackend> backend;
};

// One block: a scene, a budget of events and its own dice. It keeps references to the World, the
// options, the summary and the output callback, so these must outlive it. event_ and frames_ go on
// across restarts, so the budget and the frame cap hold for the block and not for a single
// runtime.
class Block {
public:
    Block(World& w, const Options& o, long long number, const SceneRef& scene, int events, Summary& sum,
          const std::function<void(const std::string&)>& out)
        : w_(w), o_(o), number_(number), scene_(scene), events_(events), sum_(sum), out_(out),
          dice_(mix(mix(o.seed) ^ static_cast<std::uint64_t>(number))) {}

    // The first two draws settle the network and the ads; the events follow from the same dice.
    // Adding, dropping or reordering a draw anywhere changes everything a given seed and block
    // play after it.
    void Run() {
        // A few blocks play offline or without ad fill, as a child's device may.
        offline_ = dice_.chance(0.1f);
        // Drawn once for the block; launch applies both again after a restart, so the device does
        // not change halfway.
        fill_ = !dice_.chance(0.2f);
        Random::InitState(static_cast<std::uint32_t>(mix(o_.seed * 31ULL + static_cast<std::uint64_t>(number_))));
        launch({});
        event_ = 0;
        // The exit pop-up's yes ends the game; the child starts it again on the
        // block's scene with the preferences kept, and the block plays on. A
        // block that has wandered off its scene for a while (the game's own
        // hand-offs) starts again on it the same way, so every scene gets its
        // share of the soak.
        while (!failed_ && event_ < events_ && frames_ < o_.blockFrameCap) {
            // None means that the budget is spent or something failed. Otherwise the rest is
            // played in a new runtime: a quit after 120 of 400 events leaves 280.
            Restart why = play();
            if (why == Restart::None) break;
            // event_ has already moved past the event that ended the stretch, hence the - 1.
            if (o_.verbose)
                out_("  block " + std::to_string(number_) + ": " + (why == Restart::Quit ? "quit" : "away from " + scene_.name) +
                     " at event " + std::to_string(event_ - 1) + ", starting again");
            ++(why == Restart::Quit ? sum_.quits : sum_.returns);
            // The preferences are read before launch resets the run state, and set again after it.
            launch(PlayerPrefs::All());
        }
        // The search comes after the block's events and only when they went well. The name is
        // listed before the search starts, so a scene that fails it is not searched a second time
        // by this process.
        if (!failed_ && o_.checkWayOut && !explored(scene_.name)) {
            exploredScenes().push_back(scene_.name);
            ++sum_.explored;
            lookForAWayOut();
        }
        // dieNow adds this block to its own copy of the totals and does not return, so it has to
        // come before the sums below.
        if (o_.killAt >= 0) dieNow();  // the block ended before its kill point: killed at its end
        sum_.events += event_;
        sum_.frames += frames_;
        ++sum_.blocks;
    }

    // The scenes whose way out this process has looked for already.
    static std::vector<std::string>& exploredScenes() {
        // A function's static outlives the Block objects, which is what makes the list last for
        // the whole process.
        static std::vector<std::string> names;
        return names;
    }
    static bool explored(const std::string& name) {
        auto& n = exploredScenes();
        return std::find(n.begin(), n.end(), name) != n.end();
    }

private:
    // A fresh start of the game: every run-time state back to its start, the
    // preference store holding prefs.
    void launch(const std::vector<std::pair<std::string, int>>& prefs) {
        // The order matters: the reset comes first, since it would undo the preferences, network,
        // ads and screen size set below.
        ResetRunState();
        // Lines left by the runtime before must not be charged to this one.
        Log::ClearLines();
        for (auto& [key, value] : prefs) PlayerPrefs::SetInt(key, value);
        Device::SetAllowedURLs(w_.urls);
        if (offline_) Device::SetInternetReachability(NetworkReachability::NotReachable);
        // The simulation may be absent. When present it is told of the missing network too, so
        // that the ads and the device agree.
        if (auto* ads = Services::adsSimulation()) {
            ads->SetFill(fill_);
            ads->SetOffline(offline_);
        }
        Screen::width = kScreenW;
        Screen::height = kScreenH;
    }

    // How a stretch of play in one runtime ended, when the block goes on.
    enum class Restart { None, Quit, Away };
    // In a row, that is: one event that ends back on the block's scene sets the count to 0 again,
    // even after 39 away.
    static constexpr int kEventsAway = 40;

    // Plays events in a new runtime until the block is done or fails (None),
    // the game quits, or it has been away from the block's scene for
    // kEventsAway events.
    Restart play() {
        // Each stretch has a Runtime and a Renderer of its own, torn down at the end of this call.
        Runtime rt;
        Renderer renderer(w_.backend.get());
        renderer.Install(rt, false);
        Restart restart = Restart::None;
        int away = 0;
        // A wait for something to tap does not carry over from the runtime before.
        untappableFrames_ = 0;
        sinceTappableCheck_ = 0;
        std::string error;
        if (!SceneLoader::Install(rt, w_.content, scene_.chain, error)) {
            fail(rt, "cannot install the " + scene_.chain + " chain: " + error);
        } else {
            setWhere(rt, "opening");
            rt.LoadNow(scene_.index);
            // Catches exceptions thrown while the scene opened, before any event could be blamed
            // for them.
            checkLog(rt);
            // Both limits are looked at between events, so an event under way is finished: an idle
            // of 150 frames begun one frame below the cap ends 149 above it.
            while (!failed_ && event_ < events_ && frames_ < o_.blockFrameCap) {
                playEvent(rt);
                if (!failed_) checkLog(rt);
                if (!failed_) checkCoins(rt);
                ++event_;
                // Tested after the count and the checks, so killAt 5 dies once the fifth event has
                // been played and checked. It also comes before the break on failure, so a fault
                // in that very event is still reported by dieNow.
                if (event_ == o_.killAt) dieNow();
                if (failed_) break;
                if (Device::quitRequested()) {
                    restart = Restart::Quit;
                    break;
                }
                away = rt.activeSceneName() == scene_.name ? 0 : away + 1;
                if (away >= kEventsAway) {
                    restart = Restart::Away;
                    break;
                }
            }
            sum_.sceneLoads += rt.sceneLoads();
        }
        // Reached after a failed install as well, and while rt and renderer both still exist.
        Renderer::Uninstall(rt);
        // A failure outranks a quit or a wandering off: None ends the loop in Run.
        return failed_ ? Restart::None : restart;
    }

public:
    // A file-store block's process, at its kill point: tells the soak that
    // started it what it played, found and had stored, then is killed.
    void dieNow() {
        // SIGKILL can't be caught, so no destructor or exit handler gets to tidy the store: the
        // file stays as the game's own writes left it, and that is what the next check compares.
        // The totals go into a copy with this block added.
        Summary mine = sum_;
        mine.events += event_;
        mine.frames += frames_;
        ++mine.blocks;
        // Lines for the parent start with "soak:= " and a letter: S totals, F a failure, N a note,
        // T frames in a scene, P a preference. runKilledBlock reads the fields by position, so a
        // change in the order here needs the same change there.
        std::string text = "soak:= S " + std::to_string(mine.events) + " " + std::to_string(mine.frames) + " " +
                           std::to_string(mine.blocks) + " " + std::to_string(mine.sceneLoads) + " " +
                           std::to_string(mine.quits) + " " + std::to_string(mine.returns) + " " +
                           std::to_string(mine.explored) + "\n";
        // Fields are parted by tabs because names and event texts hold spaces. The message goes
        // last, so that tabs of its own can be joined up again by the reader.
        for (const Failure& f : mine.failures)
            text += "soak:= F " + std::to_string(f.block) + "\t" + f.scene.chain + "\t" + std::to_string(f.scene.index) +
                    "\t" + f.scene.name + "\t" + f.activeScene + "\t" + std::to_string(f.event) + "\t" + f.eventText +
                    "\t" + f.what + "\n";
        for (const std::string& n : mine.notes) text += "soak:= N " + n + "\n";
        for (auto& [scene, frames] : mine.sceneFrames) text += "soak:= T " + std::to_string(frames) + " " + scene + "\n";
        // The number comes before the key, so a key with spaces in it can be read as the rest of
        // the line.
        for (auto& [key, value] : PlayerPrefs::All()) text += "soak:= P " + std::to_string(value) + " " + key + "\n";
        std::fputs(text.c_str(), stdout);
        // Output to a pipe sits in the stdio buffer, and a killed process does not flush it:
        // without this the parent would get nothing.
        std::fflush(stdout);
        ::raise(SIGKILL);
    }

private:
    // ---- a way on or home ---------------------------------------------------------
    // From the scene freshly opened, taps what can be tapped (what was not
    // tapped yet first) and tries the back key, until another scene opens.
    void lookForAWayOut() {
        // Each try starts from the preferences the block ended with. Frames are run directly on
        // the runtime, not through frame(), so they do not count towards the block and the lock
        // and tap watchdogs stay out of it; the log is still checked.
        const std::vector<std::pair<std::string, int>> kept = PlayerPrefs::All();
        // Kept by name, since the objects of an earlier try are gone with their runtime.
        std::vector<std::string> quitters;  // taps that ended the game in an earlier try: not a way on
        for (int attempt = 0; attempt < kWayOutTries && !failed_; ++attempt) {
            launch(kept);
            Runtime rt;
            Renderer renderer(w_.backend.get());
            renderer.Install(rt, false);
            std::string error;
            bool left = false;
            if (SceneLoader::Install(rt, w_.content, scene_.chain, error)) {
                setWhere(rt, "looking for a way out");
                rt.LoadNow(scene_.index);
                // Taken after the opening load, so any later load counts as leaving, even one that
                // opens the same scene again and leaves the index as it was.
                const int loads = rt.sceneLoads();
                auto away = [&] { return rt.sceneLoads() > loads || rt.activeSceneIndex() != scene_.index; };
                std::map<const GameObject*, int> taps;    // how often each was tapped
                std::vector<const GameObject*> before;    // what could be tapped before the last tap
                bool backTried = false;
                std::string lastTapped;
                // At most 120 frames, 2 s at 1/60 s each; a scene that moves on by itself ends the
                // wait.
                for (int f = 0; f < 120 && !away(); ++f) rt.Frame(Runtime::kHeadlessFrame);  // the opening settles
                for (int t = 0; t < kWayOutTaps && !left && !failed_ && !Device::quitRequested(); ++t) {
                    left = away();
                    if (left) break;
                    // What the last tap brought up (a pop-up's buttons) first, then
                    // whatever was tapped least.
                    std::vector<GameObject*> now, pool;
                    for (GameObject* g : rt.HierarchyOrder())
                        if (ScriptTargets::Tappable(*g) && onScreen(ScriptTargets::ScreenPoint(*g)) &&
                            std::find(quitters.begin(), quitters.end(), g->name) == quitters.end())
                            now.push_back(g);
                    // In the first round nothing was tappable before, so the pool is everything.
                    // Later it holds only what has newly appeared and was not tapped yet.
                    for (GameObject* g : now)
                        if (!taps.count(g) && std::find(before.begin(), before.end(), g) == before.end()) pool.push_back(g);
                    if (pool.empty() && !now.empty()) {
                        // Nothing new appeared, so the least tapped share the pool: with counts of
                        // 2, 0 and 0 it holds the last two.
                        int least = INT32_MAX;
                        // Asks count() before reading, because taps[g] alone would insert an entry
                        // and the object would then look as if it had been tapped.
                        for (GameObject* g : now) least = std::min(least, taps.count(g) ? taps[g] : 0);
                        for (GameObject* g : now)
                            if ((taps.count(g) ? taps[g] : 0) == least) pool.push_back(g);
                    }
                    // Must follow the building of the pool, which compares with the round before.
                    before.assign(now.begin(), now.end());
                    // The device's back key is one more way a child tries, once a try.
                    if (!backTried && dice_.below(static_cast<int>(pool.size()) + 1) == 0) {
                        // With four objects in the pool the back key has a chance of 1 in 5; with
                        // an empty pool, below(1) is 0 and it is pressed for certain.
                        backTried = true;
                        if (o_.verbose) out_("  block " + std::to_string(number_) + " way out, try " + std::to_string(attempt) + ": key back");
                        Input::InjectKeyDown(KeyCode::Escape);
                        rt.Frame(Runtime::kHeadlessFrame);
                        Input::InjectKeyUp(KeyCode::Escape);
                    } else if (!pool.empty()) {
                        GameObject* g = pool[static_cast<std::size_t>(dice_.below(static_cast<int>(pool.size())))];
                        ++taps[g];
                        // Name and point are taken before the frame runs, as the tap may destroy
                        // the object; the release then uses the same point.
                        lastTapped = g->name;
                        if (o_.verbose) out_("  block " + std::to_string(number_) + " way out, try " + std::to_string(attempt) +
                                             ": tap " + g->name + " in " + rt.activeSceneName());
                        const Vector2 p = ScriptTargets::ScreenPoint(*g);
                        Input::InjectPointerDown(p);
                        rt.Frame(Runtime::kHeadlessFrame);
                        Input::InjectPointerUp(p);
                    }
                    // Gives the tap up to 60 frames, 1 s, to open another scene.
                    for (int f = 0; f < 60 && !away(); ++f) rt.Frame(Runtime::kHeadlessFrame);
                    checkLog(rt);
                }
                // The loop may have ended on a tap that did lead away, so it is asked once more.
                // If the game quit instead, the name of the last object tapped is left out of the
                // tries that follow.
                left = left || away();
                if (!left && Device::quitRequested() && !lastTapped.empty()) quitters.push_back(lastTapped);
            }
            Renderer::Uninstall(rt);
            if (left) return;
        }
        if (failed_) return;
        for (auto& [name, task] : kLeftOnlyByFinishing)
            if (scene_.name == name) {
                note(scene_.name + " is left only by finishing it (" + task + "): no way on or home by taps alone");
                return;
            }
        // The runtimes of the tries are gone by now, so the scene's name is passed in place of a
        // runtime's active scene.
        failIn(scene_.name, "no way on or home from " + scene_.name + ": " + std::to_string(kWayOutTries) + " tries of " +
                     std::to_string(kWayOutTaps) + " taps on what could be tapped never left it");
    }

    static bool onScreen(Vector2 p) { return p.x >= 0 && p.y >= 0 && p.x < Screen::width && p.y < Screen::height; }

    // Something the child could tap now, or an overlay that closes itself.
    static bool anythingTappable(Runtime& rt) {
        if (auto* ads = Services::adsSimulation(); ads && ads->overlayShown()) return true;
        if (Services::ratePopup().shown()) return true;
        for (GameObject* g : rt.HierarchyOrder())
            if (ScriptTargets::Tappable(*g) && onScreen(ScriptTargets::ScreenPoint(*g))) return true;
        return false;
    }

    // ---- events -------------------------------------------------------------
    void playEvent(Runtime& rt) {
        // Of 100: 45 taps (0 to 44), 25 drags (45 to 69), 12 holds (70 to 81), 6 back keys (82 to
        // 87) and 12 idles (88 to 99).
        int kind = dice_.below(100);
        if (kind < 45) tap(rt);
        else if (kind < 70) drag(rt);
        else if (kind < 82) hold(rt);
        else if (kind < 88) back(rt);
        else idle(rt);
    }

    // Press and release fall in separate frames, so the game sees both. As in the other events,
    // describe comes before the input, so that a crash names the event that set it off.
    void tap(Runtime& rt) {
        Vector2 p = point(rt);
        describe(rt, "tap " + text(p));
        Input::InjectPointerDown(p);
        frame(rt);
        Input::InjectPointerUp(p);
        frame(rt);
    }

    void drag(Runtime& rt) {
        // Declared in one statement, the two points are drawn in a fixed order, start before end,
        // which a replay depends on.
        Vector2 from = point(rt), to = point(rt);
        int n = dice_.between(3, 20);
        describe(rt, "drag " + text(from) + " to " + text(to) + " over " + std::to_string(n) + " frames");
        Input::InjectPointerDown(from);
        frame(rt);
        for (int i = 1; i <= n && !failed_; ++i) {
            // Even steps along the line: with n = 4 at a quarter, half, three quarters and the
            // end, so the last move lies on the target before the release.
            Vector2 at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(n));
            Input::InjectPointerMove(at);
            frame(rt);
        }
        Input::InjectPointerUp(to);
        frame(rt);
    }

    void hold(Runtime& rt) {
        Vector2 p = point(rt);
        int n = dice_.between(10, 60);
        describe(rt, "hold " + text(p) + " for " + std::to_string(n) + " frames");
        Input::InjectPointerDown(p);
        for (int i = 0; i < n && !failed_; ++i) {
            // Moves at i = 14, 29, 44 and 59, so a hold of 60 frames shifts four times and one of
            // 10 not at all. The braces fix the order of the draws, x before y.
            if (i % 15 == 14) {  // a child's finger is never quite still
                p = p + Vector2{static_cast<float>(dice_.between(-6, 6)), static_cast<float>(dice_.between(-6, 6))};
                Input::InjectPointerMove(p);
            }
            frame(rt);
        }
        Input::InjectPointerUp(p);
        frame(rt);
    }

    void back(Runtime& rt) {
        describe(rt, "key back");
        Input::InjectKeyDown(KeyCode::Escape);
        frame(rt);
        Input::InjectKeyUp(KeyCode::Escape);
        frame(rt);
    }

    void idle(Runtime& rt) {
        // Between a third of a second and 2.5 s without input, in which timers and animations can
        // run on and the watchdogs keep counting.
        int n = dice_.between(20, 150);
        describe(rt, "idle " + std::to_string(n) + " frames");
        for (int i = 0; i < n && !failed_; ++i) frame(rt);
    }

    // Mostly something the child can touch (a shown button or collider), else
    // anywhere on the screen.
    Vector2 point(Runtime& rt) {
        // About two in three points aim at an object. If nothing is touchable, or the one picked
        // lies outside the screen, it falls through to a random point. The pick is an index into
        // the hierarchy order, so replays rest on that order.
        if (dice_.chance(0.65f)) {
            std::vector<GameObject*> touchable;
            for (GameObject* g : rt.HierarchyOrder())
                if (ScriptTargets::Tappable(*g)) touchable.push_back(g);
            if (!touchable.empty()) {
                Vector2 p = ScriptTargets::ScreenPoint(*touchable[static_cast<std::size_t>(dice_.below(static_cast<int>(touchable.size())))]);
                if (p.x >= 0 && p.y >= 0 && p.x < Screen::width && p.y < Screen::height) return p;
            }
        }
        return {static_cast<float>(dice_.below(Screen::width)), static_cast<float>(dice_.below(Screen::height))};
    }

    // ---- one frame, and the lock watchdog -------------------------------------
    void frame(Runtime& rt) {
        // The events' frames all pass through here, which is where both watchdogs count. A frame
        // is booked to the scene that is active after it ran.
        rt.Frame(Runtime::kHeadlessFrame);
        ++frames_;
        ++sum_.sceneFrames[rt.activeSceneName()];
        if (o_.checkTappable && ++sinceTappableCheck_ >= kTappableCheckEvery) {
            sinceTappableCheck_ = 0;
            if (anythingTappable(rt)) {
                untappableFrames_ = 0;
            } else {
                // Remembers the event in which the wait began, for the message only.
                if (untappableFrames_ == 0) untappableSince_ = event_;
                untappableFrames_ += kTappableCheckEvery;
                if (untappableFrames_ > kUntappableLimitFrames && !failed_)
                    fail(rt, "nothing to tap for more than 60 s (since event " + std::to_string(untappableSince_) + ")");
            }
        }
        // With the lock open both counters start over, so the first frame of the next lock looks
        // for a panel at once.
        if (!game::SettingHandler::isDrag) {
            lockedFrames_ = 0;
            sinceCheck_ = 0;
            return;
        }
        // At 0 it looks and sets the counter to 9; the next nine frames count down and reuse
        // panel_, and the tenth looks again.
        if (sinceCheck_-- <= 0) {
            panel_ = PanelShown();
            sinceCheck_ = kPanelCheckEvery - 1;
        }
        // A lock under a panel is expected. The count starts again from 0 rather than pausing, so
        // the full 30 s run from the panel's closing.
        if (panel_) {
            lockedFrames_ = 0;
            return;
        }
        if (lockedFrames_ == 0) lockedSince_ = event_;
        if (++lockedFrames_ > kLockLimitFrames)
            fail(rt, "input lock SettingHandler::isDrag held for more than 30 s with no panel or pop-up shown (since event " +
                         std::to_string(lockedSince_) + ")");
    }

    // ---- checks -----------------------------------------------------------------
    void checkLog(Runtime& rt) {
        // An escaped exception fails the block, any other error line is only noted. The lines are
        // cleared afterwards, so each is judged once.
        for (const LogLine& l : Log::Lines()) {
            if (failed_) break;
            if (IsEscapedExceptionLine(l)) fail(rt, l.text);
            else if (l.level == LogLevel::Error) note("error line in " + rt.activeSceneName() + ": " + l.text);
        }
        Log::ClearLines();
    }

    void checkCoins(Runtime& rt) {
        // A key that was not stored yet reads as 0 and passes.
        int coins = PlayerPrefs::GetInt(kCoinKey, 0);
        if (coins < 0) fail(rt, std::string("negative coin balance: ") + kCoinKey + " = " + std::to_string(coins));
    }

    void note(const std::string& text) {
        // An error that repeats every frame is listed once, and the list stops at 50. The same
        // rule holds where a child's notes are merged.
        if (std::find(sum_.notes.begin(), sum_.notes.end(), text) == sum_.notes.end() && sum_.notes.size() < 50)
            sum_.notes.push_back(text);
    }

    void fail(Runtime& rt, const std::string& what) { failIn(rt.activeSceneName(), what); }

    void failIn(const std::string& activeScene, const std::string& what) {
        // Only the first failure of a block is kept; what follows from it would hide the cause.
        // Setting failed_ also ends the loops of the events, of play and of Run.
        if (failed_) return;
        failed_ = true;
        Failure f{number_, scene_, activeScene, event_, eventText_, what};
        out_("soak: FAIL seed " + std::to_string(o_.seed) + " block " + std::to_string(number_) + " scene " +
             scene_.chain + "/" + scene_.name + " (build index " + std::to_string(scene_.index) + ") event " +
             std::to_string(event_) + " [" + eventText_ + "] in " + f.activeScene + ": " + what);
        // No scene is named because the block number alone picks it.
        out_("soak:   replay: tinyvet_soak --seed " + std::to_string(o_.seed) + " --block " + std::to_string(number_) +
             " --block-events " + std::to_string(o_.blockEvents) + " --verbose");
        sum_.failures.push_back(std::move(f));
    }

    void describe(Runtime& rt, std::string what) {
        eventText_ = std::move(what);
        if (o_.verbose) out_("  block " + std::to_string(number_) + " event " + std::to_string(event_) + " in " +
                             rt.activeSceneName() + ": " + eventText_);
        setWhere(rt, eventText_);
    }

    void setWhere(Runtime& rt, const std::string& what) {
        // Formatted ahead of time since the crash path can't do it. snprintf cuts an overlong text
        // to 511 characters and still ends it with a null.
        std::snprintf(g_where, sizeof g_where,
                      "\nsoak: CRASH seed %u block %lld scene %s/%s (build index %d) event %d [%s] in %s\n"
                      "soak:   replay: tinyvet_soak --seed %u --block %lld --block-events %d --verbose\n",
                      o_.seed, number_, scene_.chain.c_str(), scene_.name.c_str(), scene_.index, event_, what.c_str(),
                      rt.activeSceneName().c_str(), o_.seed, number_, o_.blockEvents);
    }

    static std::string text(Vector2 p) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.0f,%.0f", p.x, p.y);
        return buf;
    }

    World& w_;
    const Options& o_;
    long long number_;
    SceneRef scene_;
    int events_;
    Summary& sum_;
    const std::function<void(const std::string&)>& out_;
    Dice dice_;
    // Events finished so far, and so also the number, from 0, of the one being played.
    int event_ = 0;
    long long frames_ = 0;
    bool failed_ = false;
    std::string eventText_;
    // Lock watchdog: frames locked in a row, the event in which that began, and frames until the
    // next look for a panel.
    int lockedFrames_ = 0, lockedSince_ = 0, sinceCheck_ = 0;
    int untappableFrames_ = 0, untappableSince_ = 0, sinceTappableCheck_ = 0;
    bool panel_ = false;
    bool offline_ = false, fill_ = true;
};

// Takes digits only, so a sign or a space is refused. Eighteen digits stay below the limit of a
// long long, so stoll can't overflow. On failure out is left as it was.
bool parseNumber(const std::string& s, long long& out) {
    if (s.empty() || s.size() > 18) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    out = std::stoll(s);
    return true;
}

// Declared early because Run, outside this unnamed namespace, calls it before its definition
// further down.
Summary play(World& w, const Options& o, Summary& sum, const std::function<void(const std::string&)>& out);

}  // namespace

// Tells by the wording alone whether an error line reports an exception that escaped from a
// script, an engine hook or an ad callback. The log's wording and the patterns here must change
// together.
bool IsEscapedExceptionLine(const LogLine& line) {
    if (line.level != LogLevel::Error) return false;
    const std::string& t = line.text;
    // `Class.Call on "object": what`
    if (auto on = t.find(" on \""); on != std::string::npos) {
        // For `Door.Update on "Gate": bad index` the dot is at 4 and " on " at 11, which is also
        // the first space: that rules out ordinary sentences that merely contain the same words.
        // The closing quote is searched from the first letter of the object's name.
        auto dot = t.find('.');
        auto close = t.find("\": ", on + 5);
        if (dot != std::string::npos && dot > 0 && dot < on && close != std::string::npos &&
            t.find(' ') == on)
            return true;
    }
    // The engine's own callbacks with no object: `call: what`.
    static const char* const kCalls[] = {"scene load", "frame hook", "render", "ads initialisation callback",
                                         "daily reward prize claimed", "rate pop-up onRated", "rate pop-up onLater",
                                         "Device.vibrateHook", "Device.openURLHook", "Device.sleepTimeoutHook"};
    for (const char* c : kCalls) {
        std::size_t n = std::strlen(c);
        // The ": " must follow directly, so "render: x" matches but "renderer lost: x" does not.
        // The second compare runs only once the first has shown that the line is long enough.
        if (t.compare(0, n, c) == 0 && t.compare(n, 2, ": ") == 0) return true;
    }
    // Ad callbacks: `<ad> loaded: what`, `<ad> closed: what`, ...
    static const char* const kAdCalls[] = {"loaded: ", "failedToLoad: ", "opening: ", "closed: ",
                                           "leavingApplication: ", "failedToShow: ", "userEarnedReward: "};
    // Only the text up to the first ": " is compared, and by its ending: "Banner loaded: x"
    // matches whatever the ad is called, while the same words later in a message do not count.
    auto colon = t.find(": ");
    if (colon != std::string::npos)
        for (const char* c : kAdCalls) {
            std::string head = t.substr(0, colon + 2);
            std::size_t n = std::strlen(c);
            if (head.size() >= n && head.compare(head.size() - n, n, c) == 0) return true;
        }
    return false;
}

// Asks the ad overlay and the rating pop-up first, then searches the live objects. A panel counts
// by its own name or by the name of a component field that points to it, so a field "settingPanel"
// finds its object even if that is called "BG". Without a runtime the answer rests on the first
// two.
bool PanelShown() {
    if (auto* ads = Services::adsSimulation(); ads && ads->overlayShown()) return true;
    if (Services::ratePopup().shown()) return true;
    Runtime* rt = Runtime::currentOrNull();
    if (!rt) return false;
    for (GameObject* g : rt->LiveObjects()) {
        if (g->activeInHierarchy() && panelName(g->name)) return true;
        for (auto& c : g->components()) {
            // The fields of a component on its way out no longer say anything about what is shown.
            if (c->isDestroying()) continue;
            bool shown = false;
            c->type().ForEachField([&](const FieldInfo& f) {
                // The walk over the fields is not cut short, so once a shown panel is found the
                // rest must be skipped, or a later field would overwrite the answer.
                if (shown || f.type->kind != FieldKind::Ref || !panelName(f.name)) return;
                GameObject* target = objectOf(static_cast<RefBase*>(f.address(*c))->getObject());
                shown = target && target->activeInHierarchy();
            });
            if (shown) return true;
        }
    }
    return false;
}

const char* Options::Usage() {
    return "usage: tinyvet_soak [--seed N] [--events N | --rounds N] [--block-events N] [--block-frames N]\n"
           "                    [--block B] [--scene NAME] [--jobs N] [--content DIR] [--verbose]\n"
           "                    [--file-store-every N] [--no-tappable-check] [--no-way-out-check]\n"
           "  Random taps, drags, holds and back-key presses over every scene of the\n"
           "  game's chains; exit 1 when something failed (each failure names the seed,\n"
           "  block, scene and event, and the command that replays it). --rounds N plays\n"
           "  N blocks of every scene, however many scenes the chains have. --jobs N\n"
           "  shares the blocks among N processes (the same blocks, the same results).\n"
           "  Every Nth block (--file-store-every, default 4, 0 for none) runs in a\n"
           "  process of its own on a real store file shared by those blocks, killed at\n"
           "  a random event; the next one checks the store kept what was stored.\n";
}

// Writes each option into out as it is read, so what is not named keeps its value, a repeated
// option takes the last one, and after a false return out may be partly filled. error should be
// empty on entry, since the range checks fill it only then.
bool Options::Parse(const std::vector<std::string>& args, Options& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Reads the argument after the option and steps i over it, so the loop does not take the
        // number for an option.
        auto value = [&](long long& v, long long min) {
            if (i + 1 >= args.size() || !parseNumber(args[i + 1], v) || v < min) {
                error = a + " needs a number of at least " + std::to_string(min);
                return false;
            }
            ++i;
            return true;
        };
        long long v = 0;
        if (a == "--seed") {
            if (!value(v, 0) || v > 0xffffffffLL) {
                // If value() failed it has already written the better message; this one is for a
                // number that was read but is too large.
                if (error.empty()) error = "--seed is at most 4294967295";
                return false;
            }
            out.seed = static_cast<std::uint32_t>(v);
        } else if (a == "--events") {
            if (!value(v, 0)) return false;
            out.events = v;
        } else if (a == "--rounds") {
            if (!value(v, 1) || v > 100000) {
                if (error.empty()) error = "--rounds is at most 100000";
                return false;
            }
            out.rounds = static_cast<int>(v);
        } else if (a == "--block-events") {
            if (!value(v, 1) || v > 1000000) {
                if (error.empty()) error = "--block-events is at most 1000000";
                return false;
            }
            out.blockEvents = static_cast<int>(v);
        } else if (a == "--block-frames") {
            if (!value(v, 1) || v > 100000000) {
                if (error.empty()) error = "--block-frames is at most 100000000";
                return false;
            }
            out.blockFrameCap = static_cast<int>(v);
        } else if (a == "--jobs") {
            if (!value(v, 1) || v > 256) {
                if (error.empty()) error = "--jobs is at most 256";
                return false;
            }
            out.jobs = static_cast<int>(v);
        } else if (a == "--block") {
            if (!value(v, 0)) return false;
            out.onlyBlock = v;
        } else if (a == "--scene") {
            if (i + 1 >= args.size()) {
                error = "--scene needs a scene name";
                return false;
            }
            out.onlyScene = args[++i];
        } else if (a == "--content") {
            if (i + 1 >= args.size()) {
                error = "--content needs a folder";
                return false;
            }
            out.contentDir = args[++i];
        } else if (a == "--verbose") {
            out.verbose = true;
        } else if (a == "--no-tappable-check") {
            out.checkTappable = false;
        } else if (a == "--no-way-out-check") {
            out.checkWayOut = false;
        } else if (a == "--file-store-every") {
            if (!value(v, 0) || v > 1000000) {
                if (error.empty()) error = "--file-store-every is at most 1000000";
                return false;
            }
            out.fileStoreEvery = static_cast<int>(v);
        } else if (a == "--store") {
            // Passed along with --kill-at by runKilledBlock to the process it starts; neither is
            // listed in the usage text.
            if (i + 1 >= args.size()) {
                error = "--store needs a file";
                return false;
            }
            out.storeFile = args[++i];
        } else if (a == "--kill-at") {
            if (!value(v, 1) || v > 1000000) {
                if (error.empty()) error = "--kill-at is at most 1000000";
                return false;
            }
            out.killAt = static_cast<int>(v);
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

// Sets the engine up once, then hands over to play. A setup step that fails returns at once with a
// single "setup" failure, so no block runs on a half-loaded game.
Summary Run(const Options& o, const std::function<void(const std::string&)>& out) {
    Summary sum;
    installCrashReport();
    Log::SetStderr(false);
    World w;
    w.content = ContentRoot(o.contentDir.empty() ? std::string(TINYVET_SOURCE_CONTENT) : o.contentDir);
    std::string error;
    auto setupFail = [&](const std::string& what) {
        sum.failures.push_back(Failure{0, {}, "", 0, "setup", what});
        out("soak: FAIL setup: " + what);
        return sum;
    };
    if (!Config::Load(w.content.File("config.json"), error)) return setupFail(error);
    if (!SoundBank::Main().Load(w.content.File("sounds.json"), error)) return setupFail(error);
    w.content.soundExists = [](const std::string& name) { return SoundBank::Main().Has(name); };
    Sprites::SetContentRoot(w.content.dir);
    SortingLayers::Set(Config::sortingLayers());
    for (auto& [name, url] : Config::urlsList()) w.urls.push_back(url);
    AudioSystem::UseNull();
    // Preferences live in memory unless a store file is given, which only then takes their place.
    PlayerPrefs::OpenInMemory();
    if (!o.storeFile.empty() && !PlayerPrefs::Open(o.storeFile))
        return setupFail("the store " + o.storeFile + " did not open: " + PlayerPrefs::lastError());

    // Every chain of the build file; the farm only once its scenes are all there.
    for (const char* chain : {"clinic", "farm"}) {
        auto table = BuildTable::Load(w.content.BuildFile(), chain, error);
        if (!table) {
            if (std::string(chain) == "clinic") return setupFail(error);
            sum.notes.push_back(std::string("the ") + chain + " chain is left out: " + error);
            // Reading on without the farm is allowed, so its message must not linger in error for
            // a later step.
            error.clear();
            continue;
        }
        // Clinic scenes come before the farm's, and this order decides which scene a block number
        // means.
        for (auto& e : table->entries()) w.scenes.push_back({chain, e.index, e.name});
    }
    if (w.scenes.empty()) return setupFail("no scenes to play");
    // Has to be settled here: play skips blocks of other scenes without spending budget, so a name
    // that matches nothing would keep its loop running forever.
    if (!o.onlyScene.empty() &&
        std::none_of(w.scenes.begin(), w.scenes.end(), [&](const SceneRef& s) { return s.name == o.onlyScene; }))
        return setupFail("no scene " + o.onlyScene + " in the chains");
    w.backend = std::make_unique<SdlSurfaceBackend>(kScreenW, kScreenH);
    if (!w.backend->ok()) return setupFail("cannot make the off-screen surface");

    Options run = o;
    // 2 rounds of 30 scenes at 200 events a block make 12000 events, which is 60 blocks, two for
    // each scene. The first factor is widened so that the product is not worked out in int.
    if (o.rounds) run.events = static_cast<long long>(*o.rounds) * static_cast<long long>(w.scenes.size()) * o.blockEvents;
    return play(w, run, sum, out);
}

namespace {

// The store file the file-store blocks of this process share.
struct FileStore {
    // Empty until the first file-store block makes the folder.
    fs::path dir;
    std::string file;
    // Whether this run plays file-store blocks at all, not whether the folder exists yet.
    bool have = false;
    std::vector<std::pair<std::string, int>> killedWith;  // what the last killed block had stored
    // True from a kill that went as planned until checkStore has used killedWith, so each kill is
    // compared once.
    bool known = false;
};

void addFailure(Summary& sum, const std::function<void(const std::string&)>& out, long long block, const SceneRef& scene,
                const std::string& what) {
    // For faults found by the parent, outside any Block: there is no event to name, so it reports
    // event 0 and a fixed text.
    out("soak: FAIL block " + std::to_string(block) + " scene " + scene.chain + "/" + scene.name + ": " + what);
    sum.failures.push_back(Failure{block, scene, scene.name, 0, "the store after a kill", what});
}

// After a kill: the store opens as a store, nothing is moved aside, and it
// holds exactly what the killed game had stored.
void checkStore(FileStore& st, Summary& sum, const std::function<void(const std::string&)>& out, long long block,
                const SceneRef& scene) {
    // Nothing to compare before the first kill, or after a process that ended in some other way.
    if (!st.known) return;
    st.known = false;
    if (!PlayerPrefs::Open(st.file) || PlayerPrefs::lastOpen() != PlayerPrefs::OpenResult::File)
        addFailure(sum, out, block, scene, "after a kill the store did not open: " + PlayerPrefs::lastError());
    for (auto& e : fs::directory_iterator(st.dir))
        if (e.path().filename().string().find("corrupt") != std::string::npos)
            addFailure(sum, out, block, scene, "after a kill the store was moved aside: " + e.path().filename().string());
    const auto now = PlayerPrefs::All();
    // Compares entry by entry, so both lists must be in the same order; runKilledBlock sorts
    // killedWith for this.
    if (now != st.killedWith) {
        // Maps by key, to name a difference. If several keys differ, the last in key order is the
        // one reported; keys only the file has are looked at when no other difference was found.
        std::map<std::string, int> had(st.killedWith.begin(), st.killedWith.end()), is(now.begin(), now.end());
        std::string diff;
        for (auto& [k, v] : had)
            if (!is.count(k) || is[k] != v)
                diff = k + " was stored as " + std::to_string(v) + ", the file has " + (is.count(k) ? std::to_string(is[k]) : "none");
        for (auto& [k, v] : is)
            if (diff.empty() && !had.count(k)) diff = k + " = " + std::to_string(v) + " was never stored";
        addFailure(sum, out, block, scene, "after a kill the store is not what the game had stored: " + diff);
    }
    // Back to memory, so that the blocks played in this process do not write to the shared file.
    PlayerPrefs::Close();
    PlayerPrefs::OpenInMemory();
}

// Plays block b in a process of its own on the shared store file, which kills
// itself at event killAt; folds what it reports into sum.
void runKilledBlock(const Options& o, FileStore& st, long long b, const SceneRef& scene, int share, int killAt,
                    Summary& sum, const std::function<void(const std::string&)>& out) {
    if (st.file.empty()) {
        // mkdtemp replaces the six X in place, so it needs a writable buffer, and pattern then
        // holds the folder's real name.
        std::string pattern = (fs::temp_directory_path() / "tinyvet-soak-store-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return addFailure(sum, out, b, scene, "no folder for the store file");
        st.dir = pattern;
        st.file = (st.dir / "prefs.sqlite").string();
    }
    // Must come before the new process starts, which would change what the last one left.
    checkStore(st, sum, out, b, scene);
    // Seed, number and share are those the block would have had here, so it plays the same events
    // up to its kill. The strings must stay alive until execv, as argv only points into them.
    std::vector<std::string> args = {o.self, "--seed", std::to_string(o.seed), "--block", std::to_string(b),
                                     "--block-events", std::to_string(share), "--block-frames", std::to_string(o.blockFrameCap),
                                     "--store", st.file, "--kill-at", std::to_string(killAt)};
    if (!o.contentDir.empty()) args.insert(args.end(), {"--content", o.contentDir});
    if (!o.checkTappable) args.push_back("--no-tappable-check");
    if (!o.checkWayOut) args.push_back("--no-way-out-check");
    if (o.verbose) args.push_back("--verbose");
    int fds[2];
    if (::pipe(fds) != 0) return addFailure(sum, out, b, scene, "no pipe for the file-store block");
    // fork copies the stdio buffer as well; flushed first, that copy is empty.
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        // execv wants an array that ends in a null pointer. If it fails, the child leaves with
        // status 127, which the parent reports as a failure.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(o.self.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string text;
    char buf[4096];
    // Reads until the child's end of the pipe closes, and only then waits for it: waiting first
    // could hang both once the child had filled the pipe.
    for (ssize_t r; (r = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(r));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);

    std::istringstream in(text);
    st.killedWith.clear();
    bool reported = false;
    for (std::string line; std::getline(in, line);) {
        // rfind with position 0 asks whether the line starts with the mark. Other lines, the
        // child's FAIL lines among them, go straight to the output, so failures merged below are
        // not announced again.
        if (line.rfind("soak:= ", 0) != 0) {
            // The block's own progress lines, but not the child's banner and totals.
            if (line.rfind("soak: seed ", 0) != 0) out(line);
            continue;
        }
        // The mark takes seven characters, so the letter is at 7, a space at 8 and the data from
        // 9.
        const char kind = line.size() > 7 ? line[7] : ' ';
        std::string rest = line.size() > 9 ? line.substr(9) : "";
        std::istringstream r(rest);
        if (kind == 'S') {
            long long e = 0, f = 0, bl = 0, l = 0, q = 0, t = 0, x = 0;
            // Same order as dieNow writes them: events, frames, blocks, scene loads, quits,
            // returns, explored.
            r >> e >> f >> bl >> l >> q >> t >> x;
            sum.events += e, sum.frames += f, sum.blocks += bl, sum.sceneLoads += l, sum.quits += q, sum.returns += t;
            sum.explored += x;
            reported = true;
        } else if (kind == 'F') {
            std::vector<std::string> p;
            for (std::string part; std::getline(r, part, '\t');) p.push_back(part);
            // Eight parts make a failure; any further ones come from tabs inside the message and
            // are joined to it again.
            if (p.size() >= 8) {
                Failure fl{std::stoll(p[0]), SceneRef{p[1], std::stoi(p[2]), p[3]}, p[4], std::stoi(p[5]), p[6], p[7]};
                for (std::size_t k = 8; k < p.size(); ++k) fl.what += "\t" + p[k];
                sum.failures.push_back(std::move(fl));
            }
        } else if (kind == 'N') {
            if (std::find(sum.notes.begin(), sum.notes.end(), rest) == sum.notes.end() && sum.notes.size() < 50)
                sum.notes.push_back(rest);
        } else if (kind == 'T') {
            long long frames = 0;
            r >> frames;
            std::string name;
            std::getline(r >> std::ws, name);
            sum.sceneFrames[name] += frames;
        } else if (kind == 'P') {
            int value = 0;
            r >> value;
            std::string key;
            // Drops just the one separating space, so a key that itself began with a space would
            // keep it.
            std::getline(r.ignore(1), key);
            st.killedWith.emplace_back(key, value);
        }
    }
    std::sort(st.killedWith.begin(), st.killedWith.end());
    ++sum.fileBlocks;
    // The planned end needs both the SIGKILL and the S line. A process killed from elsewhere
    // before it reported, or one that exited or crashed, is a failure, and known stays false so
    // its store is not compared.
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && reported) {
        ++sum.kills;
        st.known = true;
        return;
    }
    addFailure(sum, out, b, scene,
               "the file-store block's process " +
                   (WIFSIGNALED(status) ? "died of signal " + std::to_string(WTERMSIG(status))
                                        : "ended with status " + std::to_string(WEXITSTATUS(status))) +
                   (reported ? "" : " before it reported") + " (its CRASH line above names the block)");
}

// The blocks, once the chains are read.
Summary play(World& w, const Options& o, Summary& sum, const std::function<void(const std::string&)>& out) {
    std::string chains;
    for (auto& s : w.scenes)
        if (chains.find(s.chain) == std::string::npos) chains += (chains.empty() ? "" : ", ") + s.chain;
    // Only the first of several processes prints the banner.
    if (o.job == 0)
        out("soak: seed " + std::to_string(o.seed) + ", " + std::to_string(o.onlyBlock ? o.blockEvents : o.events) +
        " events, " + std::to_string(o.blockEvents) + " a block, " + std::to_string(w.scenes.size()) + " scenes (" +
        chains + ")" + (o.jobs > 1 ? ", " + std::to_string(o.jobs) + " processes" : std::string()));

    // Not zero, as Run has turned back an empty list; the modulo below relies on it.
    const auto n = static_cast<long long>(w.scenes.size());
    FileStore store;
    // Off for a single replayed block and for a process that was itself given a store file, which
    // keeps such a process from starting further ones.
    const bool fileBlocks = !o.self.empty() && o.fileStoreEvery > 0 && o.storeFile.empty() && !o.onlyBlock;
    // The folder is made with the first file-store block.
    store.have = fileBlocks;
    if (o.onlyBlock) {
        Block(w, o, *o.onlyBlock, w.scenes[static_cast<std::size_t>(*o.onlyBlock % n)], o.blockEvents, sum, out).Run();
    } else {
        long long left = o.events;
        // One process reports every 100000 events, four every 25000 each; from ten on the floor of
        // 10000 holds.
        const long long reportEvery = std::max<long long>(10000, 100000 / o.jobs);
        long long nextReport = reportEvery;
        long long scheduled = 0;
        for (long long b = 0; left > 0; ++b) {
            const SceneRef& scene = w.scenes[static_cast<std::size_t>(b % n)];
            // Skipped without spending budget or a turn, and b still counts on, so a block keeps
            // the number it has in a full run.
            if (!o.onlyScene.empty() && scene.name != o.onlyScene) continue;
            // A budget of 1000 with 300 a block gives shares of 300, 300, 300 and 100.
            const long long share = std::min<long long>(left, o.blockEvents);
            // With 4 jobs, job 1 takes turns 1, 5, 9 and so on. The other processes' shares are
            // taken off too, so all of them walk the same list and stop at the same block.
            if (scheduled++ % o.jobs != o.job) {
                left -= share;
                continue;
            }
            // Picked by a hash of the block, not by its number: numbers in step
            // with the scenes' or the processes' round robin would give every
            // file-store block to a few scenes or to one process.
            if (store.have && mix(mix(o.seed ^ 0x66696c65ULL) ^ static_cast<std::uint64_t>(b)) % static_cast<std::uint64_t>(o.fileStoreEvery) == 0) {
                // The kill point has dice of its own, so choosing it does not shift the block's
                // events. It lies between 1 and the share, so it falls on the last event at the
                // latest.
                Dice kill(mix(mix(o.seed ^ 0x6b696c6cULL) ^ static_cast<std::uint64_t>(b)));
                runKilledBlock(o, store, b, scene, static_cast<int>(share), kill.between(1, static_cast<int>(share)), sum, out);
            } else {
                Block(w, o, b, scene, static_cast<int>(share), sum, out).Run();
            }
            left -= share;  // a block cut short (quit, a failure, the frame cap) still spends its share
            if (sum.events >= nextReport) {
                out(std::string("soak: ") + (o.jobs > 1 ? "process " + std::to_string(o.job) + ": " : "") +
                    std::to_string(sum.events) + " events, " + std::to_string(sum.blocks) + " blocks, " +
                    std::to_string(sum.failures.size()) + " failures so far");
                nextReport += reportEvery;
            }
        }
    }
    if (!store.file.empty()) {
        // No later block will check the last kill, so it is done here, before the folder goes.
        checkStore(store, sum, out, -1, SceneRef{"", -1, "the last killed block"});
        std::error_code ec;
        // The form with an error code: a folder that can't be removed does not throw at the end of
        // a run.
        fs::remove_all(store.dir, ec);
    }
    // A crash while shutting down should not be blamed on the last block.
    std::snprintf(g_where, sizeof g_where, "soak: after the last block\n");
    // Let go by hand, because the World itself lives until Run returns, which is after the audio
    // has shut down.
    w.backend.reset();
    AudioSystem::Shutdown();
    return sum;
}

}  // namespace
}  // namespace soak
