#include "engine/data/SceneLoader.h"

#include <algorithm>
#include <filesystem>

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
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") out.push_back(it->path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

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
        fail(std::move(error));
        return {};
    }
    error_.clear();
    auto roots = plan.Build(rt);
    return roots.empty() ? Ref<GameObject>() : roots.front();
}

std::vector<std::string> SceneLoader::ValidateAll(const ContentRoot& content) {
    std::vector<std::string> errors;
    SceneCompiler compiler(content);
    ScenePlan plan;
    std::string error;
    for (const std::string& scene : jsonStems(content.File("scenes")))
        if (!compiler.CompileScene("scenes/" + scene + ".json", plan, error)) errors.push_back(error);
    for (const std::string& prefab : jsonStems(content.File("prefabs")))
        if (!compiler.CompilePrefab(prefab, plan, error)) errors.push_back(error);
    std::error_code ec;
    if (std::filesystem::exists(content.BuildFile(), ec)) {
        std::vector<std::string> chains = BuildTable::Chains(content.BuildFile(), error);
        if (chains.empty() && !error.empty()) errors.push_back(error);
        for (const std::string& chain : chains)
            if (!BuildTable::Load(content.BuildFile(), chain, error)) errors.push_back(error);
    }
    return errors;
}

bool SceneLoader::Install(Runtime& rt, const ContentRoot& content, std::string_view chain, std::string& error) {
    auto table = BuildTable::Load(content.BuildFile(), chain, error);
    if (!table) return false;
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
