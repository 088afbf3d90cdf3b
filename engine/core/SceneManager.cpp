/*
 * Forwards scene loads and queries to the current runtime, so one must exist; callers of the name
 * overload get no result for an unknown name.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Runtime.h"

namespace engine {

void SceneManager::LoadScene(int buildIndex) { Runtime::current().RequestLoad(buildIndex); }
void SceneManager::LoadScene(std::string_view name) { Runtime::current().RequestLoad(name); }
int SceneManager::activeSceneIndex() { return Runtime::current().activeSceneIndex(); }
std::string SceneManager::activeSceneName() { return Runtime::current().activeSceneName(); }

}  // namespace engine
