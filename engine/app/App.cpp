#include "engine/app/App.h"

#include <SDL.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <map>
#include <memory>

#include "engine/app/Config.h"
#include "engine/app/FirstFrame.h"
#include "engine/app/Options.h"
#include "engine/app/Script.h"
#include "engine/app/ScriptRunner.h"
#include "engine/app/TargetReport.h"
#include "engine/app/WindowInput.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/data/BuildTable.h"
#include "engine/data/ContentRoot.h"
#include "engine/data/SceneLoader.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/input/TouchArea.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/SdlSurfaceBackend.h"
#include "engine/render/SdlWindowBackend.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Sprites.h"
#include "engine/services/AdOverlayView.h"
#include "engine/services/AdsSimulation.h"
#include "engine/services/OfflineAnalytics.h"
#include "engine/services/Services.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// For mistakes in the command line itself: unlike inputError it points to --help.
int usageError(const std::string& what) {
    std::cerr << "tinyvet: " << what << "\nTry 'tinyvet --help'.\n";
    return 2;
}

int inputError(const std::string& what) {
    std::cerr << "tinyvet: " << what << "\n";
    return 2;
}

// The content folder: as given, else installed beside the binary, else the source tree's.
std::string contentDirectory(const Options& o, const char* argv0) {
    if (!o.contentDir.empty()) return o.contentDir;
    std::error_code ec;
    // The link names the running binary even when the shell found it through PATH and argv[0]
    // holds no folder. argv[0] is the fallback when the link cannot be read.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    // Two levels up from the binary: /usr/bin/tinyvet gives /usr/share/tinyvet. The folder is
    // taken only if build.json is in it, so a binary in a build tree falls through to the source
    // content.
    fs::path installed = exe.parent_path().parent_path() / "share" / "tinyvet";
    if (fs::exists(installed / "build.json", ec)) return installed.string();
    return TINYVET_SOURCE_CONTENT;
}

// Prints the store; with --set, only once every change is in the file (exit 1
// and the reason otherwise: a value shown but not saved would mislead).
int runPrefs(const Options& o) {
    std::string dir = o.dataDir.empty() ? Options::DefaultDataDir() : o.dataDir;
    const std::string file = dir + "/prefs.sqlite";
    Log::SetStderrLevel(LogLevel::Warning);
    Log::SetStderr(false);  // the one line below says what matters
    PlayerPrefs::Open(file);
    Log::SetStderr(true);
    if (PlayerPrefs::lastOpen() == PlayerPrefs::OpenResult::InUse) {
        std::cerr << "tinyvet: " << file << " is in use by a running game; close it first (nothing was "
                  << (o.prefSets.empty() ? "read" : "saved") << ")\n";
        PlayerPrefs::Close();
        return 1;
    }
    if (!o.prefSets.empty()) {
        for (auto& [key, value] : o.prefSets) PlayerPrefs::SetInt(key, value);
        PlayerPrefs::Save();
        if (!PlayerPrefs::AllSaved()) {
            std::string why = PlayerPrefs::lastError();
            std::cerr << "tinyvet: nothing was saved to " << file << (why.empty() ? "" : ": " + why) << "\n";
            PlayerPrefs::OpenInMemory();  // drops the changes instead of retrying them at close
            return 1;
        }
    } else if (PlayerPrefs::lastOpen() == PlayerPrefs::OpenResult::Memory && !PlayerPrefs::lastError().empty()) {
        std::cerr << "tinyvet: " << file << ": " << PlayerPrefs::lastError() << "\n";
    }
    for (auto& [key, value] : PlayerPrefs::All()) std::cout << key << "=" << value << "\n";
    PlayerPrefs::Close();
    return 0;
}

// CLOCK_MONOTONIC in nanoseconds: comparable across processes, so a
// launcher can tell how long the start took.
std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// What each frame cost the machine (--frame-stats). Only measured, never fed
// back: the game's clock stays the frame's own delta.
struct FrameStats {
    struct Row {
        long long frame;     // -1: a scene opened outside a frame (start-up, a script's open)
        std::string scene;   // "Old>New" when the frame switched scenes
        double ms;
        int rasters;         // SVG rasterisations done in it
    };
    const SdlBackend* backend = nullptr;
    const Renderer* renderer = nullptr;
    std::int64_t appStartNs = monotonicNs();
    // Stays 0 until a numbered frame has finished without being held; scene loads do not set it.
    std::int64_t firstPresentNs = 0;
    std::vector<Row> rows;
    long long heldFrames = 0;  // drawn nothing, waiting for sprites; the screen kept the frame before

