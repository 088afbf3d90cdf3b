// The cost of drawing one 1280×720 frame headless: 300 sprites of a few
// SVGs at assorted sizes, turns and sorting orders, through the software
// renderer (the textures already rasterised, as in any frame after the
// first), and the share of it spent building and sorting the draw list.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlSurfaceBackend.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"

namespace bench {
// Adds count UI elements (on a screen-space canvas) to the frame; the UI's
// benchmark sets it at static initialisation. Until then the UI variant
// reports itself skipped.
void (*addUiElements)(engine::Runtime& rt, int count) = nullptr;
}  // namespace bench

namespace {
using namespace engine;

const char* const kSprites[] = {"white.svg", "halves.svg", "viewbox.svg", "frame_a.svg", "frame_b.svg"};

void buildScene(Runtime& rt, int sprites) {
    Sprites::SetContentRoot(
        (std::filesystem::path(__FILE__).parent_path().parent_path() / "tests" / "engine" / "data" / "render").string());
    SortingLayers::Set({"Background", "Default", "Foreground"});
    for (int i = 0; i < sprites; ++i) {
        GameObject& go = rt.CreateObject("Sprite " + std::to_string(i));
        float fx = static_cast<float>(i % 20) / 19.0f, fy = static_cast<float>(i / 20) / 14.0f;
        go.transform().SetPosition({-8 + 16 * fx, -4.5f + 9 * fy, 0});
        if (i % 4 == 0) go.transform().SetLocalEulerZ(static_cast<float>((i * 37) % 360));
        go.transform().SetLocalScale(0.5f + static_cast<float>(i % 5) * 0.25f);
        auto& sr = go.AddComponent<SpriteRenderer>();
        sr.sprite = SpriteRef{kSprites[i % 5]};
        sr.color = Color{1, 0.5f + 0.1f * static_cast<float>(i % 5), 1, 0.9f};
        sr.sortingLayerName = SortingLayers::Names()[static_cast<std::size_t>(i % 3)];
        sr.sortingOrder = (i * 7) % 11;
    }
}

void BM_RenderFrame(benchmark::State& state) {
    const int sprites = static_cast<int>(state.range(0));
    const int ui = static_cast<int>(state.range(1));
    if (ui > 0 && !bench::addUiElements) {
        state.SkipWithError("no UI elements to add: the UI benchmark is not linked in");
        return;
    }
    ResetRunState();
    Runtime rt;
    buildScene(rt, sprites);
    if (ui > 0) bench::addUiElements(rt, ui);
    SdlSurfaceBackend backend(1280, 720);
    if (!backend.ok()) {
        state.SkipWithError("no headless renderer");
        return;
    }
    Renderer renderer(&backend);
    renderer.RenderFrame(rt);  // rasterises every sprite once
    for (auto _ : state) renderer.RenderFrame(rt);
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(renderer.lastFrame().items.size()));
    state.counters["rasters"] = backend.rasterisations();
}

void BM_BuildDrawList(benchmark::State& state) {
    ResetRunState();
    Runtime rt;
    buildScene(rt, static_cast<int>(state.range(0)));
    DrawList list;
    for (auto _ : state) {
        Renderer::Build(rt, list, 1280, 720);
        benchmark::DoNotOptimize(list.items.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(list.items.size()));
}

}  // namespace

BENCHMARK(BM_RenderFrame)->Args({300, 0})->Args({300, 50})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildDrawList)->Arg(300)->Unit(benchmark::kMicrosecond);
