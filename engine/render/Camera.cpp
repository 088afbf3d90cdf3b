#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/render/Screen.h"

namespace engine {

TV_REGISTER(Camera)

// The screen size is process-wide; a test that changes it must not leak it.
TV_RUN_STATE([] {
    Screen::width = 1280;
    Screen::height = 720;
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

float Camera::effectiveAspect() const { return aspect > 0 ? aspect : Screen::aspect(); }

Camera::View Camera::view() const { return {transform().position(), orthographicSize, effectiveAspect()}; }

Camera::View Camera::defaultView() { return {Vector3{}, 5.0f, Screen::aspect()}; }

Vector3 Camera::View::ScreenToWorld(Vector3 s) const {
    float w = Screen::width > 0 ? static_cast<float>(Screen::width) : 1.0f;
    float h = Screen::height > 0 ? static_cast<float>(Screen::height) : 1.0f;
    float worldH = 2 * size, worldW = worldH * aspect;
    return {position.x + (s.x / w - 0.5f) * worldW, position.y + (s.y / h - 0.5f) * worldH, position.z + s.z};
}

Vector3 Camera::View::WorldToScreen(Vector3 p) const {
    float worldH = 2 * size, worldW = worldH * aspect;
    float u = worldW != 0 ? (p.x - position.x) / worldW + 0.5f : 0.5f;
    float v = worldH != 0 ? (p.y - position.y) / worldH + 0.5f : 0.5f;
    return {u * static_cast<float>(Screen::width), v * static_cast<float>(Screen::height), p.z - position.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return view().ScreenToWorld(screen); }
Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return view().WorldToScreen(world); }

Vector3 Camera::ScreenToWorld(Vector3 screen) {
    if (Camera* c = main()) return c->ScreenToWorldPoint(screen);
    return defaultView().ScreenToWorld(screen);
}

Vector3 Camera::WorldToScreen(Vector3 world) {
    if (Camera* c = main()) return c->WorldToScreenPoint(world);
    return defaultView().WorldToScreen(world);
}

}  // namespace engine