    template <class F>
    void measure(long long frame, Runtime& rt, F&& f) {
        // Taken before f runs, since f may switch scenes and the row then needs both names.
        std::string before = rt.activeSceneName();
        // The backend keeps a running total, so the row stores the difference: 12 before and 15
        // after gives 3.
        const int rastersBefore = backend ? backend->rasterisations() : 0;
        auto t0 = std::chrono::steady_clock::now();
        f();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        // Only numbered frames ask the renderer, so a scene load recorded as -1 never counts as
        // held.
        const bool held = frame >= 0 && renderer && renderer->lastFrameHeld();
        if (frame >= 0 && !held && !firstPresentNs) firstPresentNs = monotonicNs();
        heldFrames += held;
        const std::string& after = rt.activeSceneName();
        rows.push_back({frame, before == after ? after : before + ">" + after, ms,
                        (backend ? backend->rasterisations() : 0) - rastersBefore});
    }

    bool write(const std::string& path) const {
        std::ofstream out(path);
        out << "# start_ns=" << appStartNs << " first_present_ns=" << firstPresentNs << "\n";
        out << "frame,scene,ms,rasters\n";
        for (auto& r : rows) out << r.frame << "," << r.scene << "," << r.ms << "," << r.rasters << "\n";
        // Flushing before the test brings out write errors still waiting in the buffer. A file
        // that could not be opened also ends here as false, because the stream stays failed.
        return static_cast<bool>(out.flush());
    }
    // One line for the log: the longest frame and where it was.
    std::string summary() const {
        const Row* worst = nullptr;
        long long frames = 0;
        for (auto& r : rows) {
            // Scene loads outside a frame are usually long and would hide the slowest real frame,
            // so they are left out of both the count and the maximum.
            if (r.frame < 0) continue;
            ++frames;
            // The strict comparison keeps the earliest of equally long frames.
            if (!worst || r.ms > worst->ms) worst = &r;
        }
        if (!worst) return "frame stats: no frames";
        char buf[64];
        // std::to_string would print six decimals; two are enough for the log.
        std::snprintf(buf, sizeof buf, "%.2f ms", worst->ms);
        return "frame stats: " + std::to_string(frames) + " frames, longest " + buf + " (frame " +
               std::to_string(worst->frame) + ", " + worst->scene + "), " + std::to_string(heldFrames) + " held";
    }
};

class Session : public ScriptHost {
public:
    Session(const Options& o, Runtime& rt, Renderer& renderer, GraphicsBackend& backend, SdlWindowBackend* window,
            FrameStats* stats)
        : o_(o), rt_(rt), renderer_(renderer), backend_(backend), window_(window), stats_(stats) {
        if (window_) input_.window = window_->window();
    }

