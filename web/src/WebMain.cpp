// Tiny Vet in a browser page: the same start-up checks and frame as the
// desktop program, driven by the browser's frame callback instead of a loop.
//
// The page (web/shell/index.html) mounts the data directory on IndexedDB and
// fills it before main runs, and passes the page's query as the command line.
// Nothing here blocks: each callback runs one frame and returns. Whatever the
// frame wrote to the data directory (a committed preference, an analytics
// line, the log) is handed to the page to be written through to IndexedDB.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Config.h"
#include "engine/app/Options.h"
#include "engine/app/Script.h"
#include "engine/app/TargetReport.h"
#include "engine/app/WindowInput.h"
#include "engine/app/ScriptRunner.h"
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
#include "engine/render/SdlWindowBackend.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Sprites.h"
#include "engine/services/AdOverlayView.h"
#include "engine/services/AdsSimulation.h"
#include "engine/services/OfflineAnalytics.h"
#include "engine/services/Services.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// The data directory: the page mounts it on IndexedDB.
constexpr const char* kDataDir = "/data";

// Files in the data directory, by size and change time: a frame that changed
// one is followed by a write-through to IndexedDB.
struct DataWatch {
    std::map<std::string, std::pair<long long, long long>> seen;
    bool changed() {
        bool any = false;
        std::error_code ec;
        for (auto& entry : fs::directory_iterator(kDataDir, ec)) {
            struct stat st {};
            if (stat(entry.path().c_str(), &st) != 0) continue;
            std::pair<long long, long long> now{st.st_size, static_cast<long long>(st.st_mtime) * 1000000000LL +
                                                                st.st_mtim.tv_nsec};
            auto& was = seen[entry.path().string()];
            if (was != now) {
                was = now;
                any = true;
            }
        }
        return any;
    }
};

// Echoes new lines of the analytics log to the browser's console; what
// earlier visits wrote (the file lives on in IndexedDB) is not said again.
struct AnalyticsEcho {
    std::uintmax_t offset = 0;
    void start() {
        std::error_code ec;
        auto size = fs::file_size(std::string(kDataDir) + "/analytics.jsonl", ec);
        offset = ec ? 0 : size;
    }
    void poll() {
        std::string path = std::string(kDataDir) + "/analytics.jsonl";
        std::error_code ec;
        auto size = fs::file_size(path, ec);
        if (ec || size <= offset) return;
        std::ifstream in(path, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(offset));
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty()) emscripten_log(EM_LOG_CONSOLE, "analytics %s", line.c_str());
        }
        offset = size;
    }
};

class WebGame : public ScriptHost {
public:
    Options o;
    Script script;
    std::unique_ptr<ContentRoot> content;
    std::unique_ptr<SdlWindowBackend> window;
    std::unique_ptr<Runtime> rt;
    std::unique_ptr<Renderer> renderer;
    WindowInput input;
    DataWatch watch;
    AnalyticsEcho echo;
    double lastMs = 0;
    bool scriptDone = false;
    bool firstFrameShown = false;
    int backPending = 0;  // 2: press the back key this frame, 1: release it

    void resized() {
        Screen::width = window->width();
        Screen::height = window->height();
    }

    // The page's events; a scripted run ignores the real pointer and keys.
    void pump(bool scripted) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                        resized();
                    break;
                default:
                    if (!scripted) input.Inject(e);
                    break;
            }
        }
        // The browser's back button, as the device back key: pressed for one frame.
        if (!scripted && backPending == 2) Input::InjectKeyDown(KeyCode::Escape);
        else if (backPending == 1) Input::InjectKeyUp(KeyCode::Escape);
        if (backPending > 0) --backPending;
    }

    // After a frame: what it wrote goes through to IndexedDB, new analytics
    // lines to the console, and the page hears of the first frame shown.
    void afterFrame() {
        if (!firstFrameShown && !renderer->lastFrameHeld()) {
            firstFrameShown = true;
            EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
        }
        echo.poll();
        if (watch.changed()) EM_ASM({ if (Module.syncData) Module.syncData(); });
    }

    // ScriptHost: one scripted frame of exactly 1/60 s, as headless runs have.
    void Frame() override {
        pump(true);
        rt->Frame(Runtime::kHeadlessFrame);
        afterFrame();
    }
    bool Screenshot(const std::string& path, std::string& error) override {
        renderer->RenderFrame(*rt);
        std::string file = path.find('/') == std::string::npos ? "/shots/" + path : path;
        if (!window->SavePng(file)) {
            error = "cannot write " + file;
            return false;
        }
        Log::Info("screenshot " + file);
        return true;
    }
    void Open(int buildIndex) override { rt->LoadNow(buildIndex); }
    bool Closed() override { return Device::quitRequested(); }

    void runScript() {
        ScriptRunner runner(script, *this);
        auto result = runner.Run();
        std::string verdict = "passed";
        if (result == ScriptRunner::Result::Failed) {
            Log::Error(runner.error());
            verdict = "failed: " + runner.error();
        }
        EM_ASM({ if (Module.onScriptDone) Module.onScriptDone(UTF8ToString($0)); }, verdict.c_str());
    }

    void tick() {
        if (!script.steps.empty() && !scriptDone) {
            // A script runs its frames back to back within one callback, at
            // 1/60 s of game time each, exactly as the headless runner does.
            scriptDone = true;
            runScript();
            renderer->Install(*rt, true);  // from here on the page plays
            lastMs = emscripten_get_now();
            return;
        }
        if (Device::quitRequested()) return;  // a page cannot close itself: the last frame stays
        pump(false);
        const double now = emscripten_get_now();
        float dt = lastMs > 0 ? static_cast<float>((now - lastMs) / 1000.0) : Runtime::kHeadlessFrame;
        lastMs = now;
        rt->Frame(dt);
        afterFrame();
    }
};

