// The cost of one whole Runtime::Frame with n objects, each with a small
// behaviour (a little arithmetic in Update) and an endless yoyo move.
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/DOTween.h"

namespace {

class BenchWobbler : public engine::Behaviour {
    TV_CLASS(BenchWobbler, engine::Behaviour)
    float phase = 0;
    float speed = 1;
    void Start() override {
        engine::DOMoveX(transform(), 5, 1).SetLoops(-1, engine::LoopType::Yoyo);
    }
    void Update() override {
        phase += engine::Time::deltaTime * speed;
        if (phase > 1) phase -= 1;
        speed = 0.5f + phase * phase;
    }
};
TV_REGISTER(BenchWobbler)

void BM_Frame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::ResetRunState();
    engine::Runtime rt;
    for (int i = 0; i < n; ++i) rt.CreateObject("Wobbler").AddComponent<BenchWobbler>();
    rt.RunFrames(2);  // every Start has run, every tween is under way
    for (auto _ : state) rt.Frame(engine::Runtime::kHeadlessFrame);
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_Frame)->Arg(100)->Arg(1000)->Arg(10000);
