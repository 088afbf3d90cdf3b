// UI costs: the elements of the render benchmark's UI variant (panels of
// buttons with icons and labels on a screen-space canvas), the hit test a
// press makes over them, building their draw items, and a whole frame with
// a tap on a button.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"

namespace bench {
extern void (*addUiElements)(engine::Runtime& rt, int count);
}  // namespace bench

namespace {
using namespace engine;

// count elements: panels of a background and up to four buttons, every other
// button with a label, laid out in a grid over the screen.
void addUi(Runtime& rt, int count) {
    GameObject& canvas = rt.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    Transform* panel = nullptr;
    int inPanel = 0, panels = 0;
    for (int i = 0; i < count; ++i) {
        if (!panel || inPanel == 4) {
            GameObject& p = rt.CreateObject("Panel " + std::to_string(panels), &canvas.transform());
            auto& r = p.AddComponent<RectTransform>();
            r.sizeDelta = {240, 200};
            r.SetAnchoredPosition({-500.0f + 250.0f * static_cast<float>(panels % 5),
                                   200.0f - 210.0f * static_cast<float>(panels / 5 % 3)});
            p.AddComponent<Image>().color = {0.9f, 0.85f, 0.7f, 1};
            panel = &p.transform();
            inPanel = 0;
            ++panels;
            continue;
        }
        GameObject& b = rt.CreateObject("Button " + std::to_string(i), panel);
        auto& r = b.AddComponent<RectTransform>();
        r.sizeDelta = {100, 80};
        r.SetAnchoredPosition({inPanel % 2 == 0 ? -55.0f : 55.0f, inPanel < 2 ? 45.0f : -45.0f});
        b.AddComponent<Image>().sprite = SpriteRef{"white.svg"};
        b.AddComponent<Button>();
        if (i % 2 == 0) b.AddComponent<Text>().text = "Play";
        ++inPanel;
    }
}

[[maybe_unused]] const bool installed = (bench::addUiElements = &addUi, true);

void BM_UIRaycast(benchmark::State& state) {
    ResetRunState();
    Runtime rt;
    addUi(rt, static_cast<int>(state.range(0)));
    Vector2 at{640 - 55, 360 + 45};
    for (auto _ : state) benchmark::DoNotOptimize(UI::RaycastTop(at));
}

void BM_UIBuildDrawList(benchmark::State& state) {
    ResetRunState();
    Runtime rt;
    addUi(rt, static_cast<int>(state.range(0)));
    DrawList list;
    for (auto _ : state) {
        Renderer::Build(rt, list, 1280, 720);
        benchmark::DoNotOptimize(list.items.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(list.items.size()));
}

void BM_UIFrameWithTap(benchmark::State& state) {
    ResetRunState();
    Runtime rt;
    addUi(rt, static_cast<int>(state.range(0)));
    rt.RunFrames(1);
    Vector2 at{640 - 55, 360 + 45};
    for (auto _ : state) {
        Input::InjectPointerDown(at);
        Input::InjectPointerUp(at);
        rt.Frame(Runtime::kHeadlessFrame);
    }
}

}  // namespace

BENCHMARK(BM_UIRaycast)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UIBuildDrawList)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UIFrameWithTap)->Arg(50)->Unit(benchmark::kMicrosecond);
