/*
 * Compiles scene and prefab files into a ScenePlan and builds that plan into a runtime only when
 * compiling succeeded, so a mistake is found before the first object is created. The validating
 * methods stop after the compile step. ValidateAll runs the same compile over the whole content
 * folder on several threads and returns its error lines instead of logging them. Install connects
 * a build table to the runtime, whose scene builder then turns a build index into a Load.
 */
#include "engine/data/SceneLoader.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/BuildTable.h"
#include "engine/data/SceneCompiler.h"

namespace engine {
namespace {

// The .json files directly in dir, by name, without their extension.
std::vector<std::string> jsonStems(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error_code form a missing or unreadable directory gives the end iterator instead of
    // throwing, so the result is an empty list.
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") out.push_back(it->path().stem().string());
    // Directory order is unspecified; sorting keeps the error lines in the same order from run to
    // run.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// Keeps and logs the line, and returns false so that callers can fail in a single return
// statement.
bool SceneLoader::fail(std::string line) {
    error_ = std::move(line);
    Log::Error(error_);
    return false;
}

bool SceneLoader::Load(Runtime& rt, const std::string& file) {
    ScenePlan plan;
    std::string error;
    if (!SceneCompiler(content_).CompileScene(file, plan, error)) return fail(std::move(error));
    error_.clear();
    // Reached only after a successful compile, so a failed Load leaves the roots of the previous
    // one in place.
    roots_ = plan.Build(rt);
    return true;
}

bool SceneLoader::Validate(const std::string& file) {
    ScenePlan plan;
    std::string error;
    if (!SceneCompiler(content_).CompileScene(file, plan, error)) return fail(std::move(error));
    error_.clear();
    return true;
}

bool SceneLoader::ValidatePrefab(const std::string& name) {
    ScenePlan plan;
    std::string error;
    if (!SceneCompiler(content_).CompilePrefab(name, plan, error)) return fail(std::move(error));
    error_.clear();
    return true;
}

Ref<GameObject> SceneLoader::LoadTemplate(Runtime& rt, const std::string& name) {
    ScenePlan plan;
    std::string error;
    if (!SceneCompiler(content_).CompilePrefab(name, plan, error)) {
        // The false is ignored here, because this method signals failure with an empty reference.
        fail(std::move(error));
        return {};
    }
    error_.clear();
    auto roots = plan.Build(rt);
    return roots.empty() ? Ref<GameObject>() : roots.front();
}

std::vector<std::string> SceneLoader::ValidateAll(const ContentRoot& content) {
    // Every scene and prefab is compiled on its own, so they are shared out
    // among a few threads (the check is most of the start-up otherwise);
    // each thread has its own compiler, and the lines come in file order.
    struct Job {
        bool prefab;
        std::string name;
        std::string error;
    };
    std::vector<Job> jobs;
    for (const std::string& scene : jsonStems(content.File("scenes"))) jobs.push_back({false, "scenes/" + scene + ".json", {}});
    for (const std::string& prefab : jsonStems(content.File("prefabs"))) jobs.push_back({true, prefab, {}});
    // fetch_add gives each index to exactly one thread. jobs does not grow while the threads run,
    // so each of them writes the error of its own job without a lock.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        SceneCompiler compiler(content);
        ScenePlan plan;
        for (std::size_t i; (i = next.fetch_add(1)) < jobs.size();) {
            Job& job = jobs[i];
            std::string error;
            const bool ok = job.prefab ? compiler.CompilePrefab(job.name, plan, error)
                                       : compiler.CompileScene(job.name, plan, error);
            // An empty error marks a good file when the lines are collected, so a failure without
            // text needs a substitute.
            if (!ok) job.error = error.empty() ? job.name + ": invalid" : error;
        }
    };
    const unsigned hw = std::thread::hardware_concurrency();
    // This thread works too, hence the minus one. With 8 hardware threads and 10 jobs this is
    // min(4 - 1, 10 / 4) = 2 helpers. An unknown count is reported as 0, is raised to 1 and gives
    // none.
    const std::size_t helpers = std::min<std::size_t>(std::clamp(hw, 1u, 4u) - 1, jobs.size() / 4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < helpers; ++t) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // the rest is checked on this thread
        }
    }
    work();
    // Every helper must have finished before the errors are read below, and a thread that is still
    // joinable when destroyed would end the program.
    for (auto& t : threads) t.join();

    std::vector<std::string> errors;
    // Collected in job order, scenes before prefabs, whichever thread finished first.
    for (Job& job : jobs)
        if (!job.error.empty()) errors.push_back(std::move(job.error));
    std::string error;
    std::error_code ec;
    if (std::filesystem::exists(content.BuildFile(), ec)) {
        std::vector<std::string> chains = BuildTable::Chains(content.BuildFile(), error);
        // A table without chains counts as an error only if reading it left a message.
        if (chains.empty() && !error.empty()) errors.push_back(error);
        for (const std::string& chain : chains)
            if (!BuildTable::Load(content.BuildFile(), chain, error)) errors.push_back(error);
    }
    return errors;
}

bool SceneLoader::Install(Runtime& rt, const ContentRoot& content, std::string_view chain, std::string& error) {
    auto table = BuildTable::Load(content.BuildFile(), chain, error);
    if (!table) return false;
    // Must come before the table is moved into the builder below.
    rt.SetBuildTable(table->SceneEntries());
    auto loader = std::make_shared<SceneLoader>(content);
    // The runtime owns the builder, so the reference to it cannot outlive it.
    rt.sceneBuilder = [loader, entries = std::move(*table), &rt](int index) {
        const BuildTable::Entry* e = entries.FindByIndex(index);
        if (!e) {
            Log::Error("no scene with build index " + std::to_string(index) + " in chain \"" + entries.chain() + "\"");
            return false;
        }
        return loader->Load(rt, e->file);
    };
    return true;
}

}  // namespace engine
