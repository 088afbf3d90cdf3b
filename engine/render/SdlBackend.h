#pragma once
// The one drawing path of both SDL backends: a DrawList drawn through an
// SDL_Renderer (the window's, or a software one on a surface). Triangles go
// through SDL_RenderGeometry with per-vertex colour; sprites are SVGs
// rasterised once per (path, size) and kept as textures, least recently
// used first out past a memory budget; text is SDL2_ttf with DejaVu Sans.
// A sprite that cannot be loaded is drawn as a pale placeholder box.
//
// SVGs are rasterised to surfaces by a few worker threads (the step needs
// no renderer); their textures are made on the drawing thread when a
// finished surface is picked up. Draw always waits for what its list shows.
// DrawFrame does too unless holding is on (a window, a measured run): then a
// frame that needs a sprite still on its way is held, up to a bound, and the
// previous frame stays on screen while the game goes on.
#include <cstddef>
#include <functional>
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
    static constexpr std::size_t kTextureBudgetBytes = 16u << 20;
    static constexpr Color kPlaceholderColor{0.93f, 0.91f, 0.86f, 1};
    // The longest a frame is held for sprites; past it the frame waits for them.
    static constexpr double kHoldSeconds = 0.3;

    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    void Draw(const DrawList& list, Color background) override;
    bool DrawFrame(const DrawList& list, Color background) override;
    bool SavePng(const std::string& path) override;
    Color ReadPixel(int x, int y) override;
    // Each size is how big the sprite will show, in pixels ({0, 0}: its native size).
    // Only queues the work.
    void PrewarmSprites(const std::vector<std::pair<SpriteRef, Vector2>>& sprites) override;
    bool SpritesWarm() override;
    void SceneOpened() override;

    // Off (the default), DrawFrame waits like Draw, so every frame is the
    // same on every machine. On, it may hold a frame for at most holdSeconds.
    void SetHolding(bool on, double holdSeconds = kHoldSeconds);
    bool holding() const;
    // With holding on: a first frame whose sprites are not all in shows the
    // background at once (nothing is on screen yet to hold), and the frames
    // after it hold. Off, the first frame waits for them.
    void SetFirstFrameAtOnce(bool on);
    // The clock holds are measured by, in seconds (a steady clock unless set;
    // tests set their own). nullptr restores the steady clock.
    void SetClock(std::function<double()> now);
    // Whether the last DrawFrame was held.
    bool lastFrameHeld() const;
    long long heldFrames() const;
    void SetTextureBudget(std::size_t bytes);

    // Waits for every queued rasterisation and makes its texture.
    void FinishRasterising();
    // Waits until the workers have nothing queued or running, and picks
    // nothing up (tests).
    void WaitForWorkers();
    // Workers leave queued work alone while paused; a frame that waits for a
    // sprite then rasterises it itself (tests).
    void PauseWorkers(bool paused);
    // Rasterisations queued or finished but not yet made into textures.
    std::size_t pendingSprites() const;

    // How many SVG rasterisations this backend has done, and how many sprite
    // textures it holds now.
    int rasterisations() const;
    std::size_t cachedSprites() const;
    // The pixels of the text textures it holds now, in bytes.
    std::size_t cachedTextBytes() const;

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
