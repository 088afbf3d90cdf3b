#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/render/Screen.h"

namespace engine {

TV_REGISTER(Camera)

// The screen is process-wide; a test that changes it must not leak it.
TV_RUN_STATE([] {
    Screen::width = 1280;
    Screen::height = 720;
    Screen::safeInsets = ScreenInsets{};
    Screen::bannerStripUnits = 0;
})

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("orthographicSize", &Camera::orthographicSize)
        .Field("aspect", &Camera::aspect)
        .Field("backgroundColor", &Camera::backgroundColor);
}

namespace {
// Every camera of the live objects, active or not, found again only when a
// camera comes or goes (or the runtime changes) instead of at every ask:
// main() is asked by every conversion between screen and world, and finding
// them means looking at every component.
struct CameraList {
    const Runtime* rt = nullptr;
    unsigned long long generation = 0;
    std::vector<Camera*> all;
};
CameraList cameraList;
unsigned long long cameraGeneration = 1;
}  // namespace

void Camera::OnAttach() { ++cameraGeneration; }
void Camera::OnDetach() { ++cameraGeneration; }

Camera* Camera::main() {
    Runtime* rt = Runtime::currentOrNull();
    if (!rt) return nullptr;
    CameraList& l = cameraList;
    if (l.rt != rt || l.generation != cameraGeneration) {
        l.all = rt->FindObjectsOfType<Camera>(/*includeInactive=*/true);
        l.rt = rt, l.generation = cameraGeneration;
    }
    // Active, enabled and tag are read now: they change without a camera coming or going.
    Camera* first = nullptr;
    for (Camera* c : l.all) {
        if (c->isDestroying() || !c->gameObject().activeInHierarchy()) continue;
        if (c->enabled() && c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::playAspect() const { return aspect > 0 ? aspect : Screen::kPlayAspect; }
float Camera::effectiveAspect() const { return Screen::aspect(); }

Camera::View Camera::Fit(Vector3 centre, float size, float playAspect, int w, int h) {
    Screen::Area area = Screen::ContentArea(w, h);
    const float playH = 2 * std::max(size, 1e-4f), playW = playH * (playAspect > 0 ? playAspect : Screen::kPlayAspect);
    View v;
    v.centre = centre;
    v.ppu = std::max(1e-4f, std::min(area.w / playW, area.h / playH));
    v.anchor = area.center();
    return v;
}

Camera::View Camera::view(int w, int h) const { return Fit(transform().position(), orthographicSize, playAspect(), w, h); }

Camera::View Camera::DefaultView(int w, int h) { return Fit(Vector3{}, 5.0f, Screen::kPlayAspect, w, h); }

Vector3 Camera::View::ScreenToWorld(Vector3 s) const {
    return {centre.x + (s.x - anchor.x) / ppu, centre.y + (s.y - anchor.y) / ppu, centre.z + s.z};
}

Vector3 Camera::View::WorldToScreen(Vector3 p) const {
    return {anchor.x + (p.x - centre.x) * ppu, anchor.y + (p.y - centre.y) * ppu, p.z - centre.z};
}

float Camera::pixelsPerUnit() const { return view(Screen::width, Screen::height).ppu; }
float Camera::worldHeight() const { return static_cast<float>(Screen::height) / pixelsPerUnit(); }
float Camera::worldWidth() const { return static_cast<float>(Screen::width) / pixelsPerUnit(); }

Camera::WorldRect Camera::ViewRect() const {
    View v = view(Screen::width, Screen::height);
    Vector3 lo = v.ScreenToWorld({0, 0, 0});
    Vector3 hi = v.ScreenToWorld({static_cast<float>(Screen::width), static_cast<float>(Screen::height), 0});
    return {lo.x, lo.y, hi.x, hi.y};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return view(Screen::width, Screen::height).ScreenToWorld(screen); }
Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return view(Screen::width, Screen::height).WorldToScreen(world); }

Vector3 Camera::ScreenToWorld(Vector3 screen) {
    if (Camera* c = main()) return c->ScreenToWorldPoint(screen);
    return DefaultView(Screen::width, Screen::height).ScreenToWorld(screen);
}

Vector3 Camera::WorldToScreen(Vector3 world) {
    if (Camera* c = main()) return c->WorldToScreenPoint(world);
    return DefaultView(Screen::width, Screen::height).WorldToScreen(world);
}

}  // namespace engine
