// Which draw items cost a scene's frame: opens each scene of a chain as the
// scene benchmarks do, draws its frame once (rasterising), then times each
// item of the frame's list drawn alone on the 1280×720 surface and prints the
// dearest ones. A tool for finding why a frame is slow, not a benchmark.
//
//   tinyvet_render_items [chain] [scene] [top] [frames before the measured one] [object path...]
//
// Each object path ("Canvas/Replay") is set active after the scene opens, so
// that a pop-up or a late part of play can be measured without playing to it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "bench/DrawItemCosts.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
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

using namespace engine;

int main(int argc, char** argv) {
    // TINYVET_CONTENT measures another copy of the content (a before/after comparison).
    const std::string kContent = std::getenv("TINYVET_CONTENT") ? std::getenv("TINYVET_CONTENT") : TINYVET_SOURCE_CONTENT;
    std::string chain = argc > 1 ? argv[1] : "clinic";
    std::string only = argc > 2 ? argv[2] : "";
    int top = argc > 3 ? std::atoi(argv[3]) : 6;
    int warm = argc > 4 ? std::atoi(argv[4]) : 30;
    std::vector<std::string> show(argv + std::min(argc, 5), argv + argc);
    Log::SetStderr(false);
    std::string error;
    if (!SoundBank::Main().Load(kContent + "/sounds.json", error)) return std::fprintf(stderr, "%s\n", error.c_str()), 2;
    auto table = BuildTable::Load(kContent + "/build.json", chain, error);
    if (!table) return std::fprintf(stderr, "%s\n", error.c_str()), 2;
    int first = table->entries().front().index;
    for (auto& e : table->entries()) first = std::min(first, e.index);
    SdlSurfaceBackend backend(1280, 720);
    for (auto& e : table->entries()) {
        if (!only.empty() && e.name != only) continue;
        ResetRunState();
        Sprites::SetContentRoot(kContent);
        SortingLayers::Load(kContent + "/config.json");
        Screen::width = 1280;
        Screen::height = 720;
        Random::InitState(1);
        Renderer renderer(&backend);
        {
            Runtime rt;
            renderer.Install(rt, false);
            ContentRoot content(kContent);
            content.soundExists = [](const std::string& n) { return SoundBank::Main().Has(n); };
            SceneLoader::Install(rt, content, chain, error);
            if (e.index != first) {
                rt.LoadNow(first);
                rt.RunFrames(2);
            }
            rt.LoadNow(e.index);
            for (const std::string& path : show) {
                bool found = false;
                for (GameObject* o : rt.LiveObjects()) {
                    std::string at = o->name;
                    for (Transform* p = o->transform().parent(); p; p = p->parent()) at = p->gameObject().name + "/" + at;
                    if (at != path) continue;
                    o->SetActive(true);
                    found = true;
                }
                if (!found) std::fprintf(stderr, "%s: no object %s\n", e.name.c_str(), path.c_str());
            }
            rt.RunFrames(warm);
            renderer.RenderFrame(rt);
            const DrawList all = renderer.lastFrame();
            // TINYVET_ITEM_CPU=1 times the thread's CPU time instead of the
            // wall clock: steadier on a machine busy with other work.
            static const bool cpu = std::getenv("TINYVET_ITEM_CPU") != nullptr;
            const std::function<double()> now = [] {
                if (cpu) return benchtools::ThreadCpuMs();
                return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
            };
            const double whole = benchtools::DrawTime(backend, all, Color::black(), 10, now);
            const double clear = benchtools::DrawTime(backend, DrawList{}, Color::black(), 10, now);
            const std::vector<benchtools::ItemCost> costs = benchtools::CostOfEachItem(backend, all, Color::black(), 10, now);
            std::set<std::tuple<std::string, int, int>> rasters;
            for (auto& it : all.items)
                if (!it.sprite.empty()) rasters.insert({it.sprite, it.rasterWidth, it.rasterHeight});
            double mb = 0;
            for (auto& [p, w, h] : rasters) mb += 4.0 * w * h / (1 << 20);
            std::printf("%-20s frame %6.2f ms (clear %.2f), %zu items, sprite textures %.1f MB\n", e.name.c_str(), whole,
                        clear, all.items.size(), mb);
            for (int i = 0; i < top && i < static_cast<int>(costs.size()); ++i) {
                const DrawItem& it = *costs[i].item;
                std::printf("   %6.2f ms  %s\n", costs[i].ms, benchtools::DescribeItem(it).c_str());
                if (std::getenv("TINYVET_ITEM_VERTICES")) {
                    for (auto& v : it.vertices)
                        std::printf("        (%.2f, %.2f) uv (%.3f, %.3f) rgba %.2f %.2f %.2f %.2f\n", v.position.x, v.position.y,
                                    v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a);
                    std::printf("        indices:");
                    for (int k : it.indices) std::printf(" %d", k);
                    std::printf("\n");
                }
            }
            Renderer::Uninstall(rt);
        }
    }
    return 0;
}
