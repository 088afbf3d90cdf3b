#pragma once
// Where the content lives and what scene loading checks assets against: the
// content directory (scenes/, prefabs/, art/, build.json), the sound bank's
// names, and the component that `rect` in scene files fills in.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class ContentRoot {
public:
    ContentRoot() = default;
    ContentRoot(std::string directory) : dir(std::move(directory)) {}
    ContentRoot(const char* directory) : dir(directory) {}

    std::string dir = "content";
    // True when the sound bank has a sound of that name; empty accepts every name.
    std::function<bool(const std::string&)> soundExists;
    // The component class behind the `rect` shorthand.
    std::string rectType = "RectTransform";

    // dir + "/" + relative: the form error lines name files by.
    std::string File(std::string_view relative) const;
    std::string PrefabFile(std::string_view prefab) const;  // prefabs/<prefab>.json
    std::string ArtFile(std::string_view sprite) const;     // art/<sprite>
    std::string BuildFile() const { return File("build.json"); }

    bool HasSprite(std::string_view sprite) const;
    bool HasSound(const std::string& name) const { return !soundExists || soundExists(name); }
};

}  // namespace engine