    // Pumps the window's events; scripted runs ignore the real pointer so a
    // stray mouse cannot change the game.
    void pump(bool scripted) {
        if (!window_) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: closed_ = true; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        Screen::width = backend_.width();
                        Screen::height = backend_.height();
                    }
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                        window_->SetFullscreen(!window_->isFullscreen());
                        Screen::width = backend_.width();
                        Screen::height = backend_.height();
                        break;
                    }
                    [[fallthrough]];
                default:
                    if (!scripted) input_.Inject(e);
                    break;
            }
        }
    }

    // ScriptHost: one scripted frame of exactly 1/60 s.
    void Frame() override {
        // Play also calls Frame when there is no window, and then this returns at once.
        pump(true);
        const auto began = std::chrono::steady_clock::now();
        // Runs before the count goes up, so the first measured frame is number 0.
        step(Runtime::kHeadlessFrame);
        // A held frame shows the one before while the game's clock runs on,
        // as the screen does in play: it lasts its 1/60 s, or the game would
        // race ahead of the sprites it is waiting for (a loading screen gives
        // up on them after a few seconds of game time).
        if (renderer_.lastFrameHeld())
            std::this_thread::sleep_until(began + std::chrono::duration<double>(Runtime::kHeadlessFrame));
        ++frames_;
        // Counts frames instead of reading a clock, so the limit falls on the same frame however
        // fast the machine is: 2 seconds are about 120 frames.
        if (o_.maxSeconds && frames_ * Runtime::kHeadlessFrame >= *o_.maxSeconds) timeUp_ = true;
        if (timeUp_) closed_ = true;
    }
    bool Screenshot(const std::string& path, std::string& error) override {
        // Draws once more without stepping the runtime, so a screenshot uses up no game time and
        // does not count as a frame.
        renderer_.RenderFrame(rt_);
        if (!backend_.SavePng(path)) {
            error = "cannot write " + path;
            return false;
        }
        Log::Info("screenshot " + path);
        return true;
    }
    void Open(int buildIndex) override {
        // Recorded as frame -1: the load gets its own row but stays out of the longest-frame
        // summary.
        if (stats_) stats_->measure(-1, rt_, [&] { rt_.LoadNow(buildIndex); });
        else rt_.LoadNow(buildIndex);
    }
    // The flag covers the window and the time limit; Device reports when the game itself asked to
    // quit.
    bool Closed() override { return closed_ || Device::quitRequested(); }

    // Without a script: until the window closes, the game quits or time is up.
    void Play() {
        // Read just before the loop, so the first delta does not include the time spent loading
        // the first scene.
        Uint64 last = SDL_GetPerformanceCounter();
        double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        while (!Closed()) {
            if (window_) {
                pump(false);
                Uint64 now = SDL_GetPerformanceCounter();
                // Subtracts while both are still integers, because a float cannot hold a large
                // counter exactly. At a frequency of 1000000000, a difference of 16000000 gives
                // 0.016 seconds.
                float dt = static_cast<float>(static_cast<double>(now - last) / freq);
                last = now;
                step(dt);
                ++frames_;
                // A held frame presents nothing, so vsync does not pace the loop.
                if (renderer_.lastFrameHeld()) SDL_Delay(1);
                // Frames vary in length here, so the limit goes by the time that Time has added up
                // and not by the frame count.
                if (o_.maxSeconds && Time::unscaledTime >= *o_.maxSeconds) closed_ = true;
            } else {
                Frame();
            }
        }
    }

    bool timeUp() const { return timeUp_; }
    // Written after every frame from now on.
    void ReportTargets(TargetReport* report) { targets_ = report; }

private:
    void step(float dt) {
        if (stats_) stats_->measure(frames_, rt_, [&] { rt_.Frame(dt); });
        else rt_.Frame(dt);
        if (targets_) targets_->Observe(rt_, frames_);
    }

    const Options& o_;
    Runtime& rt_;
    Renderer& renderer_;
    GraphicsBackend& backend_;
    SdlWindowBackend* window_;
    FrameStats* stats_;
    TargetReport* targets_ = nullptr;
    WindowInput input_;
    long long frames_ = 0;
    bool closed_ = false;
    bool timeUp_ = false;
};

}  // namespace

