// Opening a 300-object scene: with the parse cache cold (the first open of a
// run) and warm (every later open of the same scene).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/SceneFile.h"
#include "engine/data/SceneLoader.h"

namespace {

using namespace engine;

// The generated JSON sets these fields by the names given in Reflect, so renaming a key there
// means renaming it in the strings benchContent writes too.
class BenchSlot : public Behaviour {
    TV_CLASS(BenchSlot, Behaviour)
    int index = 0;
    float weight = 0;
    Color tint{};
    Ref<GameObject> next;
    static void Reflect(TypeBuilder<BenchSlot>& t) {
        t.Field("index", &BenchSlot::index).Field("weight", &BenchSlot::weight).Field("tint", &BenchSlot::tint).Field("next", &BenchSlot::next);
    }
};
TV_REGISTER(BenchSlot)

class BenchGrid : public Behaviour {
    TV_CLASS(BenchGrid, Behaviour)
    List<Ref<BenchSlot>> slots;
    // The scene binds this to "BenchGrid.Done", which is why the empty Done is registered as a
    // handler.
    HandlerBinding onDone;
    void Done() {}
    static void Reflect(TypeBuilder<BenchGrid>& t) {
        t.Field("slots", &BenchGrid::slots).Field("onDone", &BenchGrid::onDone).Handler("Done", &BenchGrid::Done);
    }
};
TV_REGISTER(BenchGrid)

// 30 rows of 9 slots with a prefab instance each, a grid listing every slot:
// 1 + 30 + 270 objects, each slot pointing at its neighbour (forward references).
// The content directory, removed again when the benchmarks end.
struct BenchDir {
    // The process id in the name keeps two benchmark processes running at once from sharing, and
    // deleting, each other's files.
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("tinyvet-bench-scene-" + std::to_string(::getpid()));
    ~BenchDir() {
        // With an error code remove_all reports a failure instead of throwing; an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Writes the files on the first call and hands the same root to every later one, so all the
// benchmarks here open identical content. benchDir is declared first because statics are destroyed
// in reverse order: the directory outlives the ContentRoot that refers to it.
const ContentRoot& benchContent() {
    static BenchDir benchDir;
    static ContentRoot content = [] {
        const auto& dir = benchDir.path;
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "prefabs");
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before a loader reads it.
        std::ofstream(dir / "prefabs/Marker.json") << R"({"components": [{"type": "BenchSlot", "next": "."}]})";
        std::string rows, slots;
        for (int r = 0; r < 30; ++r) {
            std::string kids;
            for (int c = 0; c < 9; ++c) {
                std::string name = "S" + std::to_string(r) + "_" + std::to_string(c);
                // Row 2, column 5 gives "Grid/R2/S2_6", an object written later in the file;
                // column 8 has no right-hand neighbour and points back to "Grid".
                std::string next = c < 8 ? "Grid/R" + std::to_string(r) + "/S" + std::to_string(r) + "_" + std::to_string(c + 1) : "Grid";
                if (!kids.empty()) kids += ",";
                // The middle slot of each row takes its BenchSlot from the prefab, whose next is
                // "." instead of a neighbour's path. That makes 30 prefab instances and 240 slots
                // written out in full.
                if (c == 4)
                    kids += R"({"prefab": "Marker", "name": ")" + name + R"(", "position": [1, 2]})";
                else
                    kids += R"({"name": ")" + name + R"(", "position": [)" + std::to_string(c) + ", " + std::to_string(r) +
                            R"(], "components": [{"type": "BenchSlot", "index": )" + std::to_string(c) +
                            R"(, "weight": 0.5, "tint": "#ff8800", "next": ")" + next + R"("}]})";
                // The comma goes before each entry but the first, since JSON allows none after the
                // last.
                if (!slots.empty()) slots += ",";
                slots += "\"Grid/R" + std::to_string(r) + "/" + name + "\"";
            }
            if (!rows.empty()) rows += ",";
            rows += R"({"name": "R)" + std::to_string(r) + R"(", "children": [)" + kids + "]}";
        }
        std::ofstream(dir / "scenes/Big.json")
            << R"({"name": "Big", "objects": [{"name": "Grid", "components": [{"type": "BenchGrid", "onDone": "BenchGrid.Done", "slots": [)"
            << slots << "]}], \"children\": [" << rows << "]}]}";
        ContentRoot c(dir.string());
        return c;
    }();
    return content;
}

// Each iteration opens the scene into a fresh runtime; making the runtime and
// tearing down the last one are not part of opening.
void openRepeatedly(benchmark::State& state, bool cold) {
    Log::SetStderr(false);
    SceneLoader loader(benchContent());
    std::unique_ptr<Runtime> rt;
    for (auto _ : state) {
        state.PauseTiming();
        // Resetting first destroys the old runtime before its successor is built; assignment alone
        // would have both alive for a moment.
        rt.reset();
        rt = std::make_unique<Runtime>();
        // Needed in every iteration, as each open fills the cache again.
        if (cold) SceneFile::ClearCache();
        state.ResumeTiming();
        if (!loader.Load(*rt, "scenes/Big.json")) state.SkipWithError(loader.error().c_str());
        benchmark::DoNotOptimize(rt->objectCount());
    }
    rt.reset();
}

void SceneLoadCold(benchmark::State& state) { openRepeatedly(state, true); }
BENCHMARK(SceneLoadCold)->Unit(benchmark::kMillisecond);

void SceneLoadWarm(benchmark::State& state) { openRepeatedly(state, false); }
BENCHMARK(SceneLoadWarm)->Unit(benchmark::kMillisecond);

void SceneValidateWarm(benchmark::State& state) {
    Log::SetStderr(false);
    SceneLoader loader(benchContent());
    // An untimed first call keeps first-time work out of the loop.
    loader.Validate("scenes/Big.json");
    for (auto _ : state) benchmark::DoNotOptimize(loader.Validate("scenes/Big.json"));
}
BENCHMARK(SceneValidateWarm)->Unit(benchmark::kMillisecond);

}  // namespace
