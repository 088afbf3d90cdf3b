// One tween step of 10², 10³, 10⁴ and 64,000 float tweens, ours against tweeny's, with the same
// work on both sides: a float eased from 0 to 1 with quadratic ease-out,
// written back to its own float, stepped by one 1/60 s frame. The tweens are
// long enough never to finish during a run.
//
// Ours goes the way game code goes: DOTween::To(float*, ...) (default ease
// OutQuad), stepped by TweenManager::Update, the call Runtime::Frame makes.
//
// allocs_per_tween: heap allocations per tween made, counted over rounds of
// making tweens and running them to their end, after warm-up rounds.
#include <cstdint>  // tweeny uses the fixed-width types without including them
#include <tweeny/tweeny.h>

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/tween/DOTween.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr std::int32_t kFrameMs = 16;
constexpr float kLongSeconds = 100000.0f;
constexpr std::uint32_t kLongMs = 100000000;

constexpr int kRoundTweens = 1000;
constexpr int kWarmupRounds = 3;
constexpr int kMeasuredRounds = 10;

// Rounds of: make tweens (plain floats with a small callback, transform
// moves, two-step sequences with a callback), run them until all are done.
double oursAllocsPerTween() {
    engine::ResetRunState();
    engine::Runtime rt;
    engine::Transform& t = rt.CreateObject("Target").transform();
    engine::TweenManager& tweens = rt.tweens();
    std::vector<float> values(kRoundTweens);
    int completed = 0;
    long long made = 0;
    auto round = [&] {
        for (int i = 0; i < kRoundTweens; ++i) {
            switch (i % 3) {
                case 0:
                    engine::DOTween::To(&values[i], 1.0f, 0.1f).OnComplete([&completed] { ++completed; });
                    made += 1;
                    break;
                case 1:
                    engine::DOMoveX(t, static_cast<float>(i), 0.1f).SetEase(engine::Ease::InOutQuad);
                    made += 1;
                    break;
                case 2: {
                    engine::Sequence s = engine::DOTween::Sequence();
                    s.Append(engine::DOScale(t, 2.0f, 0.05f))
                        .Append(engine::DOTween::To(&values[i], 0.0f, 0.05f))
                        .AppendCallback([&completed] { ++completed; });
                    made += 3;
                    break;
                }
            }
        }
        while (tweens.TotalActive() > 0) tweens.Update(kFrame, kFrame);
    };
    for (int r = 0; r < kWarmupRounds; ++r) round();
    made = 0;
    const long long before = bench::AllocCounter::Count();
    for (int r = 0; r < kMeasuredRounds; ++r) round();
    const long long allocs = bench::AllocCounter::Count() - before;
    benchmark::DoNotOptimize(completed);
    return static_cast<double>(allocs) / static_cast<double>(made);
}

double tweenyAllocsPerTween() {
    std::vector<tweeny::tween<float>> tweens;
    std::vector<float> values(kRoundTweens);
    long long made = 0;
    auto round = [&] {
        tweens.clear();
        for (int i = 0; i < kRoundTweens; ++i)
            tweens.push_back(tweeny::from(0.0f).to(1.0f).during(100u).via(tweeny::easing::quadraticOut));
        made += kRoundTweens;
        bool running = true;
        while (running) {
            running = false;
            for (int i = 0; i < kRoundTweens; ++i) {
                values[i] = tweens[i].step(kFrameMs);
                running = running || tweens[i].progress() < 1.0f;
            }
        }
    };
    tweens.reserve(kRoundTweens);
    for (int r = 0; r < kWarmupRounds; ++r) round();
    made = 0;
    const long long before = bench::AllocCounter::Count();
    for (int r = 0; r < kMeasuredRounds; ++r) round();
    const long long allocs = bench::AllocCounter::Count() - before;
    benchmark::DoNotOptimize(values.data());
    return static_cast<double>(allocs) / static_cast<double>(made);
}

void BM_TweenStep_Ours(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const double allocs = oursAllocsPerTween();
    engine::ResetRunState();
    engine::Runtime rt;
    std::vector<float> values(n, 0.0f);
    for (int i = 0; i < n; ++i) engine::DOTween::To(&values[i], 1.0f, kLongSeconds);
    engine::TweenManager& tweens = rt.tweens();
    for (auto _ : state) {
        tweens.Update(kFrame, kFrame);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["allocs_per_tween"] = allocs;
}

void BM_TweenStep_Tweeny(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const double allocs = tweenyAllocsPerTween();
    std::vector<float> values(n, 0.0f);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(n);
    for (int i = 0; i < n; ++i)
        tweens.push_back(tweeny::from(0.0f).to(1.0f).during(kLongMs).via(tweeny::easing::quadraticOut));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) values[i] = tweens[i].step(kFrameMs);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["allocs_per_tween"] = allocs;
}

}  // namespace

BENCHMARK(BM_TweenStep_Ours)->Arg(100)->Arg(1000)->Arg(10000)->Arg(64000);
BENCHMARK(BM_TweenStep_Tweeny)->Arg(100)->Arg(1000)->Arg(10000)->Arg(64000);