WebGame* webGame = nullptr;

void tickGame() { webGame->tick(); }

int fail(const std::string& what) {
    std::cerr << "tinyvet: " << what << "\n";
    EM_ASM({ if (Module.onFatal) Module.onFatal(UTF8ToString($0)); }, what.c_str());
    return 2;
}

}  // namespace

extern "C" {

// The preference store as KEY=VALUE lines, sorted (what `tinyvet prefs` prints).
EMSCRIPTEN_KEEPALIVE const char* tinyvet_prefs() {
    static std::string text;
    text.clear();
    for (auto& [key, value] : PlayerPrefs::All()) text += key + "=" + std::to_string(value) + "\n";
    return text.c_str();
}

// The browser's back button.
EMSCRIPTEN_KEEPALIVE void tinyvet_back() {
    if (webGame) webGame->backPending = 2;
}

// The page is being hidden or closed: make sure the log is on disk before the
// page writes the data directory through.
EMSCRIPTEN_KEEPALIVE void tinyvet_flush() { std::fflush(nullptr); }

}  // extern "C"

int main(int argc, char** argv) {
    webGame = new WebGame();  // lives as long as the page: the frame callback uses it
    Options& o = webGame->o;
    std::string error;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!Options::Parse(args, o, error)) return fail(error);

    Log::SetStderr(false);
    webGame->content = std::make_unique<ContentRoot>(o.contentDir.empty() ? TINYVET_SOURCE_CONTENT : o.contentDir);
    ContentRoot& content = *webGame->content;
    if (!Config::Load(content.File("config.json"), error)) return fail(error);
    TouchTargetPolicy touchPolicy;
    if (!TouchTargetPolicy::Load(content.File("touch_targets.json"), touchPolicy, error)) return fail(error);
    if (!SoundBank::Main().Load(content.File("sounds.json"), error)) return fail(error);
    content.soundExists = [](const std::string& name) { return SoundBank::Main().Has(name); };
    Sprites::SetContentRoot(content.dir);
    SortingLayers::Set(Config::sortingLayers());
    auto table = BuildTable::Load(content.BuildFile(), o.chain, error);
    if (!table) return fail(error);
    // Every scene and prefab was checked when the page was built (web/check),
    // with this engine, on the very files packed into it.
    if (!o.script.empty() && !Script::Load(o.script, webGame->script, error)) return fail(error);
    if (table->entries().empty()) return fail(content.BuildFile() + ": the " + o.chain + " chain has no scenes");

    // The canvas is as big as the page; SDL follows the page's resizes.
    const int cssW = EM_ASM_INT({ return window.innerWidth; });
    const int cssH = EM_ASM_INT({ return window.innerHeight; });
    webGame->window = SdlWindowBackend::Open("Tiny Vet", std::max(cssW, 1), std::max(cssH, 1), error);
    if (!webGame->window) return fail(error);
    webGame->input.window = webGame->window->window();

    std::error_code ec;
    fs::create_directories(kDataDir, ec);
    fs::create_directories("/shots", ec);
    if (!Log::OpenFile(std::string(kDataDir) + "/tinyvet.log")) return fail("cannot write the log");
    // Every line of the log also goes to the console.
    Log::SetStderr(true);
    Log::SetStderrLevel(LogLevel::Info);
    ResetRunState();
    Random::InitState(o.seed ? *o.seed : static_cast<std::uint32_t>(emscripten_get_now() * 1000.0));
    webGame->resized();
    // As on the desktop: the safe area, the banner's own strip in every scene
    // and touch areas big enough for small fingers.
    Screen::safeInsets = o.safeArea;
    Screen::bannerStripUnits = AdOverlayView::kBannerHeight;
    TouchArea::minSideUnits = touchPolicy.minSide;
    Device::launchesBrowser = true;
    std::vector<std::string> urls;
    for (auto& [name, url] : Config::urlsList()) urls.push_back(url);
    Device::SetAllowedURLs(urls);
    const bool online = EM_ASM_INT({ return navigator.onLine ? 1 : 0; });
    if (o.offline || !online) Device::SetInternetReachability(NetworkReachability::NotReachable);
    if (auto* ads = Services::adsSimulation()) {
        ads->SetFill(o.adsFill);
        ads->SetOffline(o.offline || !online);
    }
    PlayerPrefs::Open(std::string(kDataDir) + "/prefs.sqlite");
    if (auto* analytics = Services::offlineAnalytics()) analytics->Open(kDataDir);
    webGame->echo.start();
    if (!AudioSystem::UseSdl()) Log::Warning("no sound device: playing silently");
    Log::Info("Tiny Vet starts: " + o.chain + " in a browser");

    webGame->rt = std::make_unique<Runtime>();
    webGame->renderer = std::make_unique<Renderer>(webGame->window.get());
    // No worker threads here: every sprite is rasterised when first drawn,
    // so there is nothing to hold a frame for.
    webGame->window->SetHolding(false);
    // A scripted run draws only its screenshots, as a headless one does: its
    // frames are never shown, they all run before the callback returns.
    webGame->renderer->Install(*webGame->rt, webGame->script.steps.empty());
    if (!SceneLoader::Install(*webGame->rt, content, o.chain, error)) return fail(error);
    int first = table->entries().front().index;
    for (auto& e : table->entries()) first = std::min(first, e.index);
    webGame->rt->LoadNow(first);
    webGame->watch.changed();
    EM_ASM({ if (Module.syncData) Module.syncData(); });

    // 0 fps: the browser's own frame rate (requestAnimationFrame). main
    // returns; the runtime stays for the callbacks.
    emscripten_set_main_loop(tickGame, 0, 0);
    return 0;
}
