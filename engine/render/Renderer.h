#pragma once
// Turns the live scene into one frame: walks the objects in hierarchy order,
// lets every enabled Drawable on an active object submit its items (with the
// object's hierarchy position as their sequence), sorts the list and hands it
// to the graphics backend.
#include <optional>
#include <utility>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

class GameObject;
class GraphicsBackend;
class Runtime;

class Renderer {
public:
    // Without a backend the frame's list is still built (headless game tests).
    explicit Renderer(GraphicsBackend* backend = nullptr);
    ~Renderer() {
        if (installed_ == this) installed_ = nullptr;
    }

    // The sorted list of what rt would draw on a screen of that size.
    static void Build(const Runtime& rt, DrawList& out, int screenWidth, int screenHeight);
    // The clear colour: the main camera's background, or the default one.
    static Color BackgroundColor();

    // Builds the frame and draws it on the backend (nothing is presented).
    void RenderFrame(const Runtime& rt);
    const DrawList& lastFrame() const { return list_; }
    // Whether the render step's last frame was held by the backend (not presented).
    bool lastFrameHeld() const { return held_; }
    GraphicsBackend* backend() const { return backend_; }

    // Makes rt draw through this renderer at its render step (and present
    // each frame the backend does not hold), and pointer hit testing rank by renderers. The renderer
    // must outlive rt, or Uninstall first.
    //
    // With drawEachFrame false the render step only builds the list (so what
    // reads draw positions stays current) and nothing is drawn: a headless
    // run that only wants screenshots calls RenderFrame before SavePng, and
    // spares the software renderer every other frame.
    void Install(Runtime& rt, bool drawEachFrame = true);
    static void Uninstall(Runtime& rt);
    // The backend of the renderer installed last (none before Install and
    // after Uninstall): what a loading screen warms sprites on.
    static GraphicsBackend* installedBackend() { return installed_ ? installed_->backend_ : nullptr; }

    // Pointer hit testing ranks an object by its world renderers' highest
    // (sorting layer rank, order in layer). World renderers call this when
    // attached; it leaves a ranking someone else installed alone.
    static void InstallPointerSortKey();
    static std::pair<int, int> PointerSortKey(const GameObject& go);

private:
    GraphicsBackend* backend_;
    DrawList list_;
    bool held_ = false;
    int lastScene_ = -1;
    void noteScene(const Runtime& rt);
    static inline Renderer* installed_ = nullptr;
};

}  // namespace engine
