#pragma once
// Names of content assets as scene data holds them. Scene loading checks
// that each one exists; the renderer and the sound bank resolve them.
#include <string>

namespace engine {

// An SVG under content/art, by its path there ("lion/face.svg"); empty = none.
struct SpriteRef {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const SpriteRef&) const = default;
};

// A sound of content/sounds.json, by name ("Task Complete"); empty = none.
struct SoundRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const SoundRef&) const = default;
};

}  // namespace engine
