#pragma once
// The size of the game's view in pixels. The app sets it from the window (or
// --size); everything that maps between screen and world reads it.
namespace engine {

struct Screen {
    static inline int width = 1280;
    static inline int height = 720;

    static float aspect() { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }
};

}  // namespace engine
