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
#include <ctime>
#include <set>
#include <string>
#include <tuple>
#include <vector>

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
            auto now = [] {
                if (!cpu) return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
                timespec ts{};
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
                return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
            };
            auto time = [&](const DrawList& l, int n) {
                double t0 = now();
                for (int i = 0; i < n; ++i) backend.Draw(l, Color::black());
                return (now() - t0) / n;
            };
            double whole = time(all, 10), clear = time(DrawList{}, 10);
            struct Cost {
                double ms;
                const DrawItem* item;
            };
            std::vector<Cost> costs;
            for (const DrawItem& item : all.items) {
                DrawList one;
                one.items.push_back(item);
                costs.push_back({time(one, 10) - clear, &item});
            }
            std::sort(costs.begin(), costs.end(), [](auto& a, auto& b) { return a.ms > b.ms; });
            std::set<std::tuple<std::string, int, int>> rasters;
            for (auto& it : all.items)
                if (!it.sprite.empty()) rasters.insert({it.sprite, it.rasterWidth, it.rasterHeight});
            double mb = 0;
            for (auto& [p, w, h] : rasters) mb += 4.0 * w * h / (1 << 20);
            std::printf("%-20s frame %6.2f ms (clear %.2f), %zu items, sprite textures %.1f MB\n", e.name.c_str(), whole,
                        clear, all.items.size(), mb);
            for (int i = 0; i < top && i < static_cast<int>(costs.size()); ++i) {
                const DrawItem& it = *costs[i].item;
                float minx = 1e9f, maxx = -1e9f, miny = 1e9f, maxy = -1e9f;
                for (auto& v : it.vertices) {
                    minx = std::min(minx, v.position.x), maxx = std::max(maxx, v.position.x);
                    miny = std::min(miny, v.position.y), maxy = std::max(maxy, v.position.y);
                }
                bool tinted = false;
                for (auto& v : it.vertices) tinted |= !(v.color.r == 1 && v.color.g == 1 && v.color.b == 1 && v.color.a == 1);
                std::printf("   %6.2f ms  %s %s raster %dx%d on screen %.0fx%.0f, %zu vertices%s%s\n", costs[i].ms,
                            it.kind == DrawItem::Kind::Text ? "text" : "tris",
                            it.kind == DrawItem::Kind::Text ? ("\"" + it.text.substr(0, 20) + "\"").c_str() : it.sprite.c_str(),
                            it.rasterWidth, it.rasterHeight, maxx - minx, maxy - miny, it.vertices.size(),
                            tinted ? ", tinted" : "", it.repeat ? ", repeat" : "");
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
