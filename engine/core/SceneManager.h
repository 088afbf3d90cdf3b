#pragma once
// Opening scenes by build index or name. A load asked for during a frame
// happens at the end of that frame.
#include <string>
#include <string_view>

namespace engine {

struct SceneManager {
    static void LoadScene(int buildIndex);
    static void LoadScene(std::string_view name);
    static int activeSceneIndex();
    static std::string activeSceneName();
};

}  // namespace engine
