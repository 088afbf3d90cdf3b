#include "engine/data/ContentRoot.h"

#include <filesystem>

namespace engine {

std::string ContentRoot::File(std::string_view relative) const {
    if (dir.empty()) return std::string(relative);
    std::string out = dir;
    if (out.back() != '/') out += '/';
    out += relative;
    return out;
}

std::string ContentRoot::PrefabFile(std::string_view prefab) const {
    return File("prefabs/" + std::string(prefab) + ".json");
}

std::string ContentRoot::ArtFile(std::string_view sprite) const { return File("art/" + std::string(sprite)); }

bool ContentRoot::HasSprite(std::string_view sprite) const {
    // Sprites name files under art/ only; a path that climbs out is not one of them.
    if (sprite.empty() || sprite.front() == '/') return false;
    for (std::filesystem::path part : std::filesystem::path(sprite))
        if (part == "..") return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(ArtFile(sprite), ec);
}

}  // namespace engine
