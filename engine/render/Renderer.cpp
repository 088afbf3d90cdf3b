/*
 * Turns a scene into a sorted draw list and passes it to the backend, either on demand through
 * RenderFrame or from the render hook that Install sets on the runtime. Both routes go through the
 * static Build, which keeps no state of its own; the list, the held flag and the last scene index
 * belong to the renderer. Pointer ranking applies the same component filter as Build, so a
 * disabled or dying drawable neither draws nor counts for hits.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/GraphicsBackend.h"

namespace engine {
namespace {
// Here, beside the one reader, so that whatever draws links it.
const bool kDrawableKind = Component::AddKindProbe(
    [](const Component& c, Component::Kinds& k) { k.drawable = dynamic_cast<const Drawable*>(&c); });
}  // namespace

Renderer::Renderer(GraphicsBackend* backend) : backend_(backend) {}

void Renderer::Build(const Runtime& rt, DrawList& out, int screenWidth, int screenHeight) {
    out.Clear();
    DrawContext ctx;
    ctx.list = &out;
    ctx.screenWidth = screenWidth;
    ctx.screenHeight = screenHeight;
    ctx.camera = Camera::main();
    ctx.FixView();
    std::vector<GameObject*> order = rt.HierarchyOrder();
    for (std::size_t i = 0; i < order.size(); ++i) {
        GameObject* go = order[i];
        if (!go->activeInHierarchy()) continue;
        // The index counts inactive objects too, so sequences may have gaps: with the second of
        // three objects inactive, the others get 0 and 2.
        ctx.sequence = static_cast<int>(i);
        for (const auto& c : go->components()) {
            if (c->isDestroying()) continue;
            const Component::Kinds& k = c->kinds();
            const Drawable* d = k.drawable;
            if (!d) continue;
            // A drawable that is no Behaviour has no enabled switch and is submitted regardless.
            if (k.behaviour && !k.behaviour->enabled()) continue;
            Guarded(c.get(), "Submit", [&] { d->Submit(ctx); });
        }
    }
    out.Sort();
}

Color Renderer::BackgroundColor() {
    if (const Camera* cam = Camera::main()) return cam->backgroundColor;
    static const Color kDefault = Camera{}.backgroundColor;  // what a fresh camera shows
    return kDefault;
}

void Renderer::RenderFrame(const Runtime& rt) {
    int w = backend_ ? backend_->width() : 1280;
    int h = backend_ ? backend_->height() : 720;
    Build(rt, list_, w, h);
    if (backend_) backend_->Draw(list_, BackgroundColor());
}

void Renderer::Install(Runtime& rt, bool drawEachFrame) {
    InputSystem::sortKey = &Renderer::PointerSortKey;
    installed_ = this;
    Runtime* target = &rt;
    if (!drawEachFrame) {
        rt.renderHook = [this, target] {
            noteScene(*target);
            Build(*target, list_, backend_ ? backend_->width() : 1280, backend_ ? backend_->height() : 720);
        };
        return;
    }
    rt.renderHook = [this, target] {
        // Comes before the draw, so the backend knows a scene has opened when it draws that
        // scene's first frame.
        noteScene(*target);
        int w = backend_ ? backend_->width() : 1280;
        int h = backend_ ? backend_->height() : 720;
        Build(*target, list_, w, h);
        // A held frame is not presented: the screen keeps the last one drawn.
        held_ = backend_ && !backend_->DrawFrame(list_, BackgroundColor());
        if (backend_ && !held_) backend_->Present();
    };
}

void Renderer::noteScene(const Runtime& rt) {
    const int scene = rt.activeSceneIndex();
    // lastScene_ starts at -1, so a first scene with index 0 already counts as opened.
    if (scene != lastScene_ && backend_) backend_->SceneOpened();
    lastScene_ = scene;
}

void Renderer::Uninstall(Runtime& rt) {
    // The hook captures this renderer's pointer, so it must be cleared before the renderer goes
    // away.
    rt.renderHook = nullptr;
    installed_ = nullptr;
}

std::pair<int, int> Renderer::PointerSortKey(const GameObject& go) {
    std::optional<std::pair<int, int>> best;
    for (const auto& c : go.components()) {
        if (c->isDestroying()) continue;
        const Component::Kinds& k = c->kinds();
        const Drawable* d = k.drawable;
        if (!d) continue;
        if (k.behaviour && !k.behaviour->enabled()) continue;
        // Pairs compare layer first, then order: (1, 0) beats (0, 99). The optional lets a lone
        // negative key such as (0, -5) stand instead of losing to the (0, 0) default.
        if (auto key = d->sortKey(); key && (!best || *key > *best)) best = key;
    }
    return best.value_or(std::pair<int, int>{0, 0});
}

void Renderer::InstallPointerSortKey() {
    if (!InputSystem::sortKey) InputSystem::sortKey = &Renderer::PointerSortKey;
}

}  // namespace engine
