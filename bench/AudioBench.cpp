// The sound bank of content/sounds.json: making it as its worker does when a
// sound device is open, what it then keeps, and playing a streamed mood.
//
//   build/perf/bench/tinyvet_bench --benchmark_filter='SoundBank|MusicStream'
//
// kept_MB counts the 16-bit samples the bank stores (a streamed clip stores none
// unless something reads them); streamed_s is the length of what is streamed.
// MusicStream's items are samples: items_per_second / 44100 is how many times
// faster than it plays the audio thread makes the music.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundBank.h"

namespace {

using namespace engine;

const std::string kSounds = std::string(TINYVET_SOURCE_CONTENT) + "/sounds.json";

void BM_SoundBankMake(benchmark::State& state) {
    double kept = 0, streamed = 0;
    for (auto _ : state) {
        SoundBank bank;
        std::string error;
        if (!bank.Load(kSounds, error, /*renderAhead=*/false)) {
            state.SkipWithError(error.c_str());
            return;
        }
        bank.PrepareAll();
        kept = streamed = 0;
        for (const std::string& n : bank.Names()) {
            const AudioClip* c = bank.Find(n);
            if (c->streamed())
                streamed += c->lengthSeconds();
            else
                kept += static_cast<double>(c->sampleCount() * sizeof(std::int16_t));
        }
    }
    state.counters["kept_MB"] = kept / 1e6;
    state.counters["streamed_s"] = streamed;
}
BENCHMARK(BM_SoundBankMake)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MusicStream(benchmark::State& state) {
    SoundBank bank;
    std::string error;
    if (!bank.Load(kSounds, error, /*renderAhead=*/false)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const AudioClip* music = bank.Find("BG Music");
    if (!music || !music->streamed()) {
        state.SkipWithError("BG Music is not streamed");
        return;
    }
    std::unique_ptr<AudioClip::Stream> stream = music->OpenStream();
    std::vector<std::int16_t> buffer(1024);  // one device buffer
    for (auto _ : state) {
        stream->Read(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size()));
}
BENCHMARK(BM_MusicStream);

}  // namespace
