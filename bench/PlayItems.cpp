// Which draw items make a play-through's slow frames slow: plays a play
// script headless as the app does (fresh data dir, a fixed seed), draws every
// frame on the 1280×720 software surface, and for each frame whose drawing
// takes longer than the threshold prints the dearest items of that frame.
// A frame that looks like the last one printed (same scene, same dearest
// sprite) is only counted. A tool for finding slow frames, not a benchmark.
//
//   tinyvet_play_items SCRIPT [threshold ms, default 12] [top, default 5]
//
// Times are the drawing thread's CPU time (steadier than the wall clock on
// a busy machine); sprites are rasterised before a frame is timed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/DrawItemCosts.h"
#include "engine/app/Script.h"
#include "engine/app/ScriptRunner.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/data/BuildTable.h"
#include "engine/data/ContentRoot.h"
#include "engine/data/SceneLoader.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlSurfaceBackend.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Sprites.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class Host : public ScriptHost {
public:
    Host(Runtime& rt, Renderer& renderer, SdlSurfaceBackend& backend, double threshold, int top)
        : rt_(rt), renderer_(renderer), backend_(backend), threshold_(threshold), top_(top) {}

    void Frame() override {
        rt_.Frame(Runtime::kHeadlessFrame);
        renderer_.RenderFrame(rt_);  // rasterises what is new, so the timing below draws only
        const DrawList& list = renderer_.lastFrame();
        const Color bg = Renderer::BackgroundColor();
        double t0 = benchtools::ThreadCpuMs();
        backend_.Draw(list, bg);
        double ms = benchtools::ThreadCpuMs() - t0;
        ++frame_;
        ++frames_;
        total_ += ms;
        if (ms <= threshold_) return;
        ++slow_;
        const std::vector<benchtools::ItemCost> costs = benchtools::CostOfEachItem(backend_, list, bg, 3, benchtools::ThreadCpuMs);
        std::string key = rt_.activeSceneName() + "|" + (costs.empty() ? "" : costs[0].item->sprite);
        if (key == lastKey_) {
            ++repeats_;
            return;
        }
        flushRepeats();
        lastKey_ = key;
        std::printf("frame %lld %s: %.2f ms, %zu items\n", frame_, rt_.activeSceneName().c_str(), ms, list.items.size());
        for (int i = 0; i < top_ && i < static_cast<int>(costs.size()); ++i)
            std::printf("   %6.2f ms  %s\n", costs[i].ms, benchtools::DescribeItem(*costs[i].item).c_str());
    }
    bool Screenshot(const std::string&, std::string&) override { return true; }
    void Open(int buildIndex) override { rt_.LoadNow(buildIndex); }

    void Summary() {
        flushRepeats();
        std::printf("%lld frames, mean draw %.2f ms, %lld over %.1f ms\n", frames_, frames_ ? total_ / static_cast<double>(frames_) : 0.0,
                    slow_, threshold_);
    }

private:
    void flushRepeats() {
        if (repeats_) std::printf("   ... and %d more frames like it\n", repeats_);
        repeats_ = 0;
    }

    Runtime& rt_;
    Renderer& renderer_;
    SdlSurfaceBackend& backend_;
    double threshold_;
    int top_;
    long long frame_ = 0, frames_ = 0, slow_ = 0;
    double total_ = 0;
    std::string lastKey_;
    int repeats_ = 0;
};

std::string chainOf(const std::string& path) {
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    const std::string tag = "# chain:";
    if (first.rfind(tag, 0) != 0) return "clinic";
    std::string chain = first.substr(tag.size());
    chain.erase(0, chain.find_first_not_of(' '));
    return chain.empty() ? "clinic" : chain;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return std::fprintf(stderr, "usage: tinyvet_play_items SCRIPT [threshold ms] [top]\n"), 2;
    // TINYVET_CONTENT measures another copy of the content (a before/after comparison).
    const std::string kContent = std::getenv("TINYVET_CONTENT") ? std::getenv("TINYVET_CONTENT") : TINYVET_SOURCE_CONTENT;
    const std::string scriptPath = argv[1];
    const double threshold = argc > 2 ? std::atof(argv[2]) : 12.0;
    const int top = argc > 3 ? std::atoi(argv[3]) : 5;
    const std::string chain = chainOf(scriptPath);
    Log::SetStderr(false);
    std::string error;
    Script script;
    if (!Script::Load(scriptPath, script, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 2;
    if (!SoundBank::Main().Load(kContent + "/sounds.json", error)) return std::fprintf(stderr, "%s\n", error.c_str()), 2;
    ContentRoot content(kContent);
    content.soundExists = [](const std::string& n) { return SoundBank::Main().Has(n); };
    auto table = BuildTable::Load(content.BuildFile(), chain, error);
    if (!table || table->entries().empty()) return std::fprintf(stderr, "%s: no scenes\n", chain.c_str()), 2;

    fs::path data = fs::temp_directory_path() / ("tinyvet-play-items-" + std::to_string(::getpid()));
    fs::create_directories(data);
    ResetRunState();
    Sprites::SetContentRoot(kContent);
    SortingLayers::Load(kContent + "/config.json");
    SdlSurfaceBackend backend(1280, 720);
    Screen::width = 1280;
    Screen::height = 720;
    Random::InitState(1);
    PlayerPrefs::Open((data / "prefs.sqlite").string());
    AudioSystem::UseNull();
    int status = 0;
    {
        Runtime rt;
        Renderer renderer(&backend);
        renderer.Install(rt, false);
        if (!SceneLoader::Install(rt, content, chain, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            status = 2;
        } else {
            int first = table->entries().front().index;
            for (auto& e : table->entries()) first = std::min(first, e.index);
            rt.LoadNow(first);
            Host host(rt, renderer, backend, threshold, top);
            ScriptRunner runner(script, host);
            if (runner.Run() == ScriptRunner::Result::Failed) {
                std::fprintf(stderr, "%s\n", runner.error().c_str());
                status = 1;
            }
            host.Summary();
        }
        Renderer::Uninstall(rt);
    }
    AudioSystem::Shutdown();
    SoundBank::Main().Clear();
    PlayerPrefs::Close();
    fs::remove_all(data);
    return status;
}