int RunApp(int argc, char** argv, const AppInfo& info) {
#ifdef __GLIBC__
    // Sprite pixels are rasterised on worker threads and freed on this one;
    // with one heap for all threads, what a worker frees is reused by the
    // next raster instead of staying in a per-thread heap. The default mmap
    // threshold stays: a mapping per big block made each of the software
    // renderer's temporary surfaces fresh zeroed pages, every frame.
    mallopt(M_ARENA_MAX, 1);
#endif
    FrameStats frameStats;
    std::vector<std::string> args(argv + 1, argv + argc);
    Options o;
    std::string error;
    if (!Options::Parse(args, o, error)) return usageError(error);
    if (o.command == Options::Command::Help) {
        std::cout << Options::Usage();
        return 0;
    }
    if (o.command == Options::Command::Prefs) return runPrefs(o);

    // Everything is read and checked before the data directory is touched;
    // a mistake is the one line printed here, so the log stays quiet on stderr.
    Log::SetStderr(false);
    ContentRoot content(contentDirectory(o, argv[0]));
    if (!fs::is_directory(content.dir)) return inputError(content.dir + ": no such content folder");
    if (!Config::Load(content.File("config.json"), error)) return inputError(error);
    TouchTargetPolicy touchPolicy;
    if (!TouchTargetPolicy::Load(content.File("touch_targets.json"), touchPolicy, error)) return inputError(error);
    // Headless plays on the null device, which needs only the clips' lengths.
    if (!SoundBank::Main().Load(content.File("sounds.json"), error, !o.headless)) return inputError(error);
    content.soundExists = [](const std::string& name) { return SoundBank::Main().Has(name); };
    for (const char* font : {SdlBackend::kFontPath, SdlBackend::kBoldFontPath})
        if (!fs::exists(font)) return inputError(std::string(font) + ": font missing (install fonts-dejavu-core)");
    Sprites::SetContentRoot(content.dir);
    SortingLayers::Set(Config::sortingLayers());
    auto table = BuildTable::Load(content.BuildFile(), o.chain, error);
    if (!table) return inputError(error);

    // The display, unless headless. A window takes longest of all the start
    // (the display's connection, a GL context), so the scenes are checked
    // meanwhile, and it shows the first scene's background as soon as it is
    // open. Its mistakes are still told after the content's.
    std::unique_ptr<SdlWindowBackend> window;
    std::unique_ptr<SdlSurfaceBackend> surface;
    GraphicsBackend* backend = nullptr;
    std::vector<std::string> bad;
    std::string windowError;
    if (o.headless) {
        bad = SceneLoader::ValidateAll(content);
    } else {
        std::string firstFile;
        for (int lowest = 0; auto& e : table->entries())
            if (firstFile.empty() || e.index < lowest) firstFile = e.file, lowest = e.index;
        auto background = std::async(std::launch::async, [&] { return SceneBackground(content, firstFile); });
        auto checked = std::async(std::launch::async, [&] { return SceneLoader::ValidateAll(content); });
        window = SdlWindowBackend::Open(info.title, o.width, o.height, windowError);
        if (window && !firstFile.empty()) {
            window->ShowPlainFrame(background.get());
            frameStats.firstPresentNs = monotonicNs();
        }
        bad = checked.get();
    }
    if (!bad.empty()) return inputError(bad.front());
    Script script;
    if (!o.script.empty() && !Script::Load(o.script, script, error)) return inputError(error);
    if (table->entries().empty()) return inputError(content.BuildFile() + ": the " + o.chain + " chain has no scenes");
    if (o.headless) {
        surface = std::make_unique<SdlSurfaceBackend>(o.width, o.height);
        if (!surface->ok()) return inputError("cannot make the off-screen surface");
        backend = surface.get();
    } else {
        if (!window) return inputError(windowError + " (use --headless to run without a display)");
        backend = window.get();
    }

    // The data directory. One that cannot be made or written does not stop
    // the game: the log goes to stderr only and the store plays in memory.
    std::string dataDir = o.dataDir.empty() ? Options::DefaultDataDir() : o.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    const bool haveDir = !ec && fs::is_directory(dataDir);
    // The log never names the home directory (the user's login name).
    const char* home = std::getenv("HOME");
    Log::SetPathsRelativeTo(dataDir, home ? home : "");
    const bool logging = haveDir && Log::OpenFile(dataDir + "/tinyvet.log");

    Log::SetStderr(true);
    Log::SetStderrLevel(logging ? LogLevel::Warning : LogLevel::Info);
    if (!haveDir) Log::Warning(dataDir + ": cannot make the data directory; nothing will be kept, logging to stderr only");
    else if (!logging) Log::Warning("tinyvet.log cannot be written in " + dataDir + "; logging to stderr only");
    ResetRunState();
    Random::InitState(o.seed ? *o.seed : static_cast<std::uint32_t>(SDL_GetPerformanceCounter()));
    Screen::width = backend->width();
    Screen::height = backend->height();
    Screen::safeInsets = o.safeArea;
    TouchArea::minSideUnits = touchPolicy.minSide;
    // The ad banner may show over any scene, so its strip is kept in all of them.
    Screen::bannerStripUnits = AdOverlayView::kBannerHeight;
    Device::launchesBrowser = !o.headless;
    std::vector<std::string> urls;
    for (auto& [name, url] : Config::urlsList()) urls.push_back(url);
    Device::SetAllowedURLs(urls);
    if (o.offline) Device::SetInternetReachability(NetworkReachability::NotReachable);
    if (auto* ads = Services::adsSimulation()) {
        ads->SetFill(o.adsFill);
        ads->SetOffline(o.offline);
    }
    PlayerPrefs::Open(dataDir + "/prefs.sqlite");
    if (PlayerPrefs::lastOpen() == PlayerPrefs::OpenResult::InUse) {
        // Two copies on one store would overwrite each other's coins.
        std::cerr << "tinyvet: " << dataDir << " is in use by another copy of the game; close it first\n";
        PlayerPrefs::Close();
        Log::CloseFile();
        return 2;
    }
    if (auto* analytics = Services::offlineAnalytics()) analytics->Open(dataDir);
    if (o.headless) AudioSystem::UseNull();
    else if (!AudioSystem::UseSdl()) {
        Log::Warning("no sound device: playing silently");
        SoundBank::Main().StopRenderingAhead();
    }
    Log::Info("Tiny Vet starts: " + o.chain + (o.headless ? " headless" : " in a window"));
    if (window) Log::Info("drawing with SDL's " + window->rendererName() + " renderer");

    int status = 0;
    {
        Runtime rt;
        Renderer renderer(backend);
        const bool measuring = !o.frameStats.empty();
        FrameStats* stats = measuring ? &frameStats : nullptr;
        frameStats.backend = dynamic_cast<const SdlBackend*>(backend);
        frameStats.renderer = &renderer;
        // What a player sees may be held while sprites rasterise; screenshots
        // and the headless runs tests make always wait for every sprite.
        if (auto* sdl = dynamic_cast<SdlBackend*>(backend)) {
            sdl->SetHolding(!o.headless || measuring);
            sdl->SetFirstFrameAtOnce(!o.headless || measuring);
        }
        renderer.Install(rt, !o.headless || measuring);
        if (!SceneLoader::Install(rt, content, o.chain, error)) {
            std::cerr << "tinyvet: " << error << "\n";
            status = 2;
        } else {
            int first = table->entries().front().index;
            for (auto& e : table->entries()) first = std::min(first, e.index);
            if (stats) stats->measure(-1, rt, [&] { rt.LoadNow(first); });
            else rt.LoadNow(first);
            Session session(o, rt, renderer, *backend, window.get(), stats);
            std::unique_ptr<TargetReport> targets;
            if (!o.targets.empty()) {
                targets = std::make_unique<TargetReport>(touchPolicy);
                if (targets->Open(o.targets, Screen::width, Screen::height)) session.ReportTargets(targets.get());
                else Log::Warning(o.targets + ": cannot write the touch targets");
            }
            if (!o.script.empty()) {
                ScriptRunner runner(script, session);
                runner.SetLayoutChecks(o.checkLayout);
                auto result = runner.Run();
                if (result == ScriptRunner::Result::Failed) {
                    Log::SetStderr(false);  // the log file gets it; stderr gets one line
                    Log::Error(runner.error());
                    Log::SetStderr(true);
                    std::cerr << "tinyvet: " << runner.error() << "\n";
                    status = 1;
                }
            } else {
                session.Play();
            }
        }
        Renderer::Uninstall(rt);
        if (measuring) {
            Log::Info(frameStats.summary());
            if (!frameStats.write(o.frameStats)) Log::Warning(o.frameStats + ": cannot write the frame stats");
        }
    }
    AudioSystem::Shutdown();
    SoundBank::Main().Clear();  // stops the bank's synthesis worker before the process winds down
    PlayerPrefs::Close();
    Log::Info("Tiny Vet ends");
    Log::CloseFile();
    window.reset();
    surface.reset();
    return status;
}

}  // namespace engine
