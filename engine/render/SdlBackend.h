#pragma once
// The one drawing path of both SDL backends: a DrawList drawn through an
// SDL_Renderer (the window's, or a software one on a surface). Triangles go
// through SDL_RenderGeometry with per-vertex colour; sprites are SVGs
// rasterised once per (path, size) and kept as textures, least recently
// used first out past a memory budget; text is SDL2_ttf with DejaVu Sans.
// A sprite that cannot be loaded is drawn as a pale placeholder box.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/GraphicsBackend.h"

struct SDL_Renderer;

namespace engine {

class SdlBackend : public GraphicsBackend {
public:
    static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // Sprite textures kept across frames. One scene shows at most about
    // 13 MB of them at 1280×720; the budget holds that and the next scene's
    // sprites its loading screen warms, without keeping every scene a
    // play-through passed (256 MB let the process grow past 130 MB).
    static constexpr std::size_t kTextureBudgetBytes = 32u << 20;
    static constexpr Color kPlaceholderColor{0.93f, 0.91f, 0.86f, 1};

    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    void Draw(const DrawList& list, Color background) override;
    bool SavePng(const std::string& path) override;
    Color ReadPixel(int x, int y) override;
    // Each size is how big the sprite will show, in pixels ({0, 0}: its native size).
    void PrewarmSprites(const std::vector<std::pair<SpriteRef, Vector2>>& sprites) override;

    // How many SVG rasterisations this backend has done, and how many sprite
    // textures it holds now.
    int rasterisations() const;
    std::size_t cachedSprites() const;

protected:
    SdlBackend();
    // The renderer to draw with (not owned); nullptr detaches, freeing every
    // texture made with the old one. Subclasses detach before destroying it.
    void Attach(SDL_Renderer* renderer);
    SDL_Renderer* sdlRenderer() const;
    // Draws into the renderer's current target.
    void DrawInto(const DrawList& list, Color background);

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace engine
