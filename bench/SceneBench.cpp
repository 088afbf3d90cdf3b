// Every scene of the game's build table (both chains), with the game's own
// classes, art and sound bank:
//   SceneFrame/<chain>/<scene>   one frame of the scene's logic (updates,
//                                tweens, contacts, the draw list) headless,
//                                nothing drawn;
//   SceneRender/<chain>/<scene>  drawing one 1280×720 frame of it through the
//                                software renderer (sprites already rasterised);
//   SceneOpen/<chain>/<scene>    opening it (files already parsed once).
// Each scene is opened after its chain's first scene, as in play, so the
// objects the menu keeps across loads exist. A scene that moves on by itself
// (a loading screen, a cut-scene) is opened again with the timer paused; the
// "reopens" counter says how often.
#include <time.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundBank.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/data/BuildTable.h"
#include "engine/data/ContentRoot.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlSurfaceBackend.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Sprites.h"

namespace {
using namespace engine;

const std::string kContent = TINYVET_SOURCE_CONTENT;
constexpr int kWarmFrames = 30;  // Starts run, entry tweens under way

ContentRoot content() {
    ContentRoot c(kContent);
    c.soundExists = [](const std::string& n) { return SoundBank::Main().Has(n); };
    return c;
}

// The content's globals, once per process.
bool prepareContent(benchmark::State& state) {
    static std::string error = [] {
        Log::SetStderr(false);
        std::string err;
        // As headless play: the null device needs only the clips' lengths.
        if (!SoundBank::Main().Load(kContent + "/sounds.json", err, /*renderAhead=*/false)) return err;
        return std::string();
    }();
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

void setGlobals() {
    Sprites::SetContentRoot(kContent);
    SortingLayers::Load(kContent + "/config.json");
    Screen::width = 1280;
    Screen::height = 720;
}

// One scene of a chain, live in its own runtime.
struct LiveScene {
    std::string chain;
    int index, first;
    std::unique_ptr<Runtime> rt;
    std::string error;

    LiveScene(std::string c, int i, int f) : chain(std::move(c)), index(i), first(f) {}

    bool open(Renderer& renderer, bool drawEachFrame) {
        if (rt) Renderer::Uninstall(*rt);
        rt.reset();
        ResetRunState();
        setGlobals();
        Random::InitState(1);
        rt = std::make_unique<Runtime>();
        renderer.Install(*rt, drawEachFrame);
        if (!SceneLoader::Install(*rt, content(), chain, error)) return false;
        if (index != first) {
            rt->LoadNow(first);
            rt->RunFrames(2);
        }
        rt->LoadNow(index);
        rt->RunFrames(kWarmFrames);
        // A scene that leaves within its warm-up frames is measured from its opening.
        if (left()) rt->LoadNow(index);
        return true;
    }
    bool left() const { return rt->activeSceneIndex() != index; }
    ~LiveScene() {
        if (rt) Renderer::Uninstall(*rt);
    }
};

void sceneFrame(benchmark::State& state, const std::string& chain, int index, int first) {
    if (!prepareContent(state)) return;
    Renderer renderer(nullptr);  // builds the draw list each frame, draws nothing
    LiveScene scene(chain, index, first);
    if (!scene.open(renderer, false)) return state.SkipWithError(scene.error.c_str());
    long long reopens = 0;
    // Each frame's own CPU time too (the thread's clock, so other work on a
    // busy machine does not count), for the slow frames the mean hides.
    std::vector<double> frameUs;
    auto cpuUs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
    };
    for (auto _ : state) {
        const double t0 = cpuUs();
        scene.rt->Frame(Runtime::kHeadlessFrame);
        frameUs.push_back(cpuUs() - t0);
        if (scene.left()) {
            state.PauseTiming();
            ++reopens;
            scene.open(renderer, false);
            state.ResumeTiming();
        }
    }
    state.counters["objects"] = static_cast<double>(scene.rt->objectCount());
    state.counters["reopens"] = static_cast<double>(reopens);
    if (!frameUs.empty()) {
        std::sort(frameUs.begin(), frameUs.end());
        auto at = [&](double q) { return frameUs[std::min(frameUs.size() - 1, static_cast<std::size_t>(q * frameUs.size()))]; };
        state.counters["cpu_p50_us"] = at(0.5);
        state.counters["cpu_p99_us"] = at(0.99);
    }
}

void sceneRender(benchmark::State& state, const std::string& chain, int index, int first) {
    if (!prepareContent(state)) return;
    SdlSurfaceBackend backend(1280, 720);
    if (!backend.ok()) return state.SkipWithError("no headless renderer");
    Renderer renderer(&backend);
    LiveScene scene(chain, index, first);
    if (!scene.open(renderer, false)) return state.SkipWithError(scene.error.c_str());
    renderer.RenderFrame(*scene.rt);  // rasterises what the scene shows
    for (auto _ : state) renderer.RenderFrame(*scene.rt);
    state.counters["items"] = static_cast<double>(renderer.lastFrame().items.size());
    state.counters["rasters"] = backend.rasterisations();
}

void sceneOpen(benchmark::State& state, const std::string& chain, int index, int first) {
    if (!prepareContent(state)) return;
    Renderer renderer(nullptr);
    LiveScene scene(chain, index, first);
    if (!scene.open(renderer, false)) return state.SkipWithError(scene.error.c_str());
    for (auto _ : state) {
        state.PauseTiming();
        Renderer::Uninstall(*scene.rt);
        scene.rt.reset();
        ResetRunState();
        setGlobals();
        Random::InitState(1);
        scene.rt = std::make_unique<Runtime>();
        renderer.Install(*scene.rt, false);
        SceneLoader::Install(*scene.rt, content(), chain, scene.error);
        if (index != first) {
            scene.rt->LoadNow(first);
            scene.rt->RunFrames(2);
        }
        state.ResumeTiming();
        scene.rt->LoadNow(index);
    }
}

// Registered from build.json at start-up, so a scene added to the game is
// measured without touching this file.
[[maybe_unused]] const bool registered = [] {
    std::string error;
    auto chains = BuildTable::Chains(kContent + "/build.json", error);
    for (const std::string& chain : chains) {
        if (chain == "demo") continue;
        auto table = BuildTable::Load(kContent + "/build.json", chain, error);
        if (!table || table->entries().empty()) continue;
        int first = table->entries().front().index;
        for (auto& e : table->entries()) first = std::min(first, e.index);
        for (auto& e : table->entries()) {
            const std::string suffix = "/" + chain + "/" + e.name;
            const int index = e.index;
            benchmark::RegisterBenchmark(("SceneFrame" + suffix).c_str(),
                                         [chain, index, first](benchmark::State& s) { sceneFrame(s, chain, index, first); })
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("SceneRender" + suffix).c_str(),
                                         [chain, index, first](benchmark::State& s) { sceneRender(s, chain, index, first); })
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("SceneOpen" + suffix).c_str(),
                                         [chain, index, first](benchmark::State& s) { sceneOpen(s, chain, index, first); })
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace
